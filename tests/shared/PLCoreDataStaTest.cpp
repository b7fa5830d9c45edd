// The expression store: seeding from the preferences, the recall menu, the history rules,
// constants, the answers at quit, lossless saving and the refusal of damaged files.
#include "shared/PLCoreDataSta.h"

#include "platform/runtime/Alerts.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefModel.h"
#include "shared/PLScopedPrefs.h"
#include "platform/runtime/Strings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

QString errorText(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLErrorLocalizable"));
}

QString sampleTitle(int k)
{
    return platform::localizedString(
        QStringLiteral("sample_exp_name0%1").arg(k), QStringLiteral("PLLocalizable2"));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(data), data.size());
}

// A store in a support folder whose parents do not exist yet, with fixed preferences,
// scripted alerts, a settable clock and an English date locale.
class StoreTest : public ::testing::Test {
protected:
    StoreTest()
        : folder_(root_.filePath(QStringLiteral("data/home/Ploria")))
    {
    }

    std::unique_ptr<PLCoreDataSta> makeStore()
    {
        auto store = std::make_unique<PLCoreDataSta>(folder_);
        store->setClock([this] { return now_; });
        store->setDateLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        return store;
    }

    PLCoreDataSta& store()
    {
        if (!store_)
            store_ = makeStore();
        return *store_;
    }

    QString filePath() const { return folder_ + QStringLiteral("/expressions.xml"); }

    QStringList history()
    {
        QStringList registered, recent;
        store().fetchExpNamesForPopUpMenuTo(registered, recent);
        return recent;
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    QTemporaryDir root_;
    QString folder_;
    QDateTime now_ = QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC);
    std::unique_ptr<PLCoreDataSta> store_;
};

TEST_F(StoreTest, EmptyStoreIsSeededWithTheSamplesNewestFirstAndThePresetConstants)
{
    EXPECT_FALSE(QDir(folder_).exists());
    store().expressionAndConstantPreProcess();
    EXPECT_TRUE(QFile::exists(filePath())) << "the folder and its parents are created";
    EXPECT_TRUE(alerts_->shown().empty());

    QStringList registered, recent;
    store().fetchExpNamesForPopUpMenuTo(registered, recent);
    EXPECT_EQ(registered, QStringList({ sampleTitle(1), sampleTitle(2), sampleTitle(3) }));
    EXPECT_TRUE(recent.isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(store().fetchExpressionsForSelectedIndex(i), gPrefs->prefsRegExpAtIndex(unsigned(i)));

    EXPECT_EQ(store().fetchConstantNames(), QStringList({ "c", "ep0", "g", "kRad", "mu0", "pi" }));
    EXPECT_EQ(store().fetchConstantForPopUpMenu().last(), QStringLiteral("pi(3.141592654) circle ratio"));
    EXPECT_FALSE(store().hasChanges()) << "the seeded store is written at once";

    // Reopened, the store is not seeded again.
    store_.reset();
    store().expressionAndConstantPreProcess();
    store().fetchExpNamesForPopUpMenuTo(registered, recent);
    EXPECT_EQ(registered.size(), 3);
    EXPECT_EQ(store().countConstants(), 6);
}

TEST_F(StoreTest, SeedingTakesTheRegisteredCountAndTitlesOtherEntriesShort)
{
    const QString sample = PLPrefModel::sampleExpressionProgram(3) + QStringLiteral(" ! mine");
    gPrefs->setPrefsObject(
        QVariantList { "%symbol l\ny = x", sample, "y=2*x", "y=3*x" }, EVRegExpressionsKey);
    gPrefs->setPrefsInt(4, EVRegExpTotCountKey);
    gPrefs->setPrefsInt(2, EVRegExpResCountKey);
    gPrefs->setPrefsInt(0, EVResConstTotCountKey);
    store().expressionAndConstantPreProcess();

    QStringList registered, recent;
    store().fetchExpNamesForPopUpMenuTo(registered, recent);
    EXPECT_EQ(registered, QStringList({ "y=x", sampleTitle(3) }));
    EXPECT_EQ(recent, QStringList({ "y=2*x", "y=3*x" }));
    EXPECT_EQ(store().fetchExpressionsForSelectedIndex(1), sample);
    EXPECT_EQ(store().countConstants(), 0);
}

TEST_F(StoreTest, OnlyAnEmptyEntityIsSeededAgain)
{
    store().expressionAndConstantPreProcess();
    for (const PLConstantObject* constant : store().constantObjects())
        store().removeConstant(constant->id);
    store().saveNewConstant("mine", "1", "");
    store().expressionAndConstantPreProcess();
    EXPECT_EQ(store().fetchConstantNames(), QStringList({ "mine" }));

    for (const PLConstantObject* constant : store().constantObjects())
        store().removeConstant(constant->id);
    store().expressionAndConstantPreProcess();
    EXPECT_EQ(store().countConstants(), 6);
    EXPECT_EQ(store().expressionObjects().size(), 3u);
}

TEST_F(StoreTest, HistoryKeepsOneEntryPerTextNewestFirstWithAFreshDate)
{
    store().expressionAndConstantPreProcess();
    store().saveTempExpression("y=x");
    store().saveTempExpression("%symbol l\ny = 2 * x");
    now_ = now_.addDays(1);
    store().saveTempExpression("y=x");
    EXPECT_EQ(history(), QStringList({ "[3/6/26] y=x", "[3/5/26] y=2*x" }));
    EXPECT_EQ(store().fetchExpressionsForSelectedIndex(4), QStringLiteral("y=x"));
}

TEST_F(StoreTest, HistoryHoldsTheTwentyFourNewestWhateverTheClockDoes)
{
    store().expressionAndConstantPreProcess();
    for (int i = 0; i < 30; ++i)
        store().saveTempExpression(QStringLiteral("y=%1*x").arg(i));
    const QStringList recent = history();
    ASSERT_EQ(recent.size(), PLCoreDataSta::kHistoryLimit);
    EXPECT_EQ(recent.first(), QStringLiteral("[3/5/26] y=29*x"));
    EXPECT_EQ(recent.last(), QStringLiteral("[3/5/26] y=6*x"));
    EXPECT_EQ(store().expressionObjects().size(), 27u) << "registered entries are never dropped";

    // A clock set back does not make the new entry the oldest, to be dropped at once.
    now_ = now_.addYears(-1);
    store().saveTempExpression("y=back");
    EXPECT_EQ(history().first(), QStringLiteral("[3/5/26] y=back"));
    EXPECT_EQ(history().size(), PLCoreDataSta::kHistoryLimit);
}

TEST_F(StoreTest, RegisteredTextAddsNothingAndPostsNothingAHistoryTextPostsItsEntry)
{
    store().expressionAndConstantPreProcess();
    std::vector<const PLExpressionObject*> posted;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, PLRegExpAddedNotification, nullptr, [&](const platform::Notification& note) {
        posted.push_back(static_cast<const PLExpressionObject*>(note.object));
    });
    const QByteArray before = fileBytes(filePath());
    store().saveTempExpression(store().fetchExpressionsForSelectedIndex(1));
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(fileBytes(filePath()), before);

    store().saveTempExpression("y=x^2");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->expressionStr, QStringLiteral("y=x^2"));
    EXPECT_FALSE(posted[0]->reserve);
    EXPECT_NE(fileBytes(filePath()), before) << "the history is saved at once";
    center.removeObserver(this);
}

TEST_F(StoreTest, RecallPositionsSkipTheSeparatorAndAnswerEmptyOutsideTheLists)
{
    store().expressionAndConstantPreProcess();
    store().saveTempExpression("h1");
    store().saveTempExpression("h2");
    const struct {
        int index;
        QString text;
    } cases[] = {
        { 0, gPrefs->prefsRegExpAtIndex(0) },
        { 2, gPrefs->prefsRegExpAtIndex(2) },
        { 3, "" }, // the separator
        { 4, "h2" },
        { 5, "h1" },
        { 6, "" },
        { -1, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(store().fetchExpressionsForSelectedIndex(c.index), c.text) << "index " << c.index;
}

TEST_F(StoreTest, ConstantsByIndexAndNameInPlainCodeUnitOrder)
{
    store().expressionAndConstantPreProcess();
    const PLConstantObject* added = store().saveNewConstant("Zeta", "2.5", " big");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name, QStringLiteral("Zeta"));
    const struct {
        int index;
        QString name;
    } cases[] = { { 0, "Zeta" }, { 1, "c" }, { 6, "pi" }, { 7, "" }, { -1, "" } };
    for (const auto& c : cases)
        EXPECT_EQ(store().fetchConstantForSelectedIndex(c.index), c.name) << "index " << c.index;
    EXPECT_EQ(store().countConstants(), 7);

    QStringList names, values;
    store().fetchConstantNamesInto(names, values);
    EXPECT_EQ(names, store().fetchConstantNames());
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values[0], QStringLiteral("2.5"));
    EXPECT_EQ(values[6], QStringLiteral("3.141592654"));
}

TEST_F(StoreTest, ReplaceChangesOnlyTheOneConstantOfThatName)
{
    store().expressionAndConstantPreProcess();
    store().saveNewConstant("k", "1", " one");
    store().saveNewConstant("k", "2", " two");
    const QStringList before = store().fetchConstantForPopUpMenu();
    const struct {
        const char* name;
        bool answer;
    } refused[] = { { "nope", false }, { "k", false }, { "PI", false } };
    for (const auto& c : refused) {
        EXPECT_EQ(store().replacePrefsResConstant(c.name, "9", " nine"), c.answer) << c.name;
        EXPECT_EQ(store().fetchConstantForPopUpMenu(), before) << c.name;
    }
    EXPECT_TRUE(store().replacePrefsResConstant("g", "9.81", " rounded"));
    EXPECT_TRUE(store().fetchConstantForPopUpMenu().contains("g(9.81) rounded"));
    EXPECT_EQ(store().countConstants(), 8);
}

TEST_F(StoreTest, EveryChangeIsAnnouncedAndRemovedObjectsAreStillThereWhenAnnounced)
{
    store().expressionAndConstantPreProcess();
    QStringList events;
    QObject::connect(&store(), &PLCoreDataSta::objectInserted,
        [&](const QString& entity, quint64) { events.append("+" + entity); });
    QObject::connect(&store(), &PLCoreDataSta::objectChanged, [&](const QString& entity, quint64 id) {
        events.append("~" + entity);
        EXPECT_TRUE(store().expressionWithId(id) || store().constantWithId(id));
    });
    QObject::connect(&store(), &PLCoreDataSta::objectRemoved, [&](const QString& entity, quint64 id) {
        events.append("-" + entity);
        EXPECT_TRUE(store().expressionWithId(id) || store().constantWithId(id));
    });
    const quint64 k = store().saveNewConstant("k", "1", "")->id;
    store().replacePrefsResConstant("k", "2", "");
    store().removeConstant(k);
    store().saveTempExpression("y=x");
    store().saveTempExpression("y=x");
    const quint64 h = store().expressionObjects().back()->id;
    EXPECT_TRUE(store().setExpressionReserve(h, true));
    EXPECT_TRUE(store().expressionWithId(h)->reserve);
    EXPECT_TRUE(store().removeExpression(h));
    EXPECT_FALSE(store().removeExpression(h));
    EXPECT_EQ(events,
        QStringList({ "+constant", "~constant", "-constant", "+expression", "-expression", "+expression",
            "~expression", "-expression" }));
    EXPECT_FALSE(store().hasChanges());
}

TEST_F(StoreTest, QuitAnswersWithoutQuestionsWhenNothingIsPending)
{
    EXPECT_EQ(store().beforeTermination(), 1) << "a store never opened";
    store().expressionAndConstantPreProcess();
    store().saveTempExpression("y=x");
    EXPECT_EQ(store().beforeTermination(), 1);

    bool refuse = true;
    store().addEditor(this, [&] { return !refuse; });
    EXPECT_EQ(store().beforeTermination(), 0) << "an editor that cannot commit cancels the quit";
    refuse = false;
    EXPECT_EQ(store().beforeTermination(), 1);
    store().removeEditor(this);
    EXPECT_TRUE(alerts_->shown().empty());
}

TEST_F(StoreTest, FailedSaveAtQuitExplainsAndLetsTheUserQuitOrKeepRunning)
{
    struct Case {
        const char* name;
        bool blockFolder; // else the file is replaced by a folder during the session
        int button;
        int answer;
    };
    const Case cases[] = {
        { "folder blocked, cancel", true, 1, 0 },
        { "file blocked, cancel", false, 1, 0 },
        { "file blocked, quit", false, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString folder = root.filePath("Ploria");
        if (c.blockFolder)
            writeFile(folder, "not a folder");
        alerts_->clear();
        PLCoreDataSta store(folder);
        store.expressionAndConstantPreProcess();
        if (c.blockFolder) {
            ASSERT_EQ(alerts_->shown().size(), 1u);
            EXPECT_TRUE(alerts_->shown()[0].text.contains("could not be created"));
        } else {
            ASSERT_TRUE(alerts_->shown().empty());
            ASSERT_TRUE(QFile::remove(store.storeFilePath()));
            ASSERT_TRUE(QDir().mkdir(store.storeFilePath()));
        }
        alerts_->clear();
        store.saveNewConstant("late", "1", "");
        EXPECT_TRUE(alerts_->shown().empty()) << "a failed save during the session is silent";
        EXPECT_TRUE(store.hasChanges());

        alerts_->answerNext(0);
        alerts_->answerNext(c.button);
        EXPECT_EQ(store.beforeTermination(), c.answer);
        ASSERT_EQ(alerts_->shown().size(), 2u);
        EXPECT_EQ(alerts_->shown()[0].title, errorText("errOnSavingCoreData_01"));
        const platform::AlertRequest& question = alerts_->shown()[1];
        EXPECT_TRUE(question.title.isEmpty());
        EXPECT_EQ(question.text, errorText("alertOnSavingCoreData_0101"));
        EXPECT_EQ(question.buttons,
            QStringList(
                { errorText("alertOnSavingCoreData_0102"), errorText("alertOnSavingCoreData_0103") }));
        EXPECT_TRUE(store.hasChanges()) << "the changes stay unsaved";
        EXPECT_EQ(store.countConstants(), 7);
    }
}

TEST_F(StoreTest, EveryTextSurvivesSavingAndReloading)
{
    const QString texts[] = {
        QStringLiteral("a < b && c > d \"q\" 'a' ]]> &amp;"),
        QStringLiteral("line\nnext\r\nold mac\rend\ttab"),
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("ctrl ") + QChar(0x01) + QChar(0x1f) + QChar(0x7f) + QStringLiteral(" del"),
        QStringLiteral("\\u0041 is not A, nor is \\\\"),
        QStringLiteral("emoji ") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral(" pair, CJK ")
            + QChar(0x6f22),
        QStringLiteral("lone high ") + QChar(0xD83D) + QStringLiteral(" end"),
        QStringLiteral("lone low ") + QChar(0xDE00) + QStringLiteral(" end"),
        QStringLiteral("non-characters ") + QChar(0xFFFE) + QChar(0xFFFF),
        QString(QChar(0xD83D)), // a lone half at the very end
        QStringLiteral(""),
    };
    store().expressionAndConstantPreProcess();
    for (const QString& text : texts) {
        store().saveNewConstant(text, text, text);
        store().saveTempExpression(text);
    }
    std::vector<PLExpressionObject> expressions;
    for (const PLExpressionObject* object : store().expressionObjects())
        expressions.push_back(*object);
    ASSERT_FALSE(store().hasChanges());
    store_.reset();

    store().expressionAndConstantPreProcess();
    EXPECT_TRUE(alerts_->shown().empty());
    const auto reloaded = store().expressionObjects();
    ASSERT_EQ(reloaded.size(), expressions.size());
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        EXPECT_EQ(reloaded[i]->nameStr, expressions[i].nameStr) << i;
        EXPECT_EQ(reloaded[i]->expressionStr, expressions[i].expressionStr) << i;
        EXPECT_EQ(reloaded[i]->reserve, expressions[i].reserve) << i;
        EXPECT_EQ(reloaded[i]->date, expressions[i].date) << i;
    }
    const auto constants = store().constantObjects();
    ASSERT_EQ(constants.size(), 6u + std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const PLConstantObject* c = constants[6 + i];
        EXPECT_TRUE(c->name == texts[i] && c->value == texts[i] && c->note == texts[i]) << i;
    }
    EXPECT_EQ(store().fetchExpressionsForSelectedIndex(5), texts[std::size(texts) - 2]);
}

struct DamagedCase {
    const char* name;
    QByteArray data;
};

const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QByteArray kConstant = "<constant><name>n</name><value>1</value><note></note></constant>";

QByteArray document(const QByteArray& body, const QByteArray& version = "1")
{
    return kHead + "<ploriaExpressions version=\"" + version + "\">" + body + "</ploriaExpressions>\n";
}

std::vector<DamagedCase> damagedCases()
{
    const QByteArray valid = document(kConstant);
    return {
        { "empty", "" },
        { "truncated", valid.left(valid.size() / 2) },
        { "not XML", "pi = 3.14\n" },
        { "other root", kHead + "<plist version=\"1\"></plist>" },
        { "newer version", document(kConstant, "2") },
        { "unknown element", document(kConstant + "<script>x</script>") },
        { "element inside a text",
            document("<constant><name><b/></name><value>1</value><note/></constant>") },
        { "missing field", document("<constant><name>n</name><value>1</value></constant>") },
        { "repeated field",
            document("<constant><name>n</name><name>m</name><value>1</value><note/></constant>") },
        { "bad reserve",
            document("<expression reserve=\"yes\" date=\"2026-03-05T10:00:00.000Z\">"
                     "<nameStr>t</nameStr><expressionStr>y=x</expressionStr></expression>") },
        { "bad date",
            document("<expression reserve=\"1\" date=\"yesterday\">"
                     "<nameStr>t</nameStr><expressionStr>y=x</expressionStr></expression>") },
        { "bad escape", document("<constant><name>\\q</name><value>1</value><note/></constant>") },
        { "short escape", document("<constant><name>\\u12</name><value>1</value><note/></constant>") },
        { "text at entry level",
            document("<constant>stray<name>n</name><value>1</value><note/></constant>") },
        { "content after the root", valid + "<constant/>" },
        { "external entity",
            kHead
                + "<!DOCTYPE ploriaExpressions [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                  "<ploriaExpressions version=\"1\"><constant><name>&e;</name><value>1</value>"
                  "<note/></constant></ploriaExpressions>" },
        { "entity expansion",
            kHead
                + "<!DOCTYPE ploriaExpressions [<!ENTITY a \"aaaaaaaaaa\">"
                  "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                  "<ploriaExpressions version=\"1\"><constant><name>&b;</name><value>1</value>"
                  "<note/></constant></ploriaExpressions>" },
        { "undeclared entity", document("<constant><name>&e;</name><value>1</value><note/></constant>") },
        { "invalid UTF-8", document("<constant><name>\xff\xfe</name><value>1</value><note/></constant>") },
    };
}

TEST_F(StoreTest, DamagedFileIsRefusedWithAnAlertAndKeptUntouched)
{
    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(folder_);
        writeFile(filePath(), c.data);
        alerts_->clear();
        auto store = makeStore();
        store->expressionAndConstantPreProcess();
        ASSERT_EQ(alerts_->shown().size(), 1u);
        EXPECT_EQ(alerts_->shown()[0].title, errorText("errOnOpeningCoreData_01"));
        EXPECT_TRUE(store->fileRefused());
        EXPECT_EQ(store->countConstants(), 6) << "the session runs on the presets";
        store->saveTempExpression("y=x");
        EXPECT_EQ(fileBytes(filePath()), c.data);

        alerts_->clear();
        EXPECT_EQ(store->beforeTermination(), 1) << "the default answer keeps the file";
        ASSERT_EQ(alerts_->shown().size(), 1u);
        EXPECT_EQ(alerts_->shown()[0].buttons[0], errorText("alertOnSavingCoreData_0202"));
        EXPECT_EQ(fileBytes(filePath()), c.data);
    }
}

TEST_F(StoreTest, RefusedFileIsReplacedOnlyWhenTheUserAgrees)
{
    QDir().mkpath(folder_);
    writeFile(filePath(), "garbage");
    store().expressionAndConstantPreProcess();
    store().saveTempExpression("y=x");
    alerts_->clear();
    alerts_->answerNext(1);
    EXPECT_EQ(store().beforeTermination(), 1);
    EXPECT_EQ(alerts_->shown().size(), 1u);
    store_.reset();

    store().expressionAndConstantPreProcess();
    EXPECT_FALSE(store().fileRefused());
    EXPECT_EQ(history(), QStringList({ "[3/5/26] y=x" }));
}

TEST_F(StoreTest, OversizedOrSpecialFilesAreRefusedWithoutReading)
{
    QDir().mkpath(folder_);
    {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(PLCoreDataFile::kMaxFileBytes + 1)); // sparse, so cheap
    }
    store().expressionAndConstantPreProcess();
    EXPECT_TRUE(store().fileRefused());
    EXPECT_EQ(QFileInfo(filePath()).size(), PLCoreDataFile::kMaxFileBytes + 1);
    store_.reset();

    ASSERT_TRUE(QFile::remove(filePath()));
    ASSERT_TRUE(QDir().mkdir(filePath()));
    store().expressionAndConstantPreProcess();
    EXPECT_TRUE(store().fileRefused());
    EXPECT_TRUE(QFileInfo(filePath()).isDir());
    store_.reset();

    // Reading a pipe would wait for a writer for ever.
    ASSERT_TRUE(QDir().rmdir(filePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(filePath()).constData(), 0600), 0);
    store().expressionAndConstantPreProcess();
    EXPECT_TRUE(store().fileRefused());
}

TEST(PLCoreDataFile, EveryTruncationIsRefusedAndByteFlipsEndCleanly)
{
    PLCoreDataContents contents;
    contents.expressions.push_back(
        { 0, "[3/5/26] y=x", "y=x\n<&>", false, QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC) });
    contents.constants.push_back({ 0, "pi", "3.14", QStringLiteral(" circle ") + QChar(0xD83D) });
    const QByteArray data = PLCoreDataFile::encode(contents);
    QString error;
    ASSERT_TRUE(PLCoreDataFile::decode(data, error)) << error.toStdString();

    const QByteArray closing = "</ploriaExpressions>";
    const qsizetype complete = data.lastIndexOf(closing) + closing.size();
    for (qsizetype n = 0; n < complete; ++n)
        EXPECT_FALSE(PLCoreDataFile::decode(data.left(n), error)) << "length " << n;

    // Whatever a flipped byte does, the reader ends, and what it accepts writes back.
    for (qsizetype i = 0; i < data.size(); ++i) {
        for (char flip : { char(0x01), char(0x20), char(0x80) }) {
            QByteArray damaged = data;
            damaged[i] = char(damaged[i] ^ flip);
            if (auto decoded = PLCoreDataFile::decode(damaged, error)) {
                EXPECT_TRUE(PLCoreDataFile::decode(PLCoreDataFile::encode(*decoded), error)) << i;
            }
        }
    }
}

} // namespace

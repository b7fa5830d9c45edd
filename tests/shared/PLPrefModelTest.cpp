// The preferences model: every registered default, typed access and persistence, the
// reset rules, short titles of expressions and the split of stored constants.
#include "shared/PLPrefModel.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLScopedPrefs.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/UserDefaults.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <map>

namespace {

enum class Type { Int, Bool, String, Data, List };

struct DefaultCase {
    const char* key;
    Type type;
    QVariant value; // invalid for values checked separately
    bool resettable;
};

const std::vector<DefaultCase>& defaultCases()
{
    static const std::vector<DefaultCase> cases = {
        { "PLSourceTypeOfFileKey", Type::Int, 1, true },
        { "PLSourceTypeOfEncoKey", Type::Int, 4, true },
        { "PLSourceSyntaxCheckKey", Type::Bool, true, true },
        { "PLSourceStringsTreatmentKey", Type::Bool, true, true },
        { "PLSourceTabConversionKey", Type::Bool, true, true },
        { "PLSourceNBSPConversionKey", Type::Bool, false, true },
        { "PLSourceRemoveComma", Type::Bool, false, true },
        { "PLDataDateFormatKey", Type::Int, 2, true },
        { "PLDateFormatChoiceKey", Type::Int, 0, true },
        { "PLStdDateFormatStyleKey", Type::Int, 2, true },
        { "PLStdTimeFormatStyleKey", Type::Int, 2, true },
        { "PLExpOutKindOfDelimitorKey", Type::Int, 0, true },
        { "PLExpOutNumOfFiguresKey", Type::Int, 7, true },
        { "PLExpOutPlusHeaderKey", Type::Bool, true, true },
        { "PLOutPutBindingDoubleQuotKey", Type::Bool, true, true },
        { "PLIndexationValueKey", Type::Int, 1, true },
        { "PLIndexationRefPosKey", Type::Int, 0, true },
        { "PLDrawAreaWidthKey", Type::Int, 574, false },
        { "PLDrawAreaHeightKey", Type::Int, 542, false },
        { "PLTypeOfGraphSizeKey", Type::Int, 1, false },
        { "PLCusGraphSizeWidthKey", Type::Int, 397, true },
        { "PLCusGraphSizeHeightKey", Type::Int, 206, true },
        { "PLMultiGraphSizeWidthKey", Type::Int, 397, true },
        { "PLMultiGraphSizeHeightKey", Type::Int, 140, true },
        { "PLMultiGraphTypeKey", Type::Int, 1, true },
        { "PLWebSiteLocationKey", Type::String, {}, false },
        { "PLMainEditingFieldDefaultFontKey", Type::Data, {}, false },
        { "PLVersionCheckEveryTimeKey", Type::Bool, false, false },
        { "PLDefaultFontKey", Type::Data, {}, true },
        { "PLDefaultAxisTypeKey", Type::Int, 0, true },
        { "PLDefalutZeroLineInFrameKey", Type::Bool, true, true },
        { "PLDefalutSetBackY2Key", Type::Bool, false, true },
        { "PLDefaultSymbolLineCombKey", Type::Int, 0, true },
        { "PLDefaultSymbolSizeKey", Type::Int, 0, false },
        { "PLDefaultSymbolLineWithColorKey", Type::Int, 1, true },
        { "PLDefaultBaUseInXStringsGraphKey", Type::Bool, true, true },
        { "PLDefaultBarArrgtInXStringsGraphKey", Type::Int, 0, true },
        { "PLDefaultValuesOnBarsKey", Type::Int, 0, true },
        { "PLDefaultRegendInitShowKey", Type::Int, 0, true },
        { "PLDefaultRegendFixedSSizeKey", Type::Int, 0, true },
        { "PLDefaultDataLabelStrKey", Type::String, QStringLiteral("Y"), true },
        { "PLUseOnlyFirstSegmentDataLabelKey", Type::Bool, false, true },
        { "PLAxisLabelDateFormatKey", Type::Int, 0, true },
        { "PLExportedObjectsMargin", Type::Int, 15, false },
        { "EVRegExpResCountKey", Type::Int, 3, false },
        { "EVRegExpTotCountKey", Type::Int, 3, false },
        { "EVRegExpressionsKey", Type::List, {}, false },
        { "EVResConstTotCountKey", Type::Int, 6, false },
        { "EVResConstantKey", Type::List, {}, false },
    };
    return cases;
}

int metaTypeOf(Type type)
{
    switch (type) {
    case Type::Int:
        return QMetaType::Int;
    case Type::Bool:
        return QMetaType::Bool;
    case Type::String:
        return QMetaType::QString;
    case Type::Data:
        return QMetaType::QByteArray;
    case Type::List:
        return QMetaType::QVariantList;
    }
    return QMetaType::UnknownType;
}

QString loc2(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), "PLLocalizable2");
}

} // namespace

TEST(PLPrefModel, RegistersEveryDefaultWithItsType)
{
    PLScopedPrefs scoped;
    const QVariantMap& registered = scoped.defaults().registeredDefaults();
    EXPECT_EQ(registered.size(), static_cast<qsizetype>(defaultCases().size()));
    for (const DefaultCase& c : defaultCases()) {
        SCOPED_TRACE(c.key);
        const QVariant v = registered.value(QString::fromLatin1(c.key));
        ASSERT_TRUE(v.isValid());
        EXPECT_EQ(v.metaType().id(), metaTypeOf(c.type));
        if (c.value.isValid()) {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(PLPrefModel, ValuedDefaultsHoldTheirTextsFontsAndLists)
{
    PLScopedPrefs scoped;
    PLPrefModel& m = scoped.model();

    const QString web = m.prefsStringForKey(PLWebSiteLocationKey);
    EXPECT_EQ(web, loc2("webPagePath"));
    EXPECT_TRUE(web.startsWith("https://")) << web.toStdString();

    EXPECT_EQ(m.prefsFontForKey(PLDefaultFontKey).size, 11.0);
    EXPECT_EQ(m.prefsFontForKey(PLMainEditingFieldDefaultFontKey).size, 11.0);
    EXPECT_FALSE(m.prefsFontForKey(PLDefaultFontKey).name.isEmpty());

    const QVariantList exps = m.prefsObjectForKey(EVRegExpressionsKey).toList();
    ASSERT_EQ(exps.size(), 32);
    for (int i = 0; i < 3; ++i) {
        const QString comment = loc2(QStringLiteral("sample_exp_coment0%1").arg(i + 1).toLatin1());
        EXPECT_FALSE(comment.isEmpty());
        EXPECT_EQ(exps[i].toString(), PLPrefModel::sampleExpressionProgram(i + 1) + comment);
    }
    for (int i = 3; i < 32; ++i)
        EXPECT_EQ(exps[i].toString(), QString());

    const QVariantList consts = m.prefsObjectForKey(EVResConstantKey).toList();
    ASSERT_EQ(consts.size(), 32);
    const char* presets[] = { "pi(3.141592654)", "c(2.9979246e+08)", "g(9.80665)", "kRad(0.017453292)",
        "ep0(8.854187818e-12)", "mu0(1.256637061e-6)" };
    for (int i = 0; i < 6; ++i) {
        const QString note = loc2(QStringLiteral("preset_const_coment0%1").arg(i + 1).toLatin1());
        EXPECT_FALSE(note.startsWith("preset_const")) << "missing note " << i + 1;
        EXPECT_EQ(consts[i].toString(), QString::fromLatin1(presets[i]) + note);
    }
    for (int i = 6; i < 32; ++i)
        EXPECT_EQ(consts[i].toString(), QString());
}

TEST(PLPrefModel, SampleDataPathIsInThisSystemsSupportFolder)
{
    const QString program = PLPrefModel::sampleExpressionProgram(2);
    const QString expected = QStringLiteral("%external \"")
        + QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Ploria/Data-text (utf-8)/910626_s1.txt\" 2\n%format d f\n");
    EXPECT_TRUE(program.startsWith(expected)) << program.toStdString();
    EXPECT_FALSE(program.contains("Library/Application Support"));
    EXPECT_TRUE(program.endsWith("\ny={z,fread(1)}"));
    EXPECT_TRUE(PLPrefModel::sampleExpressionProgram(3).contains(QStringLiteral("sum (k=1\u202610)")));
    EXPECT_TRUE(PLPrefModel::sampleExpressionProgram(4).isEmpty());
}

TEST(PLPrefModel, TypedAccessReadsMissingKeysAsZeroAndStoresAtOnce)
{
    PLScopedPrefs scoped;
    PLPrefModel& m = scoped.model();
    EXPECT_EQ(m.prefsIntForKey("NoSuchKey"), 0);
    EXPECT_FALSE(m.prefsBoolForKey("NoSuchKey"));
    EXPECT_FALSE(m.prefsObjectForKey("NoSuchKey").isValid());
    EXPECT_TRUE(m.prefsBoolForKey(PLDefalutZeroLineInFrameKey));

    m.setPrefsInt(880, PLDrawAreaWidthKey);
    m.setPrefsBool(true, PLSourceRemoveComma);
    m.setPrefsObject(QStringLiteral("Z, \"q\"\n"), PLDefaultDataLabelStrKey);
    m.setPrefsFont({ QStringLiteral("DejaVu Serif"), 14.5 }, PLDefaultFontKey);
    const QVariantList list { QStringLiteral("a,b"), QString(), QStringLiteral("x=1@\ny=\"2\""), QString() };
    m.setPrefsObject(list, EVRegExpressionsKey);

    // A second domain over the same file sees every value without a synchronisation.
    platform::UserDefaults reopened(scoped.filePath());
    PLPrefModel other(reopened);
    EXPECT_EQ(other.prefsIntForKey(PLDrawAreaWidthKey), 880);
    EXPECT_TRUE(other.prefsBoolForKey(PLSourceRemoveComma));
    EXPECT_EQ(other.prefsStringForKey(PLDefaultDataLabelStrKey), QStringLiteral("Z, \"q\"\n"));
    EXPECT_EQ(other.prefsFontForKey(PLDefaultFontKey), (PLFontSpec { QStringLiteral("DejaVu Serif"), 14.5 }));
    EXPECT_EQ(other.prefsRegExpAtIndex(0), QStringLiteral("a,b"));
    EXPECT_EQ(other.prefsRegExpAtIndex(2), QStringLiteral("x=1@\ny=\"2\""));
    EXPECT_FALSE(other.prefsRegExpAtIndex(3).isNull()); // an empty entry, not a missing one
    EXPECT_TRUE(other.prefsRegExpAtIndex(4).isNull());
}

TEST(PLPrefModel, DamagedFontDataFallsBackToTheDefault)
{
    PLScopedPrefs scoped;
    PLPrefModel& m = scoped.model();
    const PLFontSpec registered = m.prefsFontForKey(PLDefaultFontKey);
    const QByteArray damaged[]
        = { QByteArray(), QByteArray("\xff\x01garbage", 9), PLFontSpec { QStringLiteral("X"), -3.0 }.toData(),
              PLFontSpec { QString(), 12.0 }.toData(), PLFontSpec { QStringLiteral("X"), qInf() }.toData() };
    for (const QByteArray& data : damaged) {
        m.setPrefsObject(data, PLDefaultFontKey);
        EXPECT_EQ(m.prefsFontForKey(PLDefaultFontKey), registered);
    }
}

TEST(PLPrefModel, DateFormatItemFollowsTheChoice)
{
    struct Case {
        int choice, fixed, dateStyle, timeStyle, expected;
    };
    const Case cases[] = {
        { 1, 5, 2, 1, 27 },
        { 0, 5, 2, 1, 5 },
        { 0, 7, 0, 0, 7 },
        { 3, 0, 0, 0, 20 },
        { 1, 0, 1, 2, 25 },
    };
    PLScopedPrefs scoped;
    PLPrefModel& m = scoped.model();
    EXPECT_EQ(m.dateFormatItemNoFromPrefs(), 2); // the defaults: fixed item 2
    for (const Case& c : cases) {
        m.setPrefsInt(c.choice, PLDateFormatChoiceKey);
        m.setPrefsInt(c.fixed, PLDataDateFormatKey);
        m.setPrefsInt(c.dateStyle, PLStdDateFormatStyleKey);
        m.setPrefsInt(c.timeStyle, PLStdTimeFormatStyleKey);
        EXPECT_EQ(m.dateFormatItemNoFromPrefs(), c.expected)
            << c.choice << " " << c.dateStyle << " " << c.timeStyle;
    }
}

TEST(PLPrefModel, ResetsRemoveOnlyTheirKeysAndAnnounceListResets)
{
    PLScopedPrefs scoped;
    PLPrefModel& m = scoped.model();
    platform::UserDefaults& d = scoped.defaults();
    auto storeEveryKey = [&] {
        for (const DefaultCase& c : defaultCases())
            m.setPrefsObject(QStringLiteral("7"), QString::fromLatin1(c.key));
    };

    std::vector<QString> posted;
    const void* sender = nullptr;
    int observer = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(&observer, QString(), &m, [&](const platform::Notification& n) {
        posted.push_back(n.name);
        sender = n.object;
    });

    storeEveryKey();
    m.resetPrefsAllExceptExp();
    for (const DefaultCase& c : defaultCases())
        EXPECT_EQ(d.hasUserValue(c.key), !c.resettable) << c.key;
    EXPECT_EQ(m.prefsIntForKey(PLCusGraphSizeWidthKey), 397);
    EXPECT_EQ(m.prefsIntForKey(PLDrawAreaWidthKey), 7);
    EXPECT_TRUE(posted.empty());

    const std::map<QString, std::vector<QString>> listResets = {
        { QString(EVRegExpModifiedNotification),
            { "EVRegExpResCountKey", "EVRegExpTotCountKey", "EVRegExpressionsKey" } },
        { QString(EVResConstModifiedNotification), { "EVResConstTotCountKey", "EVResConstantKey" } },
    };
    for (const auto& [notification, keys] : listResets) {
        storeEveryKey();
        posted.clear();
        if (notification == EVRegExpModifiedNotification)
            m.resetRegExpressions();
        else
            m.resetResConstants();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0], notification);
        EXPECT_EQ(sender, &m);
        for (const DefaultCase& c : defaultCases()) {
            const bool removed
                = std::find(keys.begin(), keys.end(), QString::fromLatin1(c.key)) != keys.end();
            EXPECT_EQ(d.hasUserValue(c.key), !removed) << c.key;
        }
    }
    m.resetRegExpressions();
    EXPECT_EQ(m.prefsResCount(), 3);
    EXPECT_EQ(m.prefsTotCount(), 3);
    EXPECT_EQ(m.prefsConstCount(), 6);
    center.removeObserver(&observer);
}

TEST(PLPrefModel, ShortTitles)
{
    const QString a50(50, u'a');
    const QString clef = QStringLiteral("\U0001D11E"); // a pair of UTF-16 units
    struct Case {
        const char* name;
        QString text;
        QString title;
    };
    const Case cases[] = {
        { "header line dropped", "%symbol l\ny=x", "y=x" },
        { "blanks dropped, CR kept", "x = 1 @\t\ny=x\r", "x=1@y=x\r" },
        { "60 letters cut", QString(60, u'b'), QString(50, u'b') + u'~' },
        { "exactly 50 kept", a50, a50 },
        { "50 and a space", a50 + u' ', a50 + u'~' },
        { "50 and a dropped header", a50 + "\n%end", a50 + u'~' },
        { "data block dropped", "%data\n1 2\n3 4\n%end\ny=2*x", "y=2*x" },
        { "percent lines inside a block", "%d\n%x\n1\n%end\nz", "z" },
        { "header after the block counts again", "%data\n1\n%end\n%label a\nq", "q" },
        { "trailing percent", "y=x%", "y=x" },
        { "only a percent", "%", "" },
        { "pair at the cut kept out whole", QString(49, u'c') + clef + "z", QString(49, u'c') + u'~' },
        { "pair before the cut kept", QString(48, u'c') + clef + "zz", QString(48, u'c') + clef + u'~' },
    };
    for (const Case& c : cases) {
        const QString title = PLPrefModel::partFromExpStr(c.text);
        EXPECT_EQ(title, c.title) << c.name << ": " << title.toStdString();
        for (qsizetype i = 0; i < title.size(); ++i) {
            if (title[i].isHighSurrogate()) {
                EXPECT_TRUE(i + 1 < title.size() && title[i + 1].isLowSurrogate()) << c.name;
            }
        }
    }
}

TEST(PLPrefModel, StoredExpressionFormsByIndex)
{
    PLScopedPrefs scoped;
    PLPrefModel& m = scoped.model();
    const QString longHeader = QStringLiteral("%symbol l\n") + QString(55, u'k');
    const QString pairAt50 = QString(49, u'p') + QStringLiteral("\U0001D11E") + "tail";
    QVariantList list { longHeader, pairAt50, QStringLiteral("%label a\ny = x") };
    while (list.size() < 32)
        list.append(QString());
    m.setPrefsObject(list, EVRegExpressionsKey);

    struct Case {
        unsigned index;
        bool restricted, removeOdd;
        QString expected;
    };
    const Case cases[] = {
        { 0, false, false, longHeader },
        { 0, true, false, longHeader.left(50) + u'~' },
        { 0, false, true, QString(55, u'k') },
        { 0, true, true, QString(50, u'k') + u'~' },
        { 1, true, false, QString(49, u'p') + u'~' },
        { 2, true, true, "y=x" },
        { 2, true, false, "%label a\ny = x" },
        { 5, true, true, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.partFromExpStrAtIndex(c.index, c.restricted, c.removeOdd), c.expected)
            << c.index << c.restricted << c.removeOdd;
    EXPECT_TRUE(m.partFromExpStrAtIndex(32, false, false).isNull());
    EXPECT_TRUE(m.prefsRegExpAtIndex(32).isNull());
    EXPECT_FALSE(m.prefsRegExpAtIndex(31).isNull());
}

TEST(PLPrefModel, ConstantSplit)
{
    PLScopedPrefs scoped;
    PLPrefModel& m = scoped.model();
    QString num, note;
    EXPECT_EQ(m.resConstantAtIndex(2, num, note), "g");
    EXPECT_EQ(num, "9.80665");
    EXPECT_EQ(note, loc2("preset_const_coment03"));
    EXPECT_EQ(m.resConstantAtIndex(6, num, note), ""); // at the stored count
    EXPECT_EQ(num, "");
    EXPECT_EQ(note, "");

    struct Case {
        QString entry, name, value, note;
    };
    const Case cases[] = {
        { "pi(3.141592654)", "pi", "3.141592654", "" },
        { "k(1.5e3)kilo (x) y", "k", "1.5e3", "kilo (x) y" },
        { "()", "", "", "" },
        { "bare", "bare", "", "" },
        { "open(12", "open", "12", "" },
        { "a)b(3)c", "a)b", "3", "c" },
    };
    QVariantList list;
    for (const Case& c : cases)
        list.append(c.entry);
    m.setPrefsObject(list, EVResConstantKey);
    m.setPrefsInt(40, EVResConstTotCountKey); // a count past the list reads nothing past it
    for (unsigned i = 0; i < std::size(cases); ++i) {
        num = note = QStringLiteral("stale");
        EXPECT_EQ(m.resConstantAtIndex(i, num, note), cases[i].name) << i;
        EXPECT_EQ(num, cases[i].value) << i;
        EXPECT_EQ(note, cases[i].note) << i;
    }
    EXPECT_EQ(m.resConstantAtIndex(std::size(cases), num, note), "");
    EXPECT_EQ(num, "");
}

TEST(PLPrefModel, ScopedModelInstallsAndRestoresTheGlobal)
{
    PLPrefModel* before = gPrefs;
    {
        PLScopedPrefs outer;
        EXPECT_EQ(gPrefs, &outer.model());
        {
            PLScopedPrefs inner;
            EXPECT_EQ(gPrefs, &inner.model());
        }
        EXPECT_EQ(gPrefs, &outer.model());
    }
    EXPECT_EQ(gPrefs, before);
}

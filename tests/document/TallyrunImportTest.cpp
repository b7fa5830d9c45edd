// Opening the sibling program's documents: keyed ones (binary property lists made by
// tests/fixtures/tallyrun/make_keyed_fixtures.py) and positional ones (typed streams built
// byte by byte here) become documents with their sources, objects and drawing area, and
// damaged ones are refused with the read alert.
#include "document/PloriaDoc.h"

#include "TestSupport.h"
#include "document/import/PLTallyrunText.h"
#include "graph/objects/PLFigureObject.h"
#include "language/datasource/PLDataSource.h"
#include "language/expsource/PLExpSource.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLNumberFormat.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLScopedPrefs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

const QString kKeyedType = QStringLiteral("Tallyrun Document 2");
const QString kPositionalType = QStringLiteral("Tallyrun Document");
const QString kData = QStringLiteral("header line\n1 2\n2 4\n3 9\n");

// A file of tests/fixtures/tallyrun/, or with a path of its own from tests/fixtures/.
QByteArray fixture(const char* name)
{
    const QString path = QLatin1String(name);
    QFile file(testsupport::fixturePath(path.contains(u'/') ? path : QStringLiteral("tallyrun/") + path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A typed stream as the sibling program's positional documents hold one: shared strings
// and objects are written once and referred to by number afterwards.
class TypedStream {
public:
    TypedStream() { bytes.append("\x04\x0bstreamtyped\x81\xe8\x03", 16); }

    void integer(qint64 v)
    {
        if (v >= -110 && v <= 127) {
            bytes.append(char(v));
        } else if (v >= -32768 && v <= 32767) {
            bytes.append(char(0x81));
            bytes.append(char(v & 0xff));
            bytes.append(char((v >> 8) & 0xff));
        } else {
            bytes.append(char(0x82));
            for (int i = 0; i < 4; ++i)
                bytes.append(char((v >> (8 * i)) & 0xff));
        }
    }
    void shared(const QByteArray& s)
    {
        if (strings.contains(s)) {
            integer(strings.value(s) - 110);
            return;
        }
        bytes.append(char(0x84));
        integer(s.size());
        bytes.append(s);
        strings.insert(s, int(strings.size()));
    }
    void group(const QByteArray& types) { shared(types); }
    // A new object of `cls` (the object's number is taken before its class's).
    int begin(const QByteArray& cls)
    {
        bytes.append(char(0x84));
        const int number = objects++;
        if (classes.contains(cls)) {
            integer(classes.value(cls) - 110);
        } else {
            bytes.append(char(0x84));
            shared(cls);
            integer(0);
            classes.insert(cls, objects++);
            bytes.append(char(0x85)); // no superclass worth naming
        }
        return number;
    }
    void end() { bytes.append(char(0x86)); }
    void reference(int number) { integer(number - 110); }
    void nil() { bytes.append(char(0x85)); }
    void string(const QByteArray& utf8)
    {
        begin("NSString");
        group("+");
        integer(utf8.size());
        bytes.append(utf8);
        end();
    }
    void freadSource(const QByteArray& text, int skip, bool defined)
    {
        begin("EVFreadSource");
        for (const QByteArray& s : { text, text, QByteArray("data.txt") }) {
            group("@");
            string(s);
        }
        group("i");
        integer(skip);
        group("i");
        integer(0);
        group("c");
        integer(defined ? 1 : 0);
        end();
    }

    QByteArray bytes;
    QHash<QByteArray, int> strings;
    QHash<QByteArray, int> classes;
    int objects = 0;
};

// The sibling's positional document: a root array of the expression, an unused element
// and the data-text object.
QByteArray positionalDocument(const QByteArray& expression, const QByteArray& data, int skip)
{
    TypedStream s;
    s.group("@");
    s.begin("NSArray");
    s.group("i");
    s.integer(3);
    s.group("@");
    s.string(expression);
    s.group("@");
    s.nil();
    s.group("@");
    s.freadSource(data, skip, true);
    s.end();
    return s.bytes;
}

class TallyrunImportTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Opens and installs as the document window does.
    std::unique_ptr<PloriaDoc> open(const QByteArray& bytes, const QString& type)
    {
        auto doc = std::make_unique<PloriaDoc>();
        EXPECT_EQ(doc->openURL(write(QStringLiteral("doc.trd"), bytes), type), 0);
        EXPECT_TRUE(doc->hasPendingArchive());
        doc->windowControllerDidLoadNib();
        return doc;
    }
    void expectRefused(const QByteArray& bytes, const QString& type, const std::string& name)
    {
        alerts->clear();
        PloriaDoc doc;
        EXPECT_NE(doc.openURL(write(QStringLiteral("bad.trd"), bytes), type), 0) << name;
        EXPECT_FALSE(doc.hasPendingArchive()) << name;
        ASSERT_EQ(alerts->shown().size(), 1u) << name;
        EXPECT_EQ(alerts->shown()[0].title, "The document could not be opened.") << name;
    }

    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    QTemporaryDir dir;
};

TEST_F(TallyrunImportTest, KeyedDocumentBringsSourcesHeadersObjectsAndArea)
{
    const auto doc = open(fixture("keyed_full.plist"), kKeyedType);
    EXPECT_EQ(doc->fVersion(), 11);
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_EQ(doc->drawArea(), platform::Size(600, 400));
    ASSERT_EQ(doc->fObjectArray().size(), 1u);
    const auto figure = std::dynamic_pointer_cast<PLFigureObject>(doc->fObjectArray().front());
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->fObjectRect(), platform::Rect(20, 30, 100, 50));
    EXPECT_EQ(figure->fTypeOfFigure(), 1);
    EXPECT_EQ(figure->fObjectId(), 7);

    const PLDocSourceArray sources = doc->sourceArray();
    EXPECT_EQ(sources[0]->fDataBlockStrWithoutTerm(), PLTallyrunText::rewriteDataText(kData, 1));
    EXPECT_EQ(sources[0]->fFilePath(), "data.txt");
    EXPECT_EQ(sources[0]->fSyntaxStatus(), 1);
    EXPECT_EQ(sources[0]->fDataStatus(), 1);
    const auto expression = std::dynamic_pointer_cast<PLExpSource>(sources[3]);
    EXPECT_TRUE(expression->fDataBlockStrWithoutTerm().startsWith("!%statout\n"));
    EXPECT_EQ(expression->fFilePath(), "exp_name");
    EXPECT_EQ(expression->fSyntaxStatus(), 1);
    EXPECT_EQ(expression->fFreadTarget(), sources[0]);

    EXPECT_EQ(doc->paramRecIntKey("sTallyrunStatus"), 0);
    EXPECT_EQ(doc->currentSource(), 3);
    // A linear range with a division; a logarithmic one without.
    EXPECT_EQ(doc->paramRecStrKey("sScaleX"), "1");
    EXPECT_EQ(doc->paramRecStrKey("sXMin"), convertNumToStr(0));
    EXPECT_EQ(doc->paramRecStrKey("sXMax"), convertNumToStr(10));
    EXPECT_EQ(doc->paramRecStrKey("sXDiv"), "5");
    EXPECT_EQ(doc->paramRecStrKey("sScaleY"), "0");
    EXPECT_EQ(doc->paramRecStrKey("sYMax"), convertNumToStr(100));
    EXPECT_FALSE(doc->fWorkSheetParamRecDic().contains("sYDiv"));
    EXPECT_EQ(doc->paramRecStrKey("sTitle"),
        QString::fromUtf8("Imported \xc2\xb0"
                          "C"));
}

TEST_F(TallyrunImportTest, StatusAndAreaOfIncompleteDocuments)
{
    prefs.model().setPrefsInt(500, PLDrawAreaWidthKey);
    prefs.model().setPrefsInt(300, PLDrawAreaHeightKey);
    {
        // No drawing area: the preference size, not 0 x 0. An external data header
        // leaves the data source out.
        const auto doc = open(fixture("keyed_no_area.plist"), kKeyedType);
        EXPECT_EQ(doc->drawArea(), platform::Size(500, 300));
        EXPECT_TRUE(doc->sourceArray()[0]->fDataBlockStrWithoutTerm().isEmpty());
        EXPECT_EQ(doc->sourceArray()[3]->fDataBlockStrWithoutTerm(),
            "%external \"elsewhere.txt\" 1\nx=<0:1:1>@y=x");
    }
    {
        // A boxed size, of 320.5 x 240, taken up to the smallest drawing area.
        const auto doc = open(fixture("keyed_boxed_area.plist"), kKeyedType);
        EXPECT_EQ(doc->drawArea(), platform::Size(485, 347));
        EXPECT_EQ(doc->paramRecIntKey("sTallyrunStatus"), 0);
    }
    {
        // A data text that fails its check: the expression is left unchecked.
        const auto doc = open(fixture("keyed_bad_data.plist"), kKeyedType);
        EXPECT_EQ(doc->paramRecIntKey("sTallyrunStatus"), 1);
        EXPECT_EQ(doc->sourceArray()[0]->fSyntaxStatus(), 2);
        EXPECT_EQ(doc->sourceArray()[3]->fSyntaxStatus(), 3);
        EXPECT_EQ(doc->currentSource(), 0);
        EXPECT_FALSE(doc->fWorkSheetParamRecDic().contains("sXMin"));
    }
    {
        // An expression that fails its check.
        const auto doc = open(positionalDocument("y=(", kData.toUtf8(), 1), kPositionalType);
        EXPECT_EQ(doc->paramRecIntKey("sTallyrunStatus"), 2);
        EXPECT_EQ(doc->sourceArray()[3]->fSyntaxStatus(), 2);
        EXPECT_EQ(doc->currentSource(), 3);
    }
}

TEST_F(TallyrunImportTest, RangeHeaderBoundsReadBackAsTheirNumbers)
{
    // "%.2e" would store 1.23e+05, below the header's maximum and the data.
    const auto doc
        = open(positionalDocument("%rangelin x (0:123456:4)\nx=<0:123456:1000>@y=x", kData.toUtf8(), 1),
            kPositionalType);
    EXPECT_EQ(doc->paramRecStrKey("sXMin"), "0");
    EXPECT_EQ(doc->paramRecStrKey("sXMax"), "123456");
    EXPECT_EQ(doc->paramRecStrKey("sXDiv"), "4");
}

TEST_F(TallyrunImportTest, PositionalDocumentAfterAKeyedOne)
{
    open(fixture("keyed_full.plist"), kKeyedType);
    const auto doc
        = open(positionalDocument("%gout\nx=fread(0)@y=fread(1)", kData.toUtf8(), 1), kPositionalType);
    EXPECT_EQ(doc->drawArea(), platform::Size(574, 542));
    EXPECT_TRUE(doc->fObjectArray().empty());
    const PLDocSourceArray sources = doc->sourceArray();
    EXPECT_EQ(sources[0]->fDataBlockStrWithoutTerm(), PLTallyrunText::rewriteDataText(kData, 1));
    EXPECT_EQ(sources[3]->fDataBlockStrWithoutTerm(), "!%gout\nx=fread(0)@y=fread(1)");
    EXPECT_EQ(doc->paramRecIntKey("sTallyrunStatus"), 0);
    EXPECT_EQ(doc->fVersion(), 11);
}

TEST_F(TallyrunImportTest, DamagedKeyedDocumentsAreRefused)
{
    const QByteArray good = fixture("keyed_full.plist");
    std::vector<std::pair<std::string, QByteArray>> cases = {
        { "cycle", fixture("keyed_cycle.plist") },
        { "deep", fixture("keyed_deep.plist") },
        { "own archive bytes", QByteArray("\xd9\xd9\xf7\xa0", 4) },
        { "empty", QByteArray() },
    };
    for (int tenth = 1; tenth < 10; ++tenth)
        cases.push_back({ "cut at " + std::to_string(tenth) + "/10", good.left(good.size() * tenth / 10) });
    // The trailer's offset-table offset, then one object offset, pointed past the end.
    QByteArray table = good;
    qToBigEndian<quint64>(quint64(good.size()) + 100, table.data() + good.size() - 8);
    cases.push_back({ "offset table past the end", table });
    QByteArray object = good;
    const quint64 tableStart = qFromBigEndian<quint64>(good.constData() + good.size() - 8);
    const int offsetSize = quint8(good.at(good.size() - 26));
    std::fill_n(object.data() + tableStart + offsetSize, offsetSize, char(0xff));
    cases.push_back({ "object offset past the end", object });
    QByteArray count = good;
    qToBigEndian<quint64>(quint64(1) << 40, count.data() + good.size() - 24);
    cases.push_back({ "huge object count", count });
    for (const auto& [name, bytes] : cases)
        expectRefused(bytes, kKeyedType, name);
}

TEST_F(TallyrunImportTest, HostileDocumentsAreRefusedWithTheReadAlert)
{
    // A dictionary whose values are a text as long as its keys, one array under every
    // offset, shared values that expand to gigabytes, arrays of empty structures.
    // The seeds of the fuzz targets hold the shapes they are kept for.
    for (const char* name : { "../fuzz/corpus/tallyrun_keyed/sibling-dictionary-values-not-array.plist",
             "sibling-shared-offsets-98k.plist",
             "../fuzz/corpus/tallyrun_keyed/sibling-shared-values-281b.plist",
             "../fuzz/corpus/tallyrun_keyed/sibling-shared-values-313b.plist" })
        expectRefused(fixture(name), kKeyedType, name);
    for (const char* name :
        { "../fuzz/corpus/tallyrun_positional/sibling-typed-empty-structs-141b.typedstream",
            "../fuzz/corpus/tallyrun_positional/sibling-typed-empty-structs-146b.typedstream" })
        expectRefused(fixture(name), kPositionalType, name);
}

TEST_F(TallyrunImportTest, DrawingAreaIsClampedAsOwnDocumentsAre)
{
    // 1e9 points a side; the smallest area is taken up to in StatusAndAreaOfIncompleteDocuments.
    const auto doc = open(fixture("sibling-draw-area-1e9.plist"), kKeyedType);
    EXPECT_EQ(doc->drawArea(), platform::Size(16384, 16384));
}

TEST_F(TallyrunImportTest, DamagedPositionalDocumentsAreRefused)
{
    const QByteArray good = positionalDocument("y=1", kData.toUtf8(), 1);
    std::vector<std::pair<std::string, QByteArray>> cases;
    for (int tenth = 1; tenth < 10; ++tenth)
        cases.push_back({ "cut at " + std::to_string(tenth) + "/10", good.left(good.size() * tenth / 10) });

    // A root of fewer than three elements, of wrong types, or no array at all.
    TypedStream shortRoot;
    shortRoot.group("@");
    shortRoot.begin("NSArray");
    shortRoot.group("i");
    shortRoot.integer(2);
    shortRoot.group("@");
    shortRoot.string("y=1");
    shortRoot.group("@");
    shortRoot.nil();
    shortRoot.end();
    cases.push_back({ "two elements", shortRoot.bytes });
    TypedStream wrongTypes;
    wrongTypes.group("@");
    wrongTypes.begin("NSArray");
    wrongTypes.group("i");
    wrongTypes.integer(3);
    for (int i = 0; i < 3; ++i) {
        wrongTypes.group("i");
        wrongTypes.integer(i);
    }
    wrongTypes.end();
    cases.push_back({ "numbers for texts", wrongTypes.bytes });
    TypedStream stringRoot;
    stringRoot.group("@");
    stringRoot.string("y=1");
    cases.push_back({ "a text as root", stringRoot.bytes });
    TypedStream countMismatch;
    countMismatch.group("@");
    countMismatch.begin("NSArray");
    countMismatch.group("i");
    countMismatch.integer(1000000);
    countMismatch.end();
    cases.push_back({ "count without elements", countMismatch.bytes });

    // An array that holds itself, and arrays nested past any real document.
    TypedStream cycle;
    cycle.group("@");
    const int self = cycle.begin("NSArray");
    cycle.group("i");
    cycle.integer(3);
    cycle.group("@");
    cycle.reference(self);
    cycle.end();
    cases.push_back({ "cycle", cycle.bytes });
    TypedStream deep;
    for (int i = 0; i < 100; ++i) {
        deep.group("@");
        deep.begin("NSArray");
        deep.group("i");
        deep.integer(1);
    }
    cases.push_back({ "deep", deep.bytes });
    TypedStream unknown;
    unknown.group("@");
    unknown.reference(40);
    cases.push_back({ "reference to nothing", unknown.bytes });
    TypedStream longString;
    longString.group("@");
    longString.begin("NSString");
    longString.group("+");
    longString.integer(1 << 30);
    cases.push_back({ "string longer than the stream", longString.bytes });

    for (const auto& [name, bytes] : cases)
        expectRefused(bytes, kPositionalType, name);
}

} // namespace

namespace {

TEST_F(TallyrunImportTest, RevertImportsAgainAtOnce)
{
    const auto doc = open(fixture("keyed_full.plist"), kKeyedType);
    doc->setCurrentSource(1);
    doc->setFObjectArray({});
    int posted = 0;
    int observer = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, PLRevertDocumentNotification,
        doc.get(), [&posted](const platform::Notification&) { ++posted; });
    ASSERT_EQ(doc->readFromData(fixture("keyed_full.plist"), kKeyedType), 0);
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_FALSE(doc->hasPendingArchive());
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(doc->fObjectArray().size(), 1u);
    EXPECT_EQ(doc->currentSource(), 3);
    // A damaged file on revert leaves the document as it was.
    doc->setCurrentSource(2);
    EXPECT_NE(doc->readFromData(fixture("keyed_cycle.plist"), kKeyedType), 0);
    EXPECT_EQ(doc->currentSource(), 2);
}

} // namespace

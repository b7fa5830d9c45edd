// The document: a new document's record, the record accessors, the archive round trip,
// the version test and conversion steps, damaged files and reverts.
#include "document/PloriaDoc.h"

#include "platform/runtime/Alerts.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/runtime/NotificationCenter.h"
#include "language/datasource/PLDataSource.h"
#include "graph/objects/PLDrawAreaProvider.h"
#include "language/expsource/PLExpSource.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/graph/PLGraphObject.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLScopedPrefs.h"
#include "graph/objects/PLTextObject.h"
#include "platform/runtime/Strings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace {

// An object that records the conversions it is sent.
QStringList gConversions;

class SpyObject final : public PLObject {
public:
    static inline const QString kClass = QStringLiteral("PLDocTestSpy");
    SpyObject(qint64 objectId, qint64 motherId)
        : PLObject(PLSign::kFigure, objectId, motherId, 0, 0, std::nullopt, platform::Rect(1, 2, 3, 4))
    {
    }
    explicit SpyObject(platform::KeyedUnarchiver& coder)
        : PLObject(coder)
    {
    }
    QString className() const override { return kClass; }
    void convertObjectsToV1_3ones(const PLDrawAreaProvider& doc) override { note("3", doc); }
    void convertObjectsToV1_4ones(const PLDrawAreaProvider& doc) override { note("4", doc); }
    void convertObjectsToV1_5ones(const PLDrawAreaProvider& doc) override { note("5", doc); }
    void convertObjectsToV1_7ones(const PLDrawAreaProvider& doc) override { note("7", doc); }
    void convertObjectsToV1_8ones(const PLDrawAreaProvider& doc) override { note("8", doc); }

private:
    void note(const char* step, const PLDrawAreaProvider& doc)
    {
        // The drawing area is set before any conversion runs.
        EXPECT_EQ(doc.drawArea(), platform::Size(600, 500));
        gConversions << QString::fromLatin1(step);
    }
};

QString errorText(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLErrorLocalizable"));
}

QStringList titles(const platform::ScriptedAlerts& alerts)
{
    QStringList out;
    for (const auto& a : alerts.shown())
        out << a.title;
    return out;
}

class PloriaDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        platform::KeyedUnarchiver::registerDecodable<SpyObject>(SpyObject::kClass);
        gConversions.clear();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // A source checked as the worksheet checks it: parsed, valid, identified.
    static std::shared_ptr<PLDataSource> parsedSource(const char* text, qint64 slot = 0)
    {
        auto source = std::make_shared<PLDataSource>();
        source->setFDataBlockStrWithTerm(QString::fromUtf8(text));
        bool useFread = false;
        EXPECT_EQ(source->textToDoubleUseFread(useFread, true), 0) << text;
        source->setFSyntaxStatus(1);
        source->createIdentificationIfNeededOfIndex(slot);
        return source;
    }

    // A document archive written key by key, as an older or damaged file would be.
    static QByteArray archive(const std::function<void(platform::KeyedArchiver&)>& body)
    {
        platform::KeyedArchiver coder;
        body(coder);
        return coder.encodedData();
    }

    // An own archive of the given version (none: no version key) holding `objects`, a
    // record with one parsed data source, and a drawing area of 600 x 500.
    static QByteArray versioned(std::optional<qint64> version, const PLObjectArray& objects)
    {
        PloriaDoc doc;
        auto sources = doc.sourceArray();
        sources[0] = parsedSource("1 2 3\n2 4 6\n");
        // A mark the version-7 source step overwrites.
        sources[0]->setFHeaderContainerElement(QVariant::fromValue(qint64(0)), 0, sErrorBarIndex);
        doc.setSourceArray(sources);
        return archive([&](platform::KeyedArchiver& coder) {
            if (version)
                coder.encodeInteger(*version, PloriaDoc::kVersionKey);
            coder.encodeObjectArray(objects, PloriaDoc::kObjectArrayKey);
            coder.encodeDictionary(doc.fWorkSheetParamRecDic(), PloriaDoc::kWorkSheetParamRecDicKey);
            platform::encodeSize(coder, platform::Size(600, 500), PloriaDoc::kDrawAreaKey);
        });
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    QTemporaryDir dir_;
};

TEST_F(PloriaDocTest, NewDocumentHasPresetRecord)
{
    prefs_.model().setPrefsInt(3, PLTypeOfGraphSizeKey);
    PloriaDoc doc;
    EXPECT_EQ(doc.fVersion(), 11);
    EXPECT_EQ(doc.drawArea(), platform::Size(574, 542));
    EXPECT_TRUE(doc.fObjectArray().empty());
    EXPECT_EQ(doc.currentSource(), 0);
    EXPECT_TRUE(doc.fWorkSheetParamRecDic().contains(PloriaDoc::kCurrentSourceKey));
    for (const QString& key : { PloriaDoc::kScaleXKey, PloriaDoc::kScaleYKey, PloriaDoc::kScaleY2Key })
        EXPECT_EQ(doc.paramRecIntKey(key), 1) << key.toStdString();
    EXPECT_EQ(doc.paramRecIntKey(PloriaDoc::kGraphSizeKey), 3);
    const auto sources = doc.sourceArray();
    ASSERT_EQ(sources.size(), 4u);
    for (const auto& s : sources) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->fSyntaxStatus(), 0);
    }
    EXPECT_NE(sources[0], sources[1]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::dynamic_pointer_cast<PLExpSource>(sources[size_t(i)]) != nullptr, i == 3) << i;
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_EQ(doc.canvasSettings().fLineWidth, 1.2);
    EXPECT_TRUE(doc.canvasSettings().fCurrentFont.has_value());
}

TEST_F(PloriaDocTest, RecordReadersTakeNumbersAndDecimalTexts)
{
    PloriaDoc doc;
    struct Case {
        QVariant stored;
        qint64 integer;
        QString text;
    };
    const Case cases[] = {
        { QVariant(), 0, "" },
        { QVariant::fromValue(qint64(7)), 7, "" },
        { QVariant(2.9), 2, "" },
        { QVariant(" 12abc"), 12, " 12abc" },
        { QVariant("-3"), -3, "-3" },
        { QVariant("+4.5"), 4, "+4.5" },
        { QVariant("x1"), 0, "x1" },
        { QVariant("99999999999999999999999"), std::numeric_limits<qint64>::max(),
            "99999999999999999999999" },
    };
    for (const Case& c : cases) {
        if (c.stored.isValid())
            doc.setParamRecStr(c.stored, "k");
        EXPECT_EQ(doc.paramRecIntKey("k"), c.integer) << c.stored.toString().toStdString();
        EXPECT_EQ(doc.paramRecStrKey("k"), c.text) << c.stored.toString().toStdString();
    }
    doc.setParamRecInt(5, "n");
    EXPECT_EQ(doc.paramRecIntKey("n"), 5);
    EXPECT_EQ(doc.paramRecStrKey("absent"), "");
    EXPECT_FALSE(doc.paramRecStrKey("absent").isNull());
}

TEST_F(PloriaDocTest, CountRealObjectsSkipsHidden)
{
    PloriaDoc doc;
    auto a = std::make_shared<SpyObject>(1, -1);
    auto b = std::make_shared<SpyObject>(2, -1);
    b->setFSelectState(PLSelectState::kHidden);
    doc.setFObjectArray({ a, b });
    EXPECT_EQ(doc.countRealObjects(), 1);
    a->setFSelectState(PLSelectState::kHidden);
    EXPECT_EQ(doc.countRealObjects(), 0);
}

TEST_F(PloriaDocTest, RoundTripKeepsGraphTextsFiguresRecordAndSettings)
{
    PloriaDoc doc;
    auto sources = doc.sourceArray();
    sources[0] = parsedSource("1 2 3\n2 4 6\n3 5 7\n");
    sources[1] = parsedSource("0 1\n1 0\n", 1);
    doc.setSourceArray(sources);
    doc.setCurrentSource(1);
    doc.setParamRecStr(QStringLiteral("A title"), "sTitle");
    doc.setParamRecStr(QStringLiteral("0"), "sXMin");

    PLScaleDictionary dic;
    dic.scaleX = 1;
    dic.xMin = 0;
    dic.xMax = 4;
    dic.xDiv = 4;
    dic.scaleY = 1;
    dic.yMin = 0;
    dic.yMax = 8;
    dic.yDiv = 4;
    auto graph = std::make_shared<PLGraphObject>(0, 0, -1, 0, platform::Color::whiteColor(),
        platform::Rect(50, 60, 300, 200), platform::Font("Helvetica", 10), platform::Color::blackColor(), 1.2,
        dic, PLSourceArray { sources[0], sources[1] }, false);
    ASSERT_EQ(graph->pBlocks().size(), 3u);
    auto text = std::make_shared<PLTextObject>(PLSign::kText, 1, 0, PLOptionCode::kTitle, 0, std::nullopt,
        platform::Rect(60, 20, 100, 20), "Title text", platform::Font("Helvetica", 12),
        platform::Color::blackColor(), true, true);
    auto figure = std::make_shared<PLFigureObject>(PLSign::kFigure, 2, -1, 0, 0,
        platform::Color::calibratedRGB(1, 0, 0), platform::Rect(10, 300, 80, 40), 4, 2.0,
        platform::Color::blackColor(), 1, 2);
    auto hidden = std::make_shared<PLFigureObject>(PLSign::kFigure, 3, -1, 0, 0, std::nullopt,
        platform::Rect(0, 0, 20, 20), 3, 1.0, platform::Color::blackColor(), 0, 0);
    hidden->setFSelectState(PLSelectState::kHidden);
    doc.setFObjectArray({ graph, text, figure, hidden });
    doc.setDrawArea(platform::Size(700, 650));
    doc.setWindowFrame(platform::Rect(20, 30, 800, 700));
    PLCanvasSettings settings = doc.canvasSettings();
    settings.fIsDirect = true;
    settings.fKindOfTool = 4;
    settings.fCurrentColor = platform::Color::calibratedRGB(0, 0, 1);
    settings.fCurrentFont = platform::Font("Helvetica", 14);
    settings.fLineWidth = 2.5;
    settings.fArrowOnLine = 3;
    settings.fArrowType = 2;
    settings.fBackGroundColor = platform::Color::calibratedRGB(0, 1, 0);
    settings.fLineType = 2;
    settings.fRoundRect = 3;
    doc.setCanvasSettings(settings);

    const QString path = dir_.filePath("doc.plox");
    ASSERT_EQ(doc.saveDocumentAs(path, PloriaDoc::PLDocumentTypeIdentifier), 0);
    EXPECT_EQ(doc.fObjectArray().size(), 3u) << "hidden objects are not saved";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(platform::KeyedUnarchiver(bytes).allKeys(),
        QStringList({ "sWindowFrame", "sVersion", "sObjectArray", "sWorkSheetParamRecDic", "sDrawArea",
            "sIsDirect", "sKindOfTool", "sCurrentColor", "sCurrentFont", "sLineWidth", "sArrowOnLine",
            "sArrowType", "sBackGroundColor", "sLineType", "sRoundRect" }));

    PloriaDoc read;
    ASSERT_EQ(read.openURL(path, PloriaDoc::PLDocumentTypeIdentifier), 0);
    EXPECT_TRUE(read.hasPendingArchive());
    EXPECT_TRUE(read.fObjectArray().empty()) << "applied only once the window has loaded";
    read.windowControllerDidLoadNib();
    EXPECT_FALSE(read.hasPendingArchive());
    EXPECT_TRUE(alerts_->shown().empty());
    EXPECT_FALSE(read.isDocumentEdited());
    EXPECT_EQ(read.fVersion(), 11);
    EXPECT_EQ(read.drawArea(), platform::Size(700, 650));
    EXPECT_EQ(read.windowFrame(), platform::Rect(20, 30, 800, 700));
    EXPECT_EQ(read.canvasSettings(), settings);
    EXPECT_EQ(read.currentSource(), 1);
    EXPECT_EQ(read.paramRecStrKey("sTitle"), "A title");
    EXPECT_EQ(read.paramRecStrKey("sXMin"), "0");

    const auto& objects = read.fObjectArray();
    ASSERT_EQ(objects.size(), 3u);
    auto g = std::dynamic_pointer_cast<PLGraphObject>(objects[0]);
    auto t = std::dynamic_pointer_cast<PLTextObject>(objects[1]);
    auto f = std::dynamic_pointer_cast<PLFigureObject>(objects[2]);
    ASSERT_TRUE(g && t && f);
    ASSERT_EQ(g->pBlocks().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(g->pBlocks()[i]->fIdentification(), graph->pBlocks()[i]->fIdentification());
    EXPECT_EQ(t->fMotherObjectId(), 0);
    EXPECT_EQ(t->fOptionCode(), PLOptionCode::kTitle);
    EXPECT_EQ(f->fObjectRect(), figure->fObjectRect());
    const auto readSources = read.sourceArray();
    ASSERT_TRUE(readSources[0] && readSources[1]);
    EXPECT_EQ(readSources[0]->fDataBlockStr(), sources[0]->fDataBlockStr());
    EXPECT_EQ(readSources[0]->fTBlockCount(), 3);
    EXPECT_EQ(readSources[1]->fNPlotData(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<PLExpSource>(readSources[3]));

    // Writing the read document again gives the same bytes: nothing was lost or renamed.
    QByteArray again;
    ASSERT_EQ(read.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, again), 0);
    EXPECT_EQ(again, bytes);
}

TEST_F(PloriaDocTest, VersionTestAndConversionSteps)
{
    const QString oldTitle = errorText("alertOnReadOldVarsion_01");
    const QString laterTitle = errorText("alertOnReadMuchLaterVarsion_01");
    struct Case {
        std::optional<qint64> version;
        bool accepted;
        QStringList alerts;
        QStringList steps;
        bool sourcesConverted;
        bool edited;
    };
    const Case cases[] = {
        { std::nullopt, true, {}, { "3", "4", "5", "7", "8" }, true, true },
        { -4, true, {}, { "3", "4", "5", "7", "8" }, true, true },
        { 1, true, {}, { "3", "4", "5", "7", "8" }, true, true },
        { 2, true, {}, { "4", "5", "7", "8" }, true, true },
        { 3, true, {}, { "5", "7", "8" }, true, true },
        { 4, true, {}, { "7", "8" }, true, true },
        { 5, true, { oldTitle }, { "7", "8" }, true, true },
        { 6, true, { oldTitle }, { "8" }, false, true },
        { 7, true, { oldTitle }, {}, false, true },
        { 10, true, { oldTitle }, {}, false, true },
        { 11, true, {}, {}, false, false },
        { 12, false, { laterTitle }, {}, false, false },
        { 40, false, { laterTitle }, {}, false, false },
    };
    for (const Case& c : cases) {
        const std::string label = c.version ? std::to_string(*c.version) : "absent";
        alerts_->clear();
        gConversions.clear();
        const QString path
            = writeFile("v.plox", versioned(c.version, { std::make_shared<SpyObject>(1, -1) }));
        PloriaDoc doc;
        const int result = doc.openURL(path, PloriaDoc::PLDocumentTypeIdentifier);
        if (!c.accepted) {
            EXPECT_NE(result, 0) << label;
            EXPECT_FALSE(doc.hasPendingArchive()) << label;
            EXPECT_EQ(titles(*alerts_).value(0), laterTitle) << label;
            continue;
        }
        ASSERT_EQ(result, 0) << label;
        EXPECT_EQ(titles(*alerts_), c.alerts) << label;
        EXPECT_TRUE(gConversions.isEmpty()) << label << ": conversions wait for the window";
        doc.windowControllerDidLoadNib();
        EXPECT_EQ(gConversions, c.steps) << label;
        EXPECT_EQ(doc.fVersion(), 11) << label;
        EXPECT_EQ(doc.isDocumentEdited(), c.edited) << label;
        const QVariant errorBar = doc.sourceArray()[0]->fHeaderContainerElementAtRow(0, sErrorBarIndex);
        EXPECT_EQ(errorBar == QVariant::fromValue(qint64(-1)), c.sourcesConverted) << label;
        EXPECT_EQ(titles(*alerts_), c.alerts) << label << ": no further alert on applying";
    }
}

TEST_F(PloriaDocTest, FirstVersionFreesChildrenOfMissingGraphs)
{
    for (qint64 version : { 1, 2 }) {
        const QString path = writeFile("v1.plox",
            versioned(version,
                { std::make_shared<SpyObject>(0, -1), std::make_shared<SpyObject>(1, 0),
                    std::make_shared<SpyObject>(2, 99) }));
        PloriaDoc doc;
        ASSERT_EQ(doc.openURL(path, PloriaDoc::PLDocumentTypeIdentifier), 0);
        doc.windowControllerDidLoadNib();
        ASSERT_EQ(doc.fObjectArray().size(), 3u);
        EXPECT_EQ(doc.fObjectArray()[1]->fMotherObjectId(), 0) << version;
        EXPECT_EQ(doc.fObjectArray()[2]->fMotherObjectId(), version == 1 ? -1 : 99) << version;
    }
}

TEST_F(PloriaDocTest, OlderTypeNameAlertsAndMovesToCurrentType)
{
    struct Case {
        qint64 version;
        int alerts;
    };
    for (const Case c : { Case { 11, 1 }, Case { 7, 2 } }) {
        alerts_->clear();
        const QString path = writeFile("old.pld", versioned(c.version, {}));
        PloriaDoc doc;
        ASSERT_EQ(doc.openURL(path, "PLDocumentTypePart3"), 0);
        EXPECT_EQ(int(alerts_->shown().size()), c.alerts);
        EXPECT_EQ(titles(*alerts_).value(0), errorText("alertOnReadOldVarsion_01"));
        EXPECT_EQ(doc.fileURL(), dir_.filePath("old.plox"));
        EXPECT_EQ(doc.fileType(), PloriaDoc::PLDocumentTypeIdentifier);
    }
    EXPECT_EQ(PloriaDoc::kindOfDocForType("Tallyrun Document 2"), 1);
    EXPECT_EQ(PloriaDoc::kindOfDocForType(PloriaDoc::TRDocumentTypeIdentifier), 1);
    EXPECT_EQ(PloriaDoc::kindOfDocForType("Tallyrun Document"), 2);
    EXPECT_EQ(PloriaDoc::kindOfDocForType("anything else"), 0);
}

TEST_F(PloriaDocTest, DamagedFilesAreRefusedWithOneAlert)
{
    const QByteArray good = versioned(11, { std::make_shared<SpyObject>(1, -1) });
    PloriaDoc sample;
    const QVariantMap record = sample.fWorkSheetParamRecDic();
    auto withObjects = [&](const std::function<void(platform::KeyedArchiver&)>& objects) {
        return archive([&](platform::KeyedArchiver& coder) {
            coder.encodeInteger(11, PloriaDoc::kVersionKey);
            objects(coder);
            coder.encodeDictionary(record, PloriaDoc::kWorkSheetParamRecDicKey);
        });
    };
    struct Case {
        const char* name;
        QByteArray data;
    };
    std::vector<Case> cases = {
        { "empty", QByteArray() },
        { "text", QByteArray("not a document at all") },
        { "random", QByteArray::fromHex("d9d9f7a3ff00112233445566778899aabbccddeeff") },
        { "truncated", good.left(good.size() / 2) },
        { "last byte cut", good.chopped(1) },
        { "other archive",
            platform::KeyedArchiver::archivedDataWithRootObject(std::make_shared<SpyObject>(1, -1)) },
        { "no object array", archive([&](platform::KeyedArchiver& c) {
             c.encodeDictionary(record, PloriaDoc::kWorkSheetParamRecDicKey);
         }) },
        { "no record", archive([&](platform::KeyedArchiver& c) {
             c.encodeObjectArray(PLObjectArray {}, PloriaDoc::kObjectArrayKey);
         }) },
        { "object array is a text", withObjects([](platform::KeyedArchiver& c) {
             c.encodeString("x", PloriaDoc::kObjectArrayKey);
         }) },
        { "record is a number", archive([&](platform::KeyedArchiver& c) {
             c.encodeObjectArray(PLObjectArray {}, PloriaDoc::kObjectArrayKey);
             c.encodeInteger(3, PloriaDoc::kWorkSheetParamRecDicKey);
         }) },
        { "source in the object array", withObjects([](platform::KeyedArchiver& c) {
             c.encodeObjectArray(
                 std::vector<std::shared_ptr<PLDataSource>> { std::make_shared<PLDataSource>() },
                 PloriaDoc::kObjectArrayKey);
         }) },
        { "number in the object array", withObjects([](platform::KeyedArchiver& c) {
             c.encodeArray({ QVariant::fromValue(qint64(5)) }, PloriaDoc::kObjectArrayKey);
         }) },
        { "unknown class", withObjects([](platform::KeyedArchiver& c) {
             struct Unknown final : platform::Codable {
                 QString className() const override { return "NoSuchClass"; }
                 void encodeWithCoder(platform::KeyedArchiver&) const override { }
             };
             c.encodeObjects({ std::make_shared<Unknown>() }, PloriaDoc::kObjectArrayKey);
         }) },
    };
    // Cuts at many places of a good file.
    for (qsizetype cut = 1; cut < good.size(); cut += std::max<qsizetype>(1, good.size() / 23))
        cases.push_back({ "cut", good.left(cut) });

    for (const Case& c : cases) {
        alerts_->clear();
        const QString path = writeFile("bad.plox", c.data);
        PloriaDoc doc;
        EXPECT_NE(doc.openURL(path, PloriaDoc::PLDocumentTypeIdentifier), 0) << c.name;
        EXPECT_FALSE(doc.hasPendingArchive()) << c.name;
        ASSERT_EQ(alerts_->shown().size(), 1u) << c.name;
        EXPECT_EQ(alerts_->shown()[0].title, "The document could not be opened.") << c.name;
        doc.windowControllerDidLoadNib();
        EXPECT_TRUE(doc.fObjectArray().empty()) << c.name;
        EXPECT_EQ(doc.drawArea(), platform::Size(574, 542)) << c.name;
    }
}

TEST_F(PloriaDocTest, OutOfRangeValuesAreClampedOnReading)
{
    PloriaDoc sample;
    QVariantMap record = sample.fWorkSheetParamRecDic();
    QVariantList slotList = record.value(PloriaDoc::kSourceArrayKey).toList();
    // Wrong kinds in slots 0, 1 and 3, one slot too many.
    slotList[0] = slotList[3];
    slotList[1] = QStringLiteral("not a source");
    slotList[3] = slotList[2];
    slotList.append(slotList[2]);
    record.insert(PloriaDoc::kSourceArrayKey, slotList);
    record.insert(PloriaDoc::kCurrentSourceKey, QVariant::fromValue(qint64(9)));
    record.insert(PloriaDoc::kGraphSizeKey, QVariant::fromValue(qint64(-2)));
    record.insert(PloriaDoc::kScaleYKey, QVariant::fromValue(qint64(7)));
    record.insert(PloriaDoc::kScaleXKey, QStringLiteral("0"));
    struct Case {
        const char* name;
        platform::Size area;
        std::function<void(platform::KeyedArchiver&)> canvas;
        platform::Size expectedArea;
        qint64 tool, lineType, roundRect;
    };
    const Case cases[] = {
        { "huge area, tool and rounding out of range", platform::Size(1e9, 300),
            [](platform::KeyedArchiver& c) {
                c.encodeInteger(77, "sKindOfTool");
                c.encodeInteger(1, "sLineType");
                c.encodeInteger(9, "sRoundRect");
            },
            platform::Size(PloriaDoc::kMaxDrawAreaSide, 347), 5, 1, 3 },
        { "area below the smallest page", platform::Size(300, 200), [](platform::KeyedArchiver&) {},
            platform::Size(485, 347), 0, 0, 0 },
        { "zero area, negative tool, rounding without line type", platform::Size(0, -5),
            [](platform::KeyedArchiver& c) {
                c.encodeInteger(-1, "sKindOfTool");
                c.encodeInteger(2, "sRoundRect");
            },
            platform::Size(574, 542), 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const QString path = writeFile("clamp.plox", archive([&](platform::KeyedArchiver& coder) {
            coder.encodeInteger(11, PloriaDoc::kVersionKey);
            coder.encodeObjectArray(PLObjectArray {}, PloriaDoc::kObjectArrayKey);
            coder.encodeDictionary(record, PloriaDoc::kWorkSheetParamRecDicKey);
            platform::encodeSize(coder, c.area, PloriaDoc::kDrawAreaKey);
            c.canvas(coder);
        }));
        PloriaDoc doc;
        ASSERT_EQ(doc.openURL(path, PloriaDoc::PLDocumentTypeIdentifier), 0) << c.name;
        doc.windowControllerDidLoadNib();
        EXPECT_EQ(doc.drawArea(), c.expectedArea) << c.name;
        EXPECT_EQ(doc.canvasSettings().fKindOfTool, c.tool) << c.name;
        EXPECT_EQ(doc.canvasSettings().fLineType, c.lineType) << c.name;
        EXPECT_EQ(doc.canvasSettings().fRoundRect, c.roundRect) << c.name;
        EXPECT_EQ(doc.canvasSettings().fCurrentColor, platform::Color::blackColor()) << c.name;
        EXPECT_EQ(doc.currentSource(), 3) << c.name;
        EXPECT_EQ(doc.paramRecIntKey(PloriaDoc::kGraphSizeKey), 0) << c.name;
        EXPECT_EQ(doc.paramRecIntKey(PloriaDoc::kScaleYKey), 1) << c.name;
        EXPECT_EQ(doc.paramRecStrKey(PloriaDoc::kScaleXKey), "0") << c.name;
        const auto sources = doc.sourceArray();
        ASSERT_EQ(sources.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(sources[size_t(i)]) << c.name;
            EXPECT_EQ(std::dynamic_pointer_cast<PLExpSource>(sources[size_t(i)]) != nullptr, i == 3)
                << c.name;
        }
    }
}

TEST_F(PloriaDocTest, RevertAppliesAtOnceOrLeavesTheDocumentUntouched)
{
    const QString path = writeFile("r.plox", versioned(7, { std::make_shared<SpyObject>(1, -1) }));
    PloriaDoc doc;
    ASSERT_EQ(doc.openURL(path, PloriaDoc::PLDocumentTypeIdentifier), 0);
    doc.windowControllerDidLoadNib();
    int posted = 0;
    int observer = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, PLRevertDocumentNotification, &doc,
        [&posted](const platform::Notification&) { ++posted; });

    auto edit = [&doc] {
        PLObjectArray objects = doc.fObjectArray();
        objects.push_back(std::make_shared<SpyObject>(5, -1));
        doc.setFObjectArray(objects);
        doc.setCurrentSource(2);
        doc.updateChangeCount(platform::ChangeKind::Done);
    };

    // A good file, even of an old version, is applied at once without a version alert.
    edit();
    alerts_->clear();
    gConversions.clear();
    ASSERT_EQ(doc.revertDocumentToSaved(), 0);
    EXPECT_EQ(doc.fObjectArray().size(), 1u);
    EXPECT_EQ(doc.currentSource(), 0);
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_TRUE(alerts_->shown().empty());
    EXPECT_EQ(posted, 1);

    struct Case {
        const char* name;
        QByteArray data;
        QString firstAlert;
    };
    const Case cases[] = {
        { "damaged", QByteArray("garbage"), "The document could not be opened." },
        { "later version", versioned(12, {}), errorText("alertOnReadMuchLaterVarsion_01") },
    };
    for (const Case& c : cases) {
        edit();
        alerts_->clear();
        writeFile("r.plox", c.data);
        EXPECT_NE(doc.revertDocumentToSaved(), 0) << c.name;
        EXPECT_EQ(doc.fObjectArray().size(), 2u) << c.name;
        EXPECT_EQ(doc.currentSource(), 2) << c.name;
        EXPECT_TRUE(doc.isDocumentEdited()) << c.name;
        EXPECT_EQ(titles(*alerts_).value(0), c.firstAlert) << c.name;
        EXPECT_EQ(posted, 1) << c.name;
        doc.setFObjectArray({ doc.fObjectArray()[0] });
    }
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(PloriaDocTest, SiblingArchivesAreNotReadAsOwnDocuments)
{
    const QString path = writeFile("t.trd", versioned(11, {}));
    PloriaDoc doc;
    EXPECT_NE(doc.openURL(path, "Tallyrun Document 2"), 0);
    EXPECT_FALSE(doc.hasPendingArchive());
}

} // namespace

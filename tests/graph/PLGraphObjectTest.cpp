// The graph object: starting values from the preferences, the series list and its
// lookups, the keyed archive (round trip, the fallbacks of older documents for the
// application and for the preview) and the document-version conversions.
#include "graph/graph/PLGraphObject.h"

#include "graph/objects/PLDrawAreaProvider.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLScopedPrefs.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// Preference values from a table; keys not in it read 0.
class TableDefaults final : public PLGraphDefaults {
public:
    explicit TableDefaults(QHash<QString, int> values)
        : values_(std::move(values))
    {
    }
    int prefsIntForKey(const QString& key) const override { return values_.value(key); }
    bool prefsBoolForKey(const QString& key) const override { return values_.value(key) != 0; }

private:
    QHash<QString, int> values_;
};

class FixedDrawArea final : public PLDrawAreaProvider {
public:
    explicit FixedDrawArea(platform::Size size)
        : size_(size)
    {
    }
    platform::Size drawArea() const override { return size_; }

private:
    platform::Size size_;
};

const platform::Rect kFrame(40, 30, 320, 240);

std::unique_ptr<PLGraphObject> newGraph(
    const PLGraphDefaults& defaults, const PLScaleDictionary& dic = {}, bool isMulti = false)
{
    return std::make_unique<PLGraphObject>(0, 0, -1, 0, platform::Color::whiteColor(), kFrame,
        platform::Font("Helvetica", 10), platform::Color::calibratedRGB(0.2, 0.3, 0.4), 1.5, dic,
        PLSourceArray {}, isMulti, defaults);
}

std::shared_ptr<PLPBlock> series(const QString& id, qint64 kind = 0, qint64 curveNo = 0, qint64 fileNo = 0,
    qint64 segment = 0, qint64 symbolSize = 2)
{
    auto b = std::make_shared<PLPBlock>();
    b->setFIdentification(id);
    b->setFDistinction(kind);
    b->setFCurveNo(curveNo);
    b->setFFileNo(fileNo);
    b->setFSubsidiaryNo(segment);
    b->setFSymbolSize(symbolSize);
    return b;
}

TEST(PLGraphObject, NewGraphStartsFromPreferencesAndArguments)
{
    const TableDefaults defaults({ { PLDefaultAxisTypeKey, 2 }, { PLDefalutZeroLineInFrameKey, 1 },
        { PLDefalutSetBackY2Key, 1 }, { PLDefaultValuesOnBarsKey, 1 }, { PLDefaultRegendInitShowKey, 1 },
        { PLUseOnlyFirstSegmentDataLabelKey, 1 }, { PLMultiGraphTypeKey, 2 },
        { PLAxisLabelDateFormatKey, 1 } });
    PLScaleDictionary dic;
    dic.scaleX = PLScaleType::kLinear;
    dic.xMax = 50000;
    dic.xAxisLabelType = 8;
    dic.scaleY2 = PLScaleType::kLinear;
    auto g = newGraph(defaults, dic, true);

    EXPECT_EQ(g->fSign(), PLSign::kGraph);
    EXPECT_EQ(g->fMotherObjectId(), -1);
    EXPECT_EQ(g->fServiceCode(), 0);
    EXPECT_EQ(g->fAxis(), 2);
    EXPECT_TRUE(g->fDrawZeroLine());
    EXPECT_TRUE(g->fSetBackY2());
    EXPECT_EQ(g->fGridPattern(), 0);
    EXPECT_TRUE(g->fPlotBarLabel()); // kept: the X labels are x-strings
    EXPECT_EQ(g->fBarWidthCoeff(), 1.5);
    EXPECT_EQ(g->fShowPTextAs(), 1);
    EXPECT_FALSE(g->fYearIndependent());
    EXPECT_EQ(g->fColorAxis(), platform::Color::calibratedRGB(0.2, 0.3, 0.4));
    EXPECT_EQ(g->fGraphFont(), platform::Font("Helvetica", 10));
    EXPECT_EQ(g->fLineWidth(), 1.5);
    EXPECT_EQ(g->fX0(), kFrame.x());
    EXPECT_EQ(g->fY0(), kFrame.y());
    EXPECT_EQ(g->fXspan(), kFrame.width());
    EXPECT_EQ(g->fYspan(), kFrame.height());
    EXPECT_EQ(g->fShowRegendDataLabel(), 1);
    EXPECT_TRUE(g->fUseOnlyFirstSegDataLabel());
    EXPECT_EQ(g->fMultiGraphMode(), 2);
    EXPECT_EQ(g->fSpacingInMultiGraph(), 18);
    EXPECT_EQ(g->fAxisLabelDateFormat(), 1);
    EXPECT_TRUE(g->fIsDoubleY());
    EXPECT_EQ(g->fNumLTypeOfAxis(PLAxis::kX), 8);
    EXPECT_FALSE(g->fGraphPath().has_value());
    EXPECT_FALSE(g->fGridPath().has_value());
    EXPECT_TRUE(g->fAxisLabelDicContainer().isEmpty());
    EXPECT_NE(g->fTextBuff(), nullptr);

    // Multiple graphs only when asked for.
    EXPECT_EQ(newGraph(defaults, dic, false)->fMultiGraphMode(), 0);
}

TEST(PLGraphObject, ApplicationDefaultsReadThePreferencesModel)
{
    PLScopedPrefs prefs;
    prefs.model().setPrefsInt(3, PLDefaultAxisTypeKey);
    prefs.model().setPrefsBool(true, PLUseOnlyFirstSegmentDataLabelKey);
    prefs.model().setPrefsInt(2, PLAxisLabelDateFormatKey);
    auto g = newGraph(PLGraphDefaults::application());
    EXPECT_EQ(g->fAxis(), 3);
    EXPECT_TRUE(g->fUseOnlyFirstSegDataLabel());
    EXPECT_EQ(g->fAxisLabelDateFormat(), 2);
    EXPECT_TRUE(g->fDrawZeroLine()); // registered default
}

TEST(PLGraphObject, SeriesLookups)
{
    auto g = newGraph(PLGraphDefaults::preview());
    qint64 size = -1;
    EXPECT_TRUE(g->sameSizesInAllPBlocksWithSize(size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(g->fTopPBlock(), nullptr);

    const auto a0 = series("A", 0, 1);
    const auto b0 = series("B", 0, 1);
    const auto a1 = series("A", 0, 2, 0, 0, 5);
    g->setPBlocks({ a0, b0, a1 });
    EXPECT_EQ(g->numOfPBlocks(), 3);
    EXPECT_EQ(g->fTopPBlock(), a0);
    EXPECT_EQ(g->pBlockAtIndex(2), a1);
    EXPECT_EQ(g->pBlockAtIndex(3), nullptr);
    EXPECT_EQ(g->pBlockAtIndex(-1), nullptr);
    EXPECT_EQ(g->obtainPBlockWithIdentification("A", 1), a1);
    EXPECT_EQ(g->obtainPBlockWithIdentification("A", 2), nullptr);
    EXPECT_EQ(g->obtainPBlockWithIdentification("C", 0), nullptr);
    EXPECT_EQ(g->obtainPBlockWithIdentificationCurveNo("A", 2), a1);
    EXPECT_EQ(g->obtainPBlockWithIdentificationCurveNo("B", 2), nullptr);

    EXPECT_FALSE(g->sameSizesInAllPBlocksWithSize(size));
    EXPECT_EQ(size, 2);
    g->setAllSymbolSizesToSize(4);
    EXPECT_TRUE(g->sameSizesInAllPBlocksWithSize(size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(a1->fSymbolSize(), 4);
}

TEST(PLGraphObject, MatchingASource)
{
    struct Case {
        const char* name;
        std::vector<qint64> kinds; // of the series with identification "S"
        qint64 xLabelType, count, dType;
        bool match;
    };
    const Case cases[] = {
        { "same type", { 2, 2 }, 0, 2, 2, true },
        { "count differs", { 2, 2 }, 0, 1, 2, false },
        { "other type", { 2, 2 }, 0, 2, 0, false },
        { "dates in years and other units", { 5, 6 }, 0, 2, 6, true },
        { "plain numbers under date labels", { 0 }, 7, 1, 5, true },
        { "plain numbers under date ticks", { 0 }, 9, 1, 5, true },
        { "plain numbers without date labels", { 0 }, 0, 1, 5, false },
        { "count below one", {}, 0, 0, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = newGraph(PLGraphDefaults::preview());
        g->setFNumLType(c.xLabelType, PLAxis::kX);
        g->appendPBlock(series("T", c.kinds.empty() ? 0 : c.kinds.front()));
        for (qint64 k : c.kinds)
            g->appendPBlock(series("S", k));
        EXPECT_EQ(g->inculudeDataWithIdentification("S", c.count, c.dType), c.match);
    }
}

TEST(PLGraphObject, CountOfMultipleGraphs)
{
    auto g = newGraph(PLGraphDefaults::preview());
    g->setFMultiGraphMode(2);
    EXPECT_EQ(g->countOfMultipleGraphs(), 0);
    g->setPBlocks({ series("A", 0, 0, 0, 0), series("A", 0, 1, 0, 0), series("A", 0, 0, 0, 1),
        series("B", 0, 0, 1, 0), series("A", 0, 0, 0, 0) });
    EXPECT_EQ(g->countOfMultipleGraphs(), 4); // runs, not distinct pairs
    g->setPBlocks({ series("A", 0, 0, 0, 0), series("A", 0, 1, 0, 0), series("A", 0, 0, 0, 1),
        series("B", 0, 0, 1, 0) });
    EXPECT_EQ(g->countOfMultipleGraphs(), 3);
    g->setFMultiGraphMode(1);
    EXPECT_EQ(g->countOfMultipleGraphs(), 4);
    g->setFMultiGraphMode(0);
    EXPECT_EQ(g->countOfMultipleGraphs(), 1);
    g->setFMultiGraphMode(-3);
    EXPECT_EQ(g->countOfMultipleGraphs(), 1);
}

// --- Archive ------------------------------------------------------------------------------

std::shared_ptr<PLGraphObject> decode(const QByteArray& data, const PLGraphDefaults& defaults)
{
    platform::KeyedUnarchiver coder(data);
    EXPECT_TRUE(coder.isValid());
    coder.setDecoder(PLGraphObject::kClassName, PLGraphObject::decoder(defaults));
    return coder.decodeObjectOfClassForKey<PLGraphObject>(platform::KeyedArchiver::RootKey);
}

// A graph as an older document holds it: only the given keys (the base keys missing too).
class OlderGraph final : public platform::Codable {
public:
    explicit OlderGraph(QVariantMap keys)
        : keys_(std::move(keys))
    {
    }
    QString className() const override { return PLGraphObject::kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override
    {
        for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
            coder.encodeVariant(it.value(), it.key());
    }

private:
    QVariantMap keys_;
};

std::shared_ptr<PLGraphObject> decodeOlder(const QVariantMap& keys, const PLGraphDefaults& defaults)
{
    return decode(
        platform::KeyedArchiver::archivedDataWithRootObject(std::make_shared<OlderGraph>(keys)), defaults);
}

std::shared_ptr<PLGraphObject> fullGraph()
{
    const TableDefaults defaults({ { PLDefaultAxisTypeKey, 3 }, { PLDefaultRegendInitShowKey, 2 },
        { PLUseOnlyFirstSegmentDataLabelKey, 1 }, { PLAxisLabelDateFormatKey, 1 } });
    PLScaleDictionary dic;
    dic.scaleX = PLScaleType::kLinear;
    dic.xMin = -3;
    dic.xMax = 50000;
    dic.xDiv = 12;
    dic.scaleY = PLScaleType::kLog;
    dic.yMin = 0.03;
    dic.yMax = 2700;
    dic.scaleY2 = PLScaleType::kLinear;
    dic.y2Min = 2e-4;
    dic.y2Max = 5e-4;
    dic.y2Div = 6;
    dic.barArrangementType = 1;
    auto g = std::shared_ptr<PLGraphObject>(newGraph(defaults, dic, true));
    auto first = series("A", 2, 1, 0, 0, 3);
    first->setFXyDataArray({ platform::Point(1, 2), platform::Point(3, 4) });
    first->setFNSample(2);
    g->setPBlocks({ first, series("B", 3, 2, 1, 1) });
    g->setFObjectId(7);
    g->setFGridPattern(2);
    g->setFBrokenGrid(true);
    g->setFPlotBarLabel(true);
    g->setFYearIndependent(true);
    g->setFYMaxOffsetRate(12);
    g->setFY2MinOffsetRate(8);
    g->setFSpacingInMultiGraph(24);
    scaleParameters x = g->fSpX();
    x.curMag = 4;
    x.oMin = -1.5;
    x.oMax = 2.5;
    x.orgLine = 77.25;
    g->setFSpX(x);
    platform::BezierPath axes;
    axes.moveTo(platform::Point(0, 0));
    axes.lineTo(platform::Point(10, 5));
    g->setFGraphPath(axes);
    platform::BezierPath grid;
    grid.appendRect(platform::Rect(1, 2, 3, 4));
    g->setFGridPath(grid);
    g->setFAxisLabelDicContainer(
        { QVariantMap { { "sLabel", "10" }, { "sPosition_x", 12.5 } }, QVariantMap {} });
    return g;
}

void expectSameGraph(const PLGraphObject& a, const PLGraphObject& b)
{
    EXPECT_EQ(a.fObjectId(), b.fObjectId());
    ASSERT_EQ(a.numOfPBlocks(), b.numOfPBlocks());
    for (qint64 i = 0; i < a.numOfPBlocks(); ++i) {
        EXPECT_EQ(a.pBlockAtIndex(i)->fIdentification(), b.pBlockAtIndex(i)->fIdentification());
        EXPECT_EQ(a.pBlockAtIndex(i)->fXyDataArray(), b.pBlockAtIndex(i)->fXyDataArray());
    }
    EXPECT_EQ(a.fAxis(), b.fAxis());
    EXPECT_EQ(a.fDrawZeroLine(), b.fDrawZeroLine());
    EXPECT_EQ(a.fSetBackY2(), b.fSetBackY2());
    EXPECT_EQ(a.fGridPattern(), b.fGridPattern());
    EXPECT_EQ(a.fBarWidthCoeff(), b.fBarWidthCoeff());
    EXPECT_EQ(a.fIsDoubleY(), b.fIsDoubleY());
    EXPECT_EQ(a.fColorAxis(), b.fColorAxis());
    EXPECT_EQ(a.fGraphFont(), b.fGraphFont());
    EXPECT_EQ(a.fLineWidth(), b.fLineWidth());
    EXPECT_EQ(a.fShowPTextAs(), b.fShowPTextAs());
    EXPECT_EQ(a.fPlotBarLabel(), b.fPlotBarLabel());
    EXPECT_EQ(a.fBrokenGrid(), b.fBrokenGrid());
    EXPECT_EQ(a.fSpX(), b.fSpX());
    EXPECT_EQ(a.fSpY(), b.fSpY());
    EXPECT_EQ(a.fSpY2(), b.fSpY2());
    EXPECT_EQ(a.fYearIndependent(), b.fYearIndependent());
    EXPECT_EQ(a.fX0(), b.fX0());
    EXPECT_EQ(a.fY0(), b.fY0());
    EXPECT_EQ(a.fXspan(), b.fXspan());
    EXPECT_EQ(a.fYspan(), b.fYspan());
    EXPECT_EQ(a.fShowRegendDataLabel(), b.fShowRegendDataLabel());
    EXPECT_EQ(a.fUseOnlyFirstSegDataLabel(), b.fUseOnlyFirstSegDataLabel());
    EXPECT_EQ(a.fBarArrangement(), b.fBarArrangement());
    EXPECT_EQ(a.fYMaxOffsetRate(), b.fYMaxOffsetRate());
    EXPECT_EQ(a.fY2MinOffsetRate(), b.fY2MinOffsetRate());
    EXPECT_EQ(a.fAxisLabelDateFormat(), b.fAxisLabelDateFormat());
    EXPECT_EQ(a.fMultiGraphMode(), b.fMultiGraphMode());
    EXPECT_EQ(a.fSpacingInMultiGraph(), b.fSpacingInMultiGraph());
    EXPECT_EQ(a.fKXPos(), b.fKXPos());
    EXPECT_EQ(a.fKYPos(), b.fKYPos());
    EXPECT_EQ(a.fXOrigin(), b.fXOrigin());
    EXPECT_EQ(a.fYOrigin(), b.fYOrigin());
    EXPECT_TRUE(a.fGraphPath() == b.fGraphPath());
    EXPECT_TRUE(a.fGridPath() == b.fGridPath());
    EXPECT_EQ(a.fAxisLabelDicContainer(), b.fAxisLabelDicContainer());
}

TEST(PLGraphArchive, RoundTripKeepsEveryField)
{
    const auto original = fullGraph();
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(original);
    // The preview's values must not leak into a graph whose archive has every key.
    const auto decoded = decode(data, PLGraphDefaults::preview());
    ASSERT_NE(decoded, nullptr);
    expectSameGraph(*original, *decoded);
    EXPECT_NE(decoded->fTextBuff(), nullptr);
    EXPECT_EQ(platform::KeyedArchiver::archivedDataWithRootObject(decoded), data);
}

TEST(PLGraphArchive, MissingKeysTakeTheirFallbacks)
{
    const TableDefaults prefs({ { PLUseOnlyFirstSegmentDataLabelKey, 0 }, { PLAxisLabelDateFormatKey, 2 } });
    const auto g = decodeOlder({}, prefs);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->numOfPBlocks(), 0);
    EXPECT_EQ(g->fAxis(), 0);
    EXPECT_TRUE(g->fDrawZeroLine());
    EXPECT_TRUE(g->fSetBackY2());
    EXPECT_EQ(g->fGridPattern(), 0);
    EXPECT_EQ(g->fBarWidthCoeff(), 2.0);
    EXPECT_FALSE(g->fIsDoubleY());
    EXPECT_FALSE(g->fColorAxis().has_value());
    EXPECT_FALSE(g->fGraphFont().has_value());
    EXPECT_EQ(g->fLineWidth(), 0.0);
    EXPECT_EQ(g->fShowPTextAs(), 1);
    EXPECT_FALSE(g->fPlotBarLabel());
    EXPECT_FALSE(g->fBrokenGrid());
    EXPECT_EQ(g->fSpX(), scaleParameters {});
    EXPECT_EQ(g->fShowRegendDataLabel(), 0);
    EXPECT_FALSE(g->fUseOnlyFirstSegDataLabel());
    EXPECT_EQ(g->fMultiGraphMode(), 0);
    EXPECT_EQ(g->fSpacingInMultiGraph(), 18);
    EXPECT_EQ(g->fBarArrangement(), 0);
    EXPECT_EQ(g->fAxisLabelDateFormat(), 2);
    EXPECT_FALSE(g->fGraphPath().has_value());
    EXPECT_TRUE(g->fAxisLabelDicContainer().isEmpty());
    EXPECT_NE(g->fTextBuff(), nullptr);
}

struct GroupCase {
    const char* name;
    QVariantMap keys;
    // Checks on the decoded graph, for the application's and the preview's values.
    std::function<void(const PLGraphObject&, bool preview)> check;
};

TEST(PLGraphArchive, FallbackGroupsReadTheirKeysOnlyWithTheirFirstKey)
{
    const TableDefaults prefs({ { PLUseOnlyFirstSegmentDataLabelKey, 0 }, { PLAxisLabelDateFormatKey, 3 } });
    const GroupCase cases[] = {
        { "without sSetBackY2", { { "sGridPattern", 2 }, { "sBarWidthCoeff", 1.5 } },
            [](const PLGraphObject& g, bool) {
                EXPECT_TRUE(g.fSetBackY2());
                EXPECT_EQ(g.fGridPattern(), 0);
                EXPECT_EQ(g.fBarWidthCoeff(), 2.0);
            } },
        { "with sSetBackY2", { { "sSetBackY2", false }, { "sGridPattern", 2 }, { "sBarWidthCoeff", 1.5 } },
            [](const PLGraphObject& g, bool) {
                EXPECT_FALSE(g.fSetBackY2());
                EXPECT_EQ(g.fGridPattern(), 2);
                EXPECT_EQ(g.fBarWidthCoeff(), 1.5);
            } },
        { "without sPlotBarLabel", { { "sBrokenGrid", true } },
            [](const PLGraphObject& g, bool) { EXPECT_FALSE(g.fBrokenGrid()); } },
        { "with sPlotBarLabel", { { "sPlotBarLabel", true }, { "sBrokenGrid", true } },
            [](const PLGraphObject& g, bool) {
                EXPECT_TRUE(g.fPlotBarLabel());
                EXPECT_TRUE(g.fBrokenGrid());
            } },
        { "older legend key",
            { { "sShowRegend", true }, { "sUseOnlyFirstSegDataLabel", false }, { "sMultiGraphMode", 2 },
                { "sSpacingInMultiGraph", 40 } },
            [](const PLGraphObject& g, bool preview) {
                EXPECT_EQ(g.fShowRegendDataLabel(), 1);
                EXPECT_EQ(g.fMultiGraphMode(), 0);
                EXPECT_EQ(g.fSpacingInMultiGraph(), 18);
                EXPECT_EQ(g.fUseOnlyFirstSegDataLabel(), preview);
            } },
        { "older legend key off", { { "sShowRegend", false } },
            [](const PLGraphObject& g, bool) { EXPECT_EQ(g.fShowRegendDataLabel(), 0); } },
        { "with sShowRegendDataLabel",
            { { "sShowRegend", true }, { "sShowRegendDataLabel", 2 }, { "sUseOnlyFirstSegDataLabel", true },
                { "sMultiGraphMode", 2 }, { "sSpacingInMultiGraph", 40 } },
            [](const PLGraphObject& g, bool) {
                EXPECT_EQ(g.fShowRegendDataLabel(), 2);
                EXPECT_TRUE(g.fUseOnlyFirstSegDataLabel());
                EXPECT_EQ(g.fMultiGraphMode(), 2);
                EXPECT_EQ(g.fSpacingInMultiGraph(), 40);
            } },
        { "without sBarArrangement", { { "sYMaxOffsetRate", 10 }, { "sY2MinOffsetRate", 20 } },
            [](const PLGraphObject& g, bool) {
                EXPECT_EQ(g.fBarArrangement(), 0);
                EXPECT_EQ(g.fYMaxOffsetRate(), 0);
                EXPECT_EQ(g.fY2MinOffsetRate(), 0);
            } },
        { "with sBarArrangement",
            { { "sBarArrangement", 1 }, { "sYMaxOffsetRate", 10 }, { "sY2MinOffsetRate", 20 } },
            [](const PLGraphObject& g, bool) {
                EXPECT_EQ(g.fBarArrangement(), 1);
                EXPECT_EQ(g.fYMaxOffsetRate(), 10);
                EXPECT_EQ(g.fY2MinOffsetRate(), 20);
            } },
        { "without sAxisLabelDateFormat", {},
            [](const PLGraphObject& g, bool preview) {
                EXPECT_EQ(g.fAxisLabelDateFormat(), preview ? 0 : 3);
            } },
        { "with sAxisLabelDateFormat", { { "sAxisLabelDateFormat", 1 } },
            [](const PLGraphObject& g, bool) { EXPECT_EQ(g.fAxisLabelDateFormat(), 1); } },
        { "zero line and point texts present", { { "sDrawZeroLine", false }, { "sShowPTextAs", 2 } },
            [](const PLGraphObject& g, bool) {
                EXPECT_FALSE(g.fDrawZeroLine());
                EXPECT_EQ(g.fShowPTextAs(), 2);
            } },
    };
    for (const GroupCase& c : cases) {
        for (const bool preview : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (preview ? " (preview)" : " (application)"));
            const auto g = decodeOlder(c.keys, preview ? PLGraphDefaults::preview() : prefs);
            ASSERT_NE(g, nullptr);
            c.check(*g, preview);
        }
    }
}

TEST(PLGraphArchive, DamagedValuesStayInBounds)
{
    const auto g
        = decodeOlder({ { "sTopPBlock", "not a series" }, { "sXdiv", qint64(1) << 40 }, { "sYdiv", -5 },
                          { "sAxisLabelDicContainer", QVariantList { 3, QVariantMap { { "k", 1 } } } },
                          { "sGraphPath", 12 } },
            PLGraphDefaults::preview());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->numOfPBlocks(), 0);
    EXPECT_EQ(g->fDivOfAxis(PLAxis::kX), 100);
    EXPECT_EQ(g->fDivOfAxis(PLAxis::kY), 0);
    EXPECT_EQ(g->fAxisLabelDicContainer().size(), 1);
    EXPECT_FALSE(g->fGraphPath().has_value());
}

TEST(PLGraphArchive, RegisteredDecoderUsesItsDefaults)
{
    PLGraphObject::registerDecoder(PLGraphDefaults::preview());
    const QByteArray data
        = platform::KeyedArchiver::archivedDataWithRootObject(std::make_shared<OlderGraph>(QVariantMap {}));
    const auto g
        = std::dynamic_pointer_cast<PLGraphObject>(platform::KeyedUnarchiver::unarchiveObjectWithData(data));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->fUseOnlyFirstSegDataLabel());
}

// --- Version conversions ----------------------------------------------------------------

TEST(PLGraphObject, FlippedCoordinatesKeepThePlotInsideTheFrame)
{
    auto g = newGraph(PLGraphDefaults::preview());
    g->setFObjectRect(platform::Rect(10, 100, 300, 50));
    g->setFY0(120);
    g->setFYspan(20);
    g->convertObjectsToV1_3ones(FixedDrawArea(platform::Size(600, 500)));
    EXPECT_EQ(g->fObjectRect(), platform::Rect(10, 350, 300, 50));
    // The plot stood 10 points above the frame's bottom edge; flipped, 10 below its top.
    EXPECT_EQ(g->fY0(), 360);
    EXPECT_EQ(g->fX0(), kFrame.x());
}

TEST(PLGraphObject, LaterConversions)
{
    const FixedDrawArea doc(platform::Size(600, 500));
    for (const qint64 type : { 0, 7, 8, 9, 10 }) {
        auto g = newGraph(PLGraphDefaults::preview());
        g->setFNumLType(type, PLAxis::kX);
        g->setFBarWidthCoeff(3.0);
        g->convertObjectsToV1_8ones(doc);
        EXPECT_EQ(g->fBarWidthCoeff(), type == 8 || type == 10 ? 1.5 : 2.0) << type;
    }

    auto g = newGraph(PLGraphDefaults::preview());
    auto b = series("A");
    b->setFRegCoeffArray(QVariantList { QStringLiteral("1.5"), QStringLiteral("0.25") });
    g->setPBlocks({ series("B"), b });
    g->convertObjectsToV1_7ones(doc);
    EXPECT_EQ(b->fRegCoeffArray(), (QVariantList { 1.5, 0.25 }));
}

} // namespace

// The keyed archive of a series and of a graph's series list: the full round trip, keys
// that older documents lack, the version-1.7 conversion, and damaged archives (counts
// that disagree, entries of the wrong kind, chains that loop or run very long).
#include "graph/series/PLPBlock.h"

#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/drawing/DrawingContext.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kTop = QStringLiteral("sTopPBlock");

// An archived object of the series' class whose keys a test writes itself.
class RawSeries : public platform::Codable {
public:
    explicit RawSeries(std::function<void(platform::KeyedArchiver&)> body)
        : body_(std::move(body))
    {
    }
    QString className() const override { return PLPBlock::kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override { body_(coder); }

private:
    std::function<void(platform::KeyedArchiver&)> body_;
};

class OtherClass : public platform::Codable {
public:
    QString className() const override { return QStringLiteral("PLSomethingElse"); }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override { coder.encodeInt64(1, "sFileNo"); }
};

QByteArray archiveTop(const std::function<void(platform::KeyedArchiver&)>& body)
{
    // Programs register the drawing values at start-up; paths inside arrays need them.
    platform::registerDrawingValueCodecs();
    platform::KeyedArchiver coder;
    body(coder);
    return coder.encodedData();
}

std::vector<std::shared_ptr<PLPBlock>> decodeList(const QByteArray& data)
{
    platform::KeyedUnarchiver coder(data);
    EXPECT_TRUE(coder.isValid()) << coder.errorString().toStdString();
    return PLPBlock::decodeChain(coder, kTop);
}

std::shared_ptr<PLPBlock> decodeOne(const std::function<void(platform::KeyedArchiver&)>& keys)
{
    auto raw = std::make_shared<RawSeries>(keys);
    const auto list = decodeList(archiveTop([&](platform::KeyedArchiver& c) { c.encodeObject(raw, kTop); }));
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? nullptr : list.front();
}

platform::BezierPath pathAt(double x)
{
    platform::BezierPath p = platform::BezierPath::pathWithOvalInRect(platform::Rect(x, 2, 6, 6));
    p.setLineWidth(1.6);
    p.setLineDash(std::vector<double> { 4, 4 }, 1.0);
    return p;
}

std::shared_ptr<PLPBlock> fullSeries(qint64 seed)
{
    auto b = PLPBlock::initWithXyDataCapacity(3);
    b->setFFileNo(seed);
    b->setFFilePath(QStringLiteral("/data/run %1.txt").arg(seed));
    b->setFIdentification(QStringLiteral("id-%1").arg(seed));
    b->setFRevisedCount(7 + seed);
    b->setFCurveNo(2 * seed);
    b->setFCurveName(QStringLiteral("Curve \u00e9 %1").arg(seed));
    b->setFSubsidiaryNo(1);
    b->setFFlg(true);
    b->setFIsAscendingOrderX(true);
    b->setFPlaneAppearance(seed % 2 == 1);
    b->setFSymbol(seed % 2 ? 8 : -2);
    b->setFLine(-6);
    b->setFSymbolSize(-1);
    b->setFNSample(3);
    b->setFColorSymbol(26);
    b->setFColorLine(15);
    b->setFKindRegress(13);
    b->setFIsDrawRegress(true);
    b->setFRegCoeffArray(QVector<double> { 1.5, -2.25, 0.125, 0.99 });
    b->setFYScaleType(1);
    b->setFXyDataArray({ { 1, 2 }, { 3.5, -4 }, { 1e300, 5e-300 } });
    b->setFDistinction(2);
    b->setFPTextArray(QStringList { "a", "", "c\u4e2d" });
    b->setFErrorBarsType(3);
    b->setFColorErrorBars(4);
    b->setFEBarsDataArray(QVector<platform::Point> { { 3, 1 }, { -3, -5 }, { 0, 0 } });
    PLPointTextEntry entry;
    entry.positionX = 10;
    entry.positionY = 20;
    entry.labelAttString = platform::AttributedString(QStringLiteral("p1"),
        platform::Font(QStringLiteral("Times-Bold"), 9), platform::Color::calibratedRGB(1, 0, 0));
    entry.labelAscent = 7.5;
    entry.labelStrWidth = 11;
    entry.labelXOffset = 5.0;
    entry.labelYOffset = 8.25;
    b->setFSymbolArray({ pathAt(0), entry, pathAt(10) });
    b->setFLinePath(pathAt(20));
    b->setFEBarsPathArray({ pathAt(30), platform::BezierPath() });
    return b;
}

void expectSameSeries(const PLPBlock& a, const PLPBlock& b)
{
    EXPECT_EQ(a.fFileNo(), b.fFileNo());
    EXPECT_EQ(a.fFilePath(), b.fFilePath());
    EXPECT_EQ(a.fIdentification(), b.fIdentification());
    EXPECT_EQ(a.fRevisedCount(), b.fRevisedCount());
    EXPECT_EQ(a.fCurveNo(), b.fCurveNo());
    EXPECT_EQ(a.fCurveName(), b.fCurveName());
    EXPECT_EQ(a.fSubsidiaryNo(), b.fSubsidiaryNo());
    EXPECT_EQ(a.fFlg(), b.fFlg());
    EXPECT_EQ(a.fIsAscendingOrderX(), b.fIsAscendingOrderX());
    EXPECT_EQ(a.fPlaneAppearance(), b.fPlaneAppearance());
    EXPECT_EQ(a.fSymbol(), b.fSymbol());
    EXPECT_EQ(a.fLine(), b.fLine());
    EXPECT_EQ(a.fSymbolSize(), b.fSymbolSize());
    EXPECT_EQ(a.fNSample(), b.fNSample());
    EXPECT_EQ(a.fColorSymbol(), b.fColorSymbol());
    EXPECT_EQ(a.fColorLine(), b.fColorLine());
    EXPECT_EQ(a.fKindRegress(), b.fKindRegress());
    EXPECT_EQ(a.fIsDrawRegress(), b.fIsDrawRegress());
    EXPECT_EQ(a.regCoeffValues(), b.regCoeffValues());
    EXPECT_EQ(a.fYScaleType(), b.fYScaleType());
    EXPECT_EQ(a.fXyDataArray(), b.fXyDataArray());
    EXPECT_EQ(a.fDistinction(), b.fDistinction());
    EXPECT_EQ(a.fPTextArray(), b.fPTextArray());
    EXPECT_EQ(a.fErrorBarsType(), b.fErrorBarsType());
    EXPECT_EQ(a.fColorErrorBars(), b.fColorErrorBars());
    EXPECT_EQ(a.fEBarsDataArray(), b.fEBarsDataArray());
    EXPECT_TRUE(a.fSymbolArray() == b.fSymbolArray());
    EXPECT_TRUE(a.fLinePath() == b.fLinePath());
    EXPECT_TRUE(a.fEBarsPathArray() == b.fEBarsPathArray());
}

} // namespace

TEST(PLPBlockArchive, ListRoundTripKeepsEveryFieldAndTheOrder)
{
    std::vector<std::shared_ptr<PLPBlock>> list { fullSeries(0), fullSeries(1), fullSeries(2) };
    const QByteArray data
        = archiveTop([&](platform::KeyedArchiver& c) { PLPBlock::encodeChain(c, list, kTop); });
    const auto decoded = decodeList(data);
    ASSERT_EQ(decoded.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        expectSameSeries(*decoded[i], *list[i]);
        EXPECT_NE(decoded[i]->fTextBuff(), nullptr);
    }
    // Written again, the decoded list makes the same archive.
    EXPECT_EQ(archiveTop([&](platform::KeyedArchiver& c) { PLPBlock::encodeChain(c, decoded, kTop); }), data);
}

TEST(PLPBlockArchive, EmptyListAndLoneSeries)
{
    EXPECT_TRUE(decodeList(archiveTop([](platform::KeyedArchiver& c) {
        PLPBlock::encodeChain(c, {}, kTop);
    })).empty());
    EXPECT_TRUE(decodeList(archiveTop([](platform::KeyedArchiver&) {})).empty());

    // One series on its own (the pasteboard): the class decoder reads it.
    PLPBlock::registerDecoder();
    const auto series = fullSeries(1);
    const auto object = platform::KeyedUnarchiver::unarchiveObjectWithData(
        platform::KeyedArchiver::archivedDataWithRootObject(series));
    const auto decoded = std::dynamic_pointer_cast<PLPBlock>(object);
    ASSERT_NE(decoded, nullptr);
    expectSameSeries(*decoded, *series);
}

TEST(PLPBlockArchive, ChainsLongerThanTheArchiveNestingBound)
{
    const std::size_t n = std::size_t(platform::archive::MaxObjectDepth) * 4;
    std::vector<std::shared_ptr<PLPBlock>> list;
    for (std::size_t i = 0; i < n; ++i) {
        auto b = PLPBlock::initWithXyDataCapacity(1);
        b->setFCurveNo(qint64(i));
        list.push_back(b);
    }
    const auto decoded
        = decodeList(archiveTop([&](platform::KeyedArchiver& c) { PLPBlock::encodeChain(c, list, kTop); }));
    ASSERT_EQ(decoded.size(), n);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(decoded[i]->fCurveNo(), qint64(i));
}

TEST(PLPBlockArchive, DamagedChainsEndCleanly)
{
    auto series = [](qint64 curve, std::function<std::shared_ptr<const platform::Codable>()> next) {
        return std::make_shared<RawSeries>([curve, next](platform::KeyedArchiver& c) {
            c.encodeObject(next ? next() : nullptr, "sNextPBlock");
            c.encodeInt64(curve, "sCurveNo");
        });
    };
    // A -> B -> A, and A -> A.
    std::shared_ptr<RawSeries> a, b;
    b = series(2, [&a] { return a; });
    a = series(1, [&b] { return b; });
    auto loop = decodeList(archiveTop([&](platform::KeyedArchiver& c) { c.encodeObject(a, kTop); }));
    ASSERT_EQ(loop.size(), 2u);
    EXPECT_EQ(loop[0]->fCurveNo(), 1);
    EXPECT_EQ(loop[1]->fCurveNo(), 2);

    std::shared_ptr<RawSeries> self;
    self = series(5, [&self] { return self; });
    EXPECT_EQ(
        decodeList(archiveTop([&](platform::KeyedArchiver& c) { c.encodeObject(self, kTop); })).size(), 1u);

    // The successor is of another class: the list ends there.
    auto stranger = series(3, [] { return std::make_shared<OtherClass>(); });
    EXPECT_EQ(
        decodeList(archiveTop([&](platform::KeyedArchiver& c) { c.encodeObject(stranger, kTop); })).size(),
        1u);

    // The first entry is of another class, or not an object at all.
    EXPECT_TRUE(decodeList(archiveTop([](platform::KeyedArchiver& c) {
        c.encodeObject(std::make_shared<OtherClass>(), kTop);
    })).empty());
    EXPECT_TRUE(decodeList(archiveTop([](platform::KeyedArchiver& c) { c.encodeInt64(4, kTop); })).empty());

    // A long chain written by another program, without the decoding order: the archive
    // bounds the nesting, and the list ends where it stopped.
    std::vector<std::shared_ptr<RawSeries>> chain(std::size_t(platform::archive::MaxObjectDepth) + 40);
    for (std::size_t i = chain.size(); i-- > 0;) {
        auto next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
        chain[i] = series(qint64(i), [next] { return next; });
    }
    const QByteArray deep = archiveTop([&](platform::KeyedArchiver& c) { c.encodeObject(chain[0], kTop); });
    const auto cut = decodeList(deep);
    EXPECT_GE(cut.size(), 1u);
    EXPECT_LE(cut.size(), chain.size());
    for (std::size_t i = 0; i < cut.size(); ++i)
        EXPECT_EQ(cut[i]->fCurveNo(), qint64(i));
}

TEST(PLPBlockArchive, KeysOlderDocumentsLack)
{
    // Without "sDistinction" the texts are not read; without "sErrorBarsType" neither the
    // colour nor the pairs are; without "sSubsidiaryNo", "fPlaneAppearance" and
    // "sEBarsPathArray" their defaults hold.
    const auto old = decodeOne([](platform::KeyedArchiver& c) {
        c.encodeInt64(9, "sSymbol");
        c.encodeArray({ "t1", "t2" }, "sPTextArray");
        c.encodeInt64(5, "sColorErrorBars");
        c.encodeArray({ 1.0, 2.0 }, "sEBarsArray");
    });
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->fSymbol(), 9);
    EXPECT_EQ(old->fDistinction(), 0);
    EXPECT_FALSE(old->fPTextArray().has_value());
    EXPECT_EQ(old->fErrorBarsType(), 0);
    EXPECT_EQ(old->fColorErrorBars(), 0);
    EXPECT_FALSE(old->fEBarsDataArray().has_value());
    EXPECT_EQ(old->fSubsidiaryNo(), 0);
    EXPECT_FALSE(old->fPlaneAppearance());
    EXPECT_TRUE(old->fEBarsPathArray().empty());
    EXPECT_TRUE(old->fSymbolArray().empty());
    EXPECT_TRUE(old->fLinePath().isEmpty());
    EXPECT_TRUE(old->fRegCoeffArray().isEmpty());
    EXPECT_TRUE(old->fFilePath().isNull());
    EXPECT_NE(old->fTextBuff(), nullptr);

    // With the gates present the gated keys are read.
    const auto gated = decodeOne([](platform::KeyedArchiver& c) {
        c.encodeInt64(2, "sDistinction");
        c.encodeArray({ "t1", "t2" }, "sPTextArray");
        c.encodeInt64(1, "sErrorBarsType");
        c.encodeInt64(5, "sColorErrorBars");
        c.encodeArray({ 1.0, 2.0, 3.0 }, "sEBarsArray");
        c.encodeInt64(3, "sSubsidiaryNo");
        c.encodeBool(true, "fPlaneAppearance");
    });
    ASSERT_NE(gated, nullptr);
    EXPECT_EQ(gated->fPTextArray(), QStringList({ "t1", "t2" }));
    EXPECT_EQ(gated->fErrorBarsType(), 1);
    EXPECT_EQ(gated->fColorErrorBars(), 5);
    // A trailing odd number is ignored.
    EXPECT_EQ(gated->fEBarsDataArray(), QVector<platform::Point>({ { 1.0, 2.0 } }));
    EXPECT_EQ(gated->fSubsidiaryNo(), 3);
    EXPECT_TRUE(gated->fPlaneAppearance());
}

TEST(PLPBlockArchive, CountsAndKindsThatDisagreeAreRepaired)
{
    const auto b = decodeOne([](platform::KeyedArchiver& c) {
        c.encodeInt64(-2, "sSymbol");
        c.encodeInt64(1000000, "sNSample");
        // Three numbers and a text: one point, the rest is not read.
        c.encodeArray({ 1.0, 2.0, 3.0, "4", 5.0, 6.0 }, "sXyDataArray");
        c.encodeInt64(2, "sDistinction");
        c.encodeArray({ "first", 42, QVariant() }, "sPTextArray");
        c.encodeInt64(1, "sErrorBarsType");
        c.encodeVariant(QStringLiteral("not an array"), "sEBarsArray");
        c.encodeArray({ 7, "text", QVariant::fromValue(pathAt(0)), QVariantMap { { "sSCTPosition_x", 1.0 } },
                          QVariantMap { { "sSCTPosition_x", 1.0 }, { "sSCTPosition_y", 2.0 },
                              { "sSCTLabelAttString",
                                  QVariant::fromValue(platform::AttributedString("x", platform::Font())) },
                              { "sSCTLabelAscent", "tall" } } },
            "sSymbolArray");
        c.encodeVariant(QVariantList { 1.0 }, "sLinePath");
        c.encodeArray({ QVariant::fromValue(pathAt(1)), 3.0 }, "sEBarsPathArray");
    });
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->fXyDataArray(), QVector<platform::Point>({ { 1.0, 2.0 } }));
    EXPECT_EQ(b->fNSample(), 1);
    EXPECT_EQ(b->fPTextArray(), QStringList({ "first", "", "" }));
    EXPECT_FALSE(b->fEBarsDataArray().has_value());
    // The readers of points, pairs and texts stay inside the arrays.
    EXPECT_EQ(b->xyDataAtIndex(0), platform::Point(1.0, 2.0));
    EXPECT_EQ(b->xyDataAtIndex(1), platform::Point());
    EXPECT_EQ(b->xyDataAtIndex(-1), platform::Point());
    EXPECT_EQ(b->eBarsDataAtIndex(0), platform::Point());
    EXPECT_EQ(b->pTextAtIndex(0), "first");
    EXPECT_EQ(b->pTextAtIndex(3), QString());
    // Only the path and the complete text entry survive, in order; a text entry missing
    // its ascent reads it as 0.
    ASSERT_EQ(b->fSymbolArray().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<platform::BezierPath>(b->fSymbolArray()[0]));
    const auto entry = std::get<PLPointTextEntry>(b->fSymbolArray()[1]);
    EXPECT_EQ(entry.positionY, 2.0);
    EXPECT_EQ(entry.labelAscent, 0.0);
    EXPECT_FALSE(entry.labelXOffset.has_value());
    EXPECT_TRUE(b->fLinePath().isEmpty());
    EXPECT_EQ(b->fEBarsPathArray().size(), 1u);

    // A negative point count reads as none.
    const auto negative = decodeOne([](platform::KeyedArchiver& c) {
        c.encodeInt64(-5, "sNSample");
        c.encodeArray({ 1.0, 2.0 }, "sXyDataArray");
    });
    EXPECT_EQ(negative->fNSample(), 0);
}

TEST(PLPBlockArchive, Version17ConversionStoresCoefficientsAsNumbers)
{
    // Older documents wrote the coefficients as texts; the archive keeps them as they
    // were until the document conversion turns them into numbers.
    const auto b = decodeOne([](platform::KeyedArchiver& c) {
        c.encodeArray({ "1.5", " -2e3", "abc", qint64(4), 0.25, true }, "sRegCoeffArray");
    });
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->fRegCoeffArray().size(), 6);
    EXPECT_EQ(b->fRegCoeffArray()[0].metaType().id(), QMetaType::QString);
    b->convertPBlockToV1_7one();
    const QVector<double> expected { 1.5, -2000.0, 0.0, 4.0, 0.25, 1.0 };
    ASSERT_EQ(b->fRegCoeffArray().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(b->fRegCoeffArray()[i].metaType().id(), QMetaType::Double) << i;
        EXPECT_EQ(b->fRegCoeffArray()[i].toDouble(), expected[i]) << i;
    }

    PLPBlock empty;
    empty.convertPBlockToV1_7one();
    EXPECT_TRUE(empty.fRegCoeffArray().isEmpty());
    EXPECT_EQ(PLPBlock::initWithXyDataCapacity(0)->regCoeffValues(), QVector<double>({ 0.0 }));
}

TEST(PLPBlockArchive, FlatPointArrays)
{
    struct Case {
        QVector<double> numbers;
        QVector<platform::Point> points;
    };
    const Case cases[] = {
        { {}, {} },
        { { 1 }, {} },
        { { 1, 2 }, { { 1, 2 } } },
        { { 1, 2, 3 }, { { 1, 2 } } },
        { { 1, 2, -3, 4.5 }, { { 1, 2 }, { -3, 4.5 } } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PLPBlock::pointArrayFromFloatArray(c.numbers), c.points) << c.numbers.size();
        if (c.numbers.size() % 2 == 0) {
            EXPECT_EQ(PLPBlock::floatArrayFromPointArray(c.points), c.numbers);
        }
    }
}

TEST(PLPBlockArchive, RandomlyDamagedArchivesDecodeAndDraw)
{
    // Flipped, cut and repeated bytes of a real archive: whatever decodes must also draw.
    std::vector<std::shared_ptr<PLPBlock>> list { fullSeries(0), fullSeries(1), fullSeries(2) };
    const QByteArray data
        = archiveTop([&](platform::KeyedArchiver& c) { PLPBlock::encodeChain(c, list, kTop); });
    QRandomGenerator random(1234);
    QImage image = platform::DrawingContext::makeImage(platform::Size(50, 50));
    QPainter painter(&image);
    platform::DrawingContext context(painter, false);
    int decodedSome = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = data;
        const int edits = 1 + int(random.bounded(4));
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = qsizetype(random.bounded(quint32(damaged.size())));
            switch (random.bounded(3)) {
            case 0:
                damaged[at] = char(random.bounded(256));
                break;
            case 1:
                damaged.truncate(std::max<qsizetype>(at, 1));
                break;
            default:
                damaged.insert(at, damaged.mid(at, 16));
                break;
            }
        }
        platform::KeyedUnarchiver coder(damaged);
        const auto decoded = PLPBlock::decodeChain(coder, kTop);
        decodedSome += !decoded.empty();
        for (const auto& b : decoded) {
            ASSERT_LE(b->fNSample(), b->fXyDataArray().size());
            b->drawPBlockDataForBarInRect(
                context, platform::Rect(0, 0, 50, 50), platform::Color::whiteColor());
            b->drawPBlockDataInRect(context, platform::Rect(0, 0, 50, 50), platform::Rect(0, 0, 50, 50),
                platform::Color::whiteColor(), true);
            b->convertPBlockToV1_7one();
        }
    }
    EXPECT_GT(decodedSome, 0);
}

namespace {
// A series whose symbols and error bars are all paths of one stroke state each, as a
// plotted series holds them.
std::shared_ptr<PLPBlock> plottedSeries()
{
    auto b = PLPBlock::initWithXyDataCapacity(40);
    QVector<platform::Point> points;
    std::vector<PLSymbolElement> symbols;
    std::vector<platform::BezierPath> bars;
    for (int i = 0; i < 40; ++i) {
        const double x = 0.3 * i + 0.1, y = 2.0 / (i + 1);
        points.append({ x, y });
        symbols.emplace_back(pathAt(x));
        platform::BezierPath bar;
        bar.moveTo({ x, y - 0.5 * i });
        bar.lineTo({ x, y + 0.25 * i });
        bar.setLineWidth(0.5);
        bars.push_back(bar);
    }
    b->setFXyDataArray(points);
    b->setFNSample(40);
    b->setFErrorBarsType(1);
    b->setFEBarsDataArray(points);
    b->setFSymbolArray(std::move(symbols));
    b->setFEBarsPathArray(std::move(bars));
    return b;
}
} // namespace

TEST(PLPBlockArchive, PerPointGeometryReadsInTheOldAndTheCompactForm)
{
    const auto series = plottedSeries();
    // The form documents had before the compact one: every number and path on its own.
    const auto old = decodeOne([&](platform::KeyedArchiver& c) {
        QVariantList xy;
        for (double d : PLPBlock::floatArrayFromPointArray(series->fXyDataArray()))
            xy.append(d);
        QVariantList symbols, bars;
        for (const PLSymbolElement& s : series->fSymbolArray())
            symbols.append(QVariant::fromValue(std::get<platform::BezierPath>(s)));
        for (const platform::BezierPath& p : series->fEBarsPathArray())
            bars.append(QVariant::fromValue(p));
        QVariantList pairs;
        for (double d : PLPBlock::floatArrayFromPointArray(*series->fEBarsDataArray()))
            pairs.append(d);
        c.encodeInt64(40, "sNSample");
        c.encodeArray(series->fRegCoeffArray(), "sRegCoeffArray");
        c.encodeArray(xy, "sXyDataArray");
        c.encodeInt64(1, "sErrorBarsType");
        c.encodeVariant(pairs, "sEBarsArray");
        c.encodeArray(symbols, "sSymbolArray");
        c.encodeArray(bars, "sEBarsPathArray");
    });
    ASSERT_TRUE(old);
    expectSameSeries(*old, *series);

    const std::vector<std::shared_ptr<PLPBlock>> list { series };
    const QByteArray compact
        = archiveTop([&](platform::KeyedArchiver& c) { PLPBlock::encodeChain(c, list, kTop); });
    const auto decoded = decodeList(compact);
    ASSERT_EQ(decoded.size(), 1u);
    expectSameSeries(*decoded.front(), *series);
    for (const char* key : { "sSymbolArray", "sEBarsPathArray", "sXyDataArray" })
        EXPECT_FALSE(compact.contains(key)) << key;
    EXPECT_TRUE(compact.contains("sSymbolPaths"));
    EXPECT_TRUE(compact.contains("sEBarsPaths"));
}

// A series' symbols and long lines in a PDF page that takes series: for every symbol code
// and for solid and dashed lines, the page shows what Qt's own drawing of the same series
// shows, and the file is smaller. In images, a series' symbols drawn together look as
// they look painted one by one.
#include "graph/series/PLPBlock.h"

#include "platform/drawing/DrawingContext.h"
#include "graph/render/PLColorTable.h"
#include "platform/drawing/pdf/PdfPageWriter.h"
#include "TestSupport.h"

#include <QPainter>
#include <QPdfWriter>
#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const platform::Size kPage(320, 200);
const platform::Rect kPlot(20, 20, 280, 160);
const platform::Rect kFrame(0, 0, 320, 200);
const platform::Color kBack = platform::Color::calibratedRGB(1.0, 1.0, 0.8);

std::shared_ptr<PLPBlock> symbolSeries(qint64 code, int first = 0, int count = 60)
{
    auto s = PLPBlock::initWithXyDataCapacity(count);
    s->setFSymbol(code);
    s->setFSymbolSize(1);
    s->setFColorSymbol(3);
    quint32 glyph = 0;
    platform::Point offset;
    platform::Font font;
    const platform::Rect r = s->fPointRectOfSymbol(code, glyph, offset, font);
    std::vector<PLSymbolElement> paths;
    // Crowded and partly beyond the plot's top, where the clip cuts them.
    for (int i = first; i < first + count; ++i) {
        platform::BezierPath p;
        const platform::Point at { 30.0 + 4.5 * i, 100.0 + 90.0 * std::sin(i * 0.21) };
        s->createFPointOnPath(p, at, code, r, glyph, offset, font, kPlot, false);
        paths.emplace_back(p);
    }
    s->setFSymbolArray(paths);
    return s;
}

std::shared_ptr<PLPBlock> lineSeries(qint64 code)
{
    auto s = PLPBlock::initWithXyDataCapacity(3000);
    s->setFLine(code);
    s->setFColorLine(5);
    platform::BezierPath path;
    platform::Point last { 20, 100 };
    path.moveTo(last);
    for (int i = 1; i < 3000; ++i) {
        const platform::Point p { 20.0 + 280.0 * i / 3000.0,
            100.0 + 70.0 * std::exp(-i / 1500.0) * std::sin(i * 0.02) };
        s->createFLineOnPath(path, last, p, code, kPlot, false);
        last = p;
    }
    s->setFLinePath(path);
    return s;
}

QByteArray pdfOf(const PLPBlock& series, platform::PdfPageWriter::Series kind)
{
    platform::PdfPageWriter page(kPage, kind);
    {
        QPainter painter(&page.writer());
        platform::DrawingContext ctx(painter, false);
        ctx.setFillColor(kBack);
        ctx.fillRect(kFrame);
        series.drawPBlockDataInRect(ctx, kPlot, kFrame, kBack, false);
    }
    return page.finish();
}

QImage rasterOf(const QByteArray& pdf)
{
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc)
        return {};
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    const std::unique_ptr<Poppler::Page> page = doc->page(0);
    return page ? page->renderToImage(144, 144).convertToFormat(QImage::Format_RGB32) : QImage();
}

// Pixels that differ by more than a quarter of the range in a channel, and pixels inked
// in either picture (not the background).
std::pair<int, int> differingAndInked(const QImage& a, const QImage& b)
{
    const QRgb back = kBack.toQColor().rgb();
    int differing = 0, inked = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
            inked += (u & 0xffffff) != (back & 0xffffff) || (v & 0xffffff) != (back & 0xffffff);
            differing += std::abs(qRed(u) - qRed(v)) > 64 || std::abs(qGreen(u) - qGreen(v)) > 64
                || std::abs(qBlue(u) - qBlue(v)) > 64;
        }
    }
    return { differing, inked };
}

void expectSamePicture(const PLPBlock& series, const QString& name)
{
    const QByteArray plain = pdfOf(series, platform::PdfPageWriter::Series::Plain);
    const QByteArray own = pdfOf(series, platform::PdfPageWriter::Series::Compact);
    const QImage a = rasterOf(plain);
    const QImage b = rasterOf(own);
    ASSERT_FALSE(a.isNull()) << name.toStdString();
    ASSERT_FALSE(b.isNull()) << name.toStdString();
    ASSERT_EQ(a.size(), b.size());
    a.save(testsupport::outputPath(name + QStringLiteral("-qt.png")));
    b.save(testsupport::outputPath(name + QStringLiteral("-own.png")));
    const auto [differing, inked] = differingAndInked(a, b);
    EXPECT_GT(inked, 500) << name.toStdString();
    // Edges may differ by a pixel (marks sit on a sixteenth of a point, dashes may end a
    // hair apart); a wrong colour, shape or place differs in most inked pixels.
    EXPECT_LE(differing, inked * 3 / 100) << name.toStdString() << ": " << differing << " of " << inked;
    EXPECT_LT(own.size(), plain.size()) << name.toStdString();
}

QImage imageOf(const std::vector<std::shared_ptr<PLPBlock>>& list)
{
    QImage image = platform::DrawingContext::makeImage(kPage, 2.0, Qt::white);
    QPainter painter(&image);
    painter.scale(2.0, 2.0);
    platform::DrawingContext ctx(painter, false);
    ctx.setShouldAntialias(true);
    ctx.setFillColor(kBack);
    ctx.fillRect(kFrame);
    for (const auto& series : list)
        series->drawPBlockDataInRect(ctx, kPlot, kFrame, kBack, false);
    return image;
}

} // namespace

TEST(PLPBlockPdfSeries, EverySymbolCodeLooksAsQtDrawsIt)
{
    for (qint64 code = 1; code <= 23; ++code)
        expectSamePicture(*symbolSeries(code), QStringLiteral("pdf-series-symbol-%1").arg(code));
}

TEST(PLPBlockPdfSeries, LongSolidAndDashedLinesLookAsQtDrawsThem)
{
    for (qint64 code : { 1, 2, 3, 9 })
        expectSamePicture(*lineSeries(code), QStringLiteral("pdf-series-line-%1").arg(code));
}

TEST(PLPBlockPdfSeries, EverySymbolCodeLooksTheSameInImages)
{
    for (qint64 code = 1; code <= 23; ++code) {
        // Sixty marks in one series are copies of one painted mark; one series a mark
        // paints each by itself.
        const QImage together = imageOf({ symbolSeries(code) });
        std::vector<std::shared_ptr<PLPBlock>> single;
        for (int i = 0; i < 60; ++i)
            single.push_back(symbolSeries(code, i, 1));
        const QImage apart = imageOf(single);
        const auto [differing, inked] = differingAndInked(together, apart);
        EXPECT_GT(inked, 500) << code;
        EXPECT_LE(differing, inked / 100) << code << ": " << differing << " of " << inked;
    }
}

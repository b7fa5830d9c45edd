// DrawingContext over QPainter.
#include "platform/drawing/DrawingContext.h"

#include "platform/drawing/pdf/PdfPageWriter.h"
#include "platform/drawing/pdf/PdfSeriesContent.h"
#include "platform/drawing/raster/RasterMarks.h"
#include "platform/runtime/Progress.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {
// Line segments stroked at a time into an image; measured fastest between 500 and 2000.
constexpr int kStrokePiece = 1000;
// Paths of this many elements, and runs of this many marks, go to a PDF page as our own
// content; below that, what Qt writes is small and the placeholder would cost more.
constexpr int kLongPath = 256;
constexpr std::size_t kManyMarks = 16;
// A printer's engine takes about 40 microseconds a mark, so this polls every 10 ms or so.
constexpr std::size_t kMarksBetweenPolls = 256;
} // namespace

namespace {
// 72 dots per inch, as QImage stores it.
constexpr int kDotsPerMeter72 = 2835;
} // namespace

DrawingContext::DrawingContext(QPainter& painter, bool drawingToScreen)
    : painter_(painter)
    , toScreen_(drawingToScreen)
{
}

DrawingContext::~DrawingContext()
{
    while (!stack_.empty())
        restoreGraphicsState();
}

void DrawingContext::saveGraphicsState()
{
    stack_.push_back(state_);
    painter_.save();
}

void DrawingContext::restoreGraphicsState()
{
    if (stack_.empty())
        return;
    state_ = stack_.back();
    stack_.pop_back();
    painter_.restore();
}

void DrawingContext::concat(const AffineTransform& t)
{
    painter_.setWorldTransform(t.toQTransform(), true);
}

AffineTransform DrawingContext::currentTransform() const
{
    return AffineTransform(painter_.worldTransform());
}

void DrawingContext::clipToRect(const Rect& r)
{
    record(DrawingRecord::Kind::ClipRect, nullptr, &r, Color());
    painter_.setClipRect(r.standardized().toQRectF(), Qt::IntersectClip);
}

void DrawingContext::clipToPath(const BezierPath& path)
{
    record(DrawingRecord::Kind::ClipPath, &path, nullptr, Color());
    painter_.setClipPath(path.toQPainterPath(), Qt::IntersectClip);
}

void DrawingContext::setColor(const Color& c)
{
    state_.fill = c;
    state_.stroke = c;
}

void DrawingContext::setFillColor(const Color& c)
{
    state_.fill = c;
}

void DrawingContext::setStrokeColor(const Color& c)
{
    state_.stroke = c;
}

void DrawingContext::setShouldAntialias(bool on)
{
    painter_.setRenderHint(QPainter::Antialiasing, on);
}

void DrawingContext::strokePath(const BezierPath& path)
{
    record(DrawingRecord::Kind::StrokePath, &path, nullptr, state_.stroke);
    if (placeLongPath(path, MarkPaint::Kind::Stroke, state_.stroke))
        return;
    const QPen pen = path.pen(state_.stroke.toQColor(), painter_.paintEngine());
    // Only images are stroked in pieces: vector output keeps the path as the user made it.
    const QPaintEngine* engine = painter_.paintEngine();
    if (engine && engine->type() == QPaintEngine::Raster)
        strokeInPieces(painter_, path.toQPainterPath(), pen, kStrokePiece);
    else
        painter_.strokePath(path.toQPainterPath(), pen);
}

void DrawingContext::strokeInPieces(QPainter& painter, const QPainterPath& path, const QPen& pen, int piece)
{
    const int count = path.elementCount();
    const QTransform toDevice = painter.combinedTransform();
    const double deviceWidth = pen.widthF() * std::sqrt(std::abs(toDevice.determinant()));
    const bool roundEnds = pen.joinStyle() == Qt::RoundJoin && pen.capStyle() == Qt::RoundCap;
    const bool solid = pen.style() == Qt::SolidLine;
    if (count <= piece || piece < 1 || !solid || !(roundEnds || deviceWidth <= 2.0)) {
        painter.strokePath(path, pen);
        return;
    }
    // Curves are kept whole: a piece ends only between line segments.
    QPainterPath run;
    int segments = 0;
    QPointF last;
    QPoint lastDevice;
    const auto devicePosition = [&toDevice](const QPointF& p) {
        const QPointF d = toDevice.map(p) * 8.0;
        return QPoint(int(std::lround(d.x())), int(std::lround(d.y())));
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            run.moveTo(p);
            break;
        case QPainterPath::LineToElement: {
            const QPoint d = devicePosition(p);
            // A segment that ends where it starts on the device changes no pixel.
            if (run.elementCount() > 0 && d == lastDevice && i + 1 < count
                && path.elementAt(i + 1).type != QPainterPath::MoveToElement)
                continue;
            run.lineTo(p);
            if (++segments >= piece) {
                painter.strokePath(run, pen);
                run.clear();
                run.moveTo(p);
                segments = 0;
            }
            break;
        }
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            run.cubicTo(p, QPointF(c2.x, c2.y), QPointF(end.x, end.y));
            i += 2;
            last = QPointF(end.x, end.y);
            lastDevice = devicePosition(last);
            continue;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
        last = p;
        lastDevice = devicePosition(p);
    }
    if (run.elementCount() > 1)
        painter.strokePath(run, pen);
}

void DrawingContext::fillPath(const BezierPath& path)
{
    record(DrawingRecord::Kind::FillPath, &path, nullptr, state_.fill);
    if (placeLongPath(path, MarkPaint::Kind::Fill, state_.fill))
        return;
    painter_.fillPath(path.toQPainterPath(), state_.fill.toQColor());
}

bool DrawingContext::placeLongPath(const BezierPath& path, MarkPaint::Kind kind, const Color& color)
{
    if (path.elementCount() < kLongPath)
        return false;
    PdfPageWriter* page = PdfPageWriter::takingSeries(painter_.device());
    if (!page || painter_.opacity() < 1.0 || scalesOnTheDevice())
        return false;
    const QTransform toGrid
        = painter_.combinedTransform() * QTransform::fromScale(page->grid(), page->grid());
    auto form = PdfSeriesContent::pathForm(path, MarkPaint { kind, color, -1.0 }, toGrid);
    return form && page->place(painter_, std::move(*form));
}

void DrawingContext::drawMarks(const PathSequence& paths, std::span<const MarkPaint> paints)
{
    if (paths.size() >= kManyMarks && drawMarksTogether(paths, paints)) {
        if (recorder_) {
            BezierPath scratch;
            for (std::size_t i = 0; i < paths.size(); ++i) {
                const BezierPath* path = paths.at(i, scratch);
                for (const MarkPaint& paint : paints) {
                    if (!path)
                        continue;
                    const bool fill = paint.kind == MarkPaint::Kind::Fill;
                    BezierPath drawn = *path;
                    if (!fill && paint.lineWidth >= 0.0)
                        drawn.setLineWidth(paint.lineWidth);
                    record(fill ? DrawingRecord::Kind::FillPath : DrawingRecord::Kind::StrokePath, &drawn,
                        nullptr, paint.color);
                }
            }
        }
        return;
    }
    drawMarksOneByOne(paths, paints);
}

bool DrawingContext::scalesOnTheDevice() const
{
    const QPaintDevice* device = painter_.device();
    return device && device->devicePixelRatio() != 1.0;
}

bool DrawingContext::drawMarksTogether(const PathSequence& paths, std::span<const MarkPaint> paints)
{
    if (scalesOnTheDevice())
        return false;
    const QPaintEngine* engine = painter_.paintEngine();
    if (engine && engine->type() == QPaintEngine::Raster) {
        // Marks without a sprite are painted one by one; the recorder lists every mark
        // once, afterwards.
        DrawingRecorder* recorder = std::exchange(recorder_, nullptr);
        const bool drawn = RasterMarks::draw(
            painter_, paths, paints,
            [&](const BezierPath& path) {
                const BezierPath* one = &path;
                drawMarksOneByOne(PathSequence(std::span(&one, 1)), paints);
            },
            reportsProgress_);
        recorder_ = recorder;
        return drawn;
    }
    PdfPageWriter* page = PdfPageWriter::takingSeries(painter_.device());
    if (!page || painter_.opacity() < 1.0)
        return false;
    const QTransform toGrid
        = painter_.combinedTransform() * QTransform::fromScale(page->grid(), page->grid());
    auto form = PdfSeriesContent::marksForm(paths, paints, toGrid);
    return form && page->place(painter_, std::move(*form));
}

void DrawingContext::drawMarksOneByOne(const PathSequence& paths, std::span<const MarkPaint> paints)
{
    const State kept = state_;
    BezierPath scratch;
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const BezierPath* path = paths.at(i, scratch);
        if (!path)
            continue;
        if (reportsProgress_ && ++drawn % kMarksBetweenPolls == 0 && !reportProgress(-1.0))
            break;
        for (const MarkPaint& paint : paints) {
            if (paint.kind == MarkPaint::Kind::Fill) {
                state_.fill = paint.color;
                fillPath(*path);
            } else if (paint.lineWidth < 0.0 || path->lineWidth() == paint.lineWidth) {
                state_.stroke = paint.color;
                strokePath(*path);
            } else {
                state_.stroke = paint.color;
                BezierPath copy = *path;
                copy.setLineWidth(paint.lineWidth);
                strokePath(copy);
            }
        }
    }
    state_ = kept;
}

void DrawingContext::fillRect(const Rect& r)
{
    record(DrawingRecord::Kind::FillRect, nullptr, &r, state_.fill);
    painter_.fillRect(r.standardized().toQRectF(), state_.fill.toQColor());
}

void DrawingContext::drawImage(const QImage& image, const Rect& r)
{
    record(DrawingRecord::Kind::Image, nullptr, &r, Color());
    if (image.isNull() || r.isEmpty())
        return;
    painter_.drawImage(r.standardized().toQRectF(), image);
}

void DrawingContext::recordText(const QString& text, Point at, const Color& color)
{
    if (!recorder_)
        return;
    DrawingRecord rec;
    rec.kind = DrawingRecord::Kind::Text;
    rec.text = text;
    rec.rect = Rect(at, Size());
    rec.color = color;
    rec.transform = currentTransform();
    recorder_->records.push_back(std::move(rec));
}

void DrawingContext::record(
    DrawingRecord::Kind kind, const BezierPath* path, const Rect* rect, const Color& color)
{
    if (!recorder_)
        return;
    DrawingRecord rec;
    rec.kind = kind;
    if (path)
        rec.path = *path;
    if (rect)
        rec.rect = *rect;
    rec.color = color;
    rec.transform = currentTransform();
    recorder_->records.push_back(std::move(rec));
}

QImage DrawingContext::makeImage(Size size, double scale, const QColor& background)
{
    const double s = std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
    auto pixels = [s](double points) {
        const double v = std::ceil(points * s);
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, 1.0, 32768.0)) : 1;
    };
    QImage image(pixels(size.width), pixels(size.height), QImage::Format_ARGB32_Premultiplied);
    const int dpm = static_cast<int>(std::lround(kDotsPerMeter72 * s));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(background);
    return image;
}

void DrawingContext::preparePdfWriter(QPdfWriter& writer, Size size)
{
    writer.setResolution(72);
    writer.setPageLayout(PdfPageWriter::pageOfSize(size));
}

} // namespace platform

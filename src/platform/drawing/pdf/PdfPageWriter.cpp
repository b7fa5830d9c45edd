// PdfPageWriter: the page, the placeholders our content takes the place of, and the swap.
#include "platform/drawing/pdf/PdfPageWriter.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QVariant>

#include <algorithm>

namespace platform {

namespace {

// The property of the QPdfWriter that finds its page writer; a property rather than a
// table of our own, so that code in a loaded plug-in finds the page its host made.
constexpr const char* kPageWriterProperty = "ploriaPdfPageWriter";

// Sixteenths of a point: finer than any printer or screen shows, and a power of two, so
// that whole-numbered moves add up exactly in a reader's arithmetic.
constexpr double kGridPerInch = 72.0 * 16.0;

} // namespace

PdfPageWriter::PdfPageWriter(Series series)
    : buffer_(&data_)
    , series_(series)
{
    buffer_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
    if (series_ == Series::Compact)
        writer_->setProperty(kPageWriterProperty, QVariant::fromValue(quintptr(this)));
}

QPageLayout PdfPageWriter::pageOfSize(Size size)
{
    const QSizeF points(std::max(size.width, 1.0), std::max(size.height, 1.0));
    return QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF());
}

PdfPageWriter::PdfPageWriter(Size size, Series series)
    : PdfPageWriter(pageOfSize(size), series)
{
}

PdfPageWriter::PdfPageWriter(const QPageLayout& layout, Series series)
    : PdfPageWriter(series)
{
    // One unit per point, as on an exported page, so the grid stays a power of two.
    writer_->setResolution(72);
    writer_->setPageLayout(layout);
    grid_ = kGridPerInch / writer_->resolution();
}

PdfPageWriter::~PdfPageWriter() = default;

double PdfPageWriter::deviceWidth() const
{
    return writer_->width();
}

double PdfPageWriter::deviceHeight() const
{
    return writer_->height();
}

PdfPageWriter* PdfPageWriter::takingSeries(const QPaintDevice* device)
{
    const auto* writer = dynamic_cast<const QPdfWriter*>(device);
    if (!writer)
        return nullptr;
    const QVariant v = writer->property(kPageWriterProperty);
    return v.isValid() ? reinterpret_cast<PdfPageWriter*>(v.value<quintptr>()) : nullptr;
}

bool PdfPageWriter::place(QPainter& painter, PdfForm form)
{
    if (finished_ || series_ != Series::Compact || !painter.isActive() || painter.device() != writer_.get())
        return false;
    // Under an empty clip Qt writes nothing, and nothing of the form would show.
    if (painter.hasClipping() && painter.clipBoundingRect().isEmpty())
        return true;
    // The placeholder's unit square covers device (0, 0)-(1, 1) with y down; the form's
    // matrix takes grid units there, so every number of the chain is a power of two.
    form.matrix = { 1.0 / grid_, 0.0, 0.0, -1.0 / grid_, 0.0, 1.0 };
    form.bbox = { 0.0, 0.0, (deviceWidth() + 1.0) * grid_, (deviceHeight() + 1.0) * grid_ };
    // Each placeholder a new black-and-white bitmap, so Qt writes one image object for
    // each, no soft mask beside it, and never looks for a JPEG writer (which would load
    // every image-format plug-in).
    QImage placeholder(1, 1, QImage::Format_Mono);
    placeholder.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    placeholder.fill(1);
    painter.save();
    painter.resetTransform();
    painter.setOpacity(1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const qint64 begin = data_.size();
    painter.drawImage(QRectF(0.0, 0.0, 1.0, 1.0), placeholder);
    const qint64 end = data_.size();
    painter.restore();
    replacements_.push_back({ begin, end, std::move(form) });
    return true;
}

QByteArray PdfPageWriter::finish()
{
    if (finished_)
        return {};
    finished_ = true;
    writer_.reset();
    buffer_.close();
    if (!data_.startsWith("%PDF"))
        return {};
    std::optional<QByteArray> out = PdfImageReplacer::replace(data_, replacements_);
    replacements_.clear();
    return out ? std::move(*out) : QByteArray();
}

namespace {

template <typename PageOf>
QByteArray renderTwice(const PageOf& pageOf, const std::function<bool(QPdfWriter&)>& draw)
{
    for (PdfPageWriter::Series series : { PdfPageWriter::Series::Compact, PdfPageWriter::Series::Plain }) {
        std::unique_ptr<PdfPageWriter> page = pageOf(series);
        if (!draw(page->writer()))
            return {};
        QByteArray data = page->finish();
        if (!data.isEmpty() || series == PdfPageWriter::Series::Plain)
            return data;
    }
    return {};
}

} // namespace

QByteArray PdfPageWriter::render(Size size, const std::function<bool(QPdfWriter&)>& draw)
{
    return renderTwice([size](Series series) { return std::make_unique<PdfPageWriter>(size, series); }, draw);
}

QByteArray PdfPageWriter::render(const QPageLayout& layout, const std::function<bool(QPdfWriter&)>& draw)
{
    return renderTwice(
        [&layout](Series series) { return std::make_unique<PdfPageWriter>(layout, series); }, draw);
}

} // namespace platform

// A one-page PDF drawn through Qt's PDF writer, in which the drawing code may hand over
// long paths and runs of repeated marks to be written as compact content of our own: Qt
// writes every vertex with seven decimals and every mark as a fill with its own state,
// which makes files of many megabytes and spends most of the time compressing them.
#pragma once

#include "platform/drawing/Geometry.h"
#include "platform/drawing/pdf/PdfImageReplacer.h"

#include <QBuffer>
#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

class QPageLayout;
class QPainter;
class QPaintDevice;
class QPdfWriter;
class QTransform;

namespace platform {

class PdfPageWriter {
public:
    // Whether drawing code may hand over series (Compact) or everything is drawn by Qt.
    enum class Series { Compact, Plain };

    // A page of `size` points, no margins (see DrawingContext::preparePdfWriter).
    explicit PdfPageWriter(Size size, Series series = Series::Compact);
    // A page of paper laid out as `layout` (its margins included), one unit per point; a
    // painter's origin is the top left of the area inside the margins.
    explicit PdfPageWriter(const QPageLayout& layout, Series series = Series::Compact);
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter&) = delete;
    PdfPageWriter& operator=(const PdfPageWriter&) = delete;

    // The layout of a page of `size` points without margins; Qt rounds it to whole points.
    static QPageLayout pageOfSize(Size size);

    // The device to paint on; every painter on it must have ended before finish().
    QPdfWriter& writer() { return *writer_; }
    // The finished file; empty when nothing could be written.
    QByteArray finish();

    // The page writer behind `device` that takes series, or null.
    static PdfPageWriter* takingSeries(const QPaintDevice* device);

    // Units of our own content per device unit: a sixteenth of a point at 72 per inch.
    double grid() const { return grid_; }
    // The page in device units.
    double deviceWidth() const;
    double deviceHeight() const;

    // Draws `form`, whose content is in device coordinates times grid() (y down), where the
    // painter draws next: under its clip, in its drawing order. False when the painter
    // cannot take it now (then nothing was drawn).
    bool place(QPainter& painter, PdfForm form);

    // Draws a page with `draw` and returns the file; should our content not go into the
    // file, the page is drawn again by Qt alone. Empty when `draw` fails.
    static QByteArray render(Size size, const std::function<bool(QPdfWriter&)>& draw);
    static QByteArray render(const QPageLayout& layout, const std::function<bool(QPdfWriter&)>& draw);

private:
    PdfPageWriter(Series series);

    QByteArray data_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    Series series_;
    double grid_ = 16.0;
    bool finished_ = false;
    std::vector<PdfImageReplacement> replacements_;
};

} // namespace platform

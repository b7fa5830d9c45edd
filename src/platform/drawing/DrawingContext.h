// The graphics context every object draws into: a QPainter plus the state the drawing
// code expects of a context (fill and stroke colours saved and restored with the rest,
// whether the target is the screen), and the 72-units-per-inch set-up of off-screen
// targets. An optional recorder lists what was painted, so tests can check drawing as
// numbers.
#pragma once

#include "platform/drawing/AffineTransform.h"
#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Color.h"
#include "platform/drawing/Geometry.h"
#include "platform/drawing/MarkPaint.h"
#include "platform/drawing/PathSequence.h"

#include <QImage>
#include <QString>

#include <span>
#include <vector>

class QPainter;
class QPdfWriter;

namespace platform {

// One painting operation as the recorder saw it, in the coordinates of the context's
// current transform (which is recorded with it).
struct DrawingRecord {
    enum class Kind { StrokePath, FillPath, FillRect, ClipRect, ClipPath, Text, Image };
    Kind kind = Kind::FillPath;
    BezierPath path;
    Rect rect;
    Color color;
    QString text;
    AffineTransform transform;
};

class DrawingRecorder {
public:
    std::vector<DrawingRecord> records;
};

class DrawingContext {
public:
    // `painter` must be active; the context does not own it.
    DrawingContext(QPainter& painter, bool drawingToScreen);
    ~DrawingContext();
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;

    QPainter& painter() { return painter_; }
    // Handles and other on-screen aids are drawn only when this answers true.
    bool isDrawingToScreen() const { return toScreen_; }

    // Saves transform, clip, colours and antialiasing; restore without a matching save
    // is ignored.
    void saveGraphicsState();
    void restoreGraphicsState();

    // `t` applied to coordinates before the current transform.
    void concat(const AffineTransform& t);
    AffineTransform currentTransform() const;
    // Intersect the clip with a rectangle or with a path's filled area.
    void clipToRect(const Rect& r);
    void clipToPath(const BezierPath& path);

    // Colours used by fills and strokes that follow; setColor sets both.
    void setColor(const Color& c);
    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    const Color& fillColor() const { return state_.fill; }
    const Color& strokeColor() const { return state_.stroke; }

    void setShouldAntialias(bool on);

    void strokePath(const BezierPath& path);
    void fillPath(const BezierPath& path);
    // Paints each path with `paints` in order, as filling and stroking them one after the
    // other would; the fill and stroke colours are left as they were. Marks of one shape
    // are painted once: copied into images, and written once and placed many times on a
    // PDF page that takes series.
    void drawMarks(const PathSequence& paths, std::span<const MarkPaint> paints);
    // Fills the rectangle with the fill colour.
    void fillRect(const Rect& r);
    // Draws `image` scaled into `r`, upright on the flipped canvas.
    void drawImage(const QImage& image, const Rect& r);

    // Lets the text code report what it draws to the recorder.
    void recordText(const QString& text, Point at, const Color& color);

    // Off-screen targets at 72 units per inch. The image measures `size` points times
    // `scale` in pixels (at least 1 x 1) and is filled with `background`; paint on it
    // with a QPainter scaled by `scale`.
    static QImage makeImage(Size size, double scale = 1.0, const QColor& background = Qt::transparent);
    // A one-page PDF of `size` points, no margins, one unit per point. Qt rounds the page
    // to whole points, so callers choose whole-point sizes where the box matters.
    static void preparePdfWriter(QPdfWriter& writer, Size size);

    void setRecorder(DrawingRecorder* recorder) { recorder_ = recorder; }
    // Marks drawn one by one poll the installed progress monitor (platform/runtime/Progress)
    // and stop once it answers that the job is cancelled: printing a long series through
    // Qt takes seconds. Off by default, so painting on screen never runs the event loop.
    void setReportsProgress(bool on) { reportsProgress_ = on; }
    bool reportsProgress() const { return reportsProgress_; }

    // Strokes `path` with `pen` on `painter` in runs of at most `piece` line segments, each
    // run starting where the one before ended, and leaves out points that fall on the
    // device position of the point before them (to 1/8 of a pixel). Qt's raster stroker
    // takes time far beyond linear on one long self-crossing path; in pieces the cost stays
    // linear. Only solid lines whose pieces cannot be told from the whole are split:
    // round joins with round caps, or lines at most two pixels wide; any other path is
    // stroked whole.
    static void strokeInPieces(QPainter& painter, const QPainterPath& path, const QPen& pen, int piece);

private:
    struct State {
        Color fill;
        Color stroke;
    };
    void drawMarksOneByOne(const PathSequence& paths, std::span<const MarkPaint> paints);
    // Marks as copies of one painted mark (images) or placed definitions (a PDF page that
    // takes series); false when they are to be drawn one by one.
    bool drawMarksTogether(const PathSequence& paths, std::span<const MarkPaint> paints);
    // Whether the device scales the painter's coordinates once more (a high-density
    // screen's backing store): both ways of drawing together work in device coordinates,
    // so such a device gets its marks and paths one by one.
    bool scalesOnTheDevice() const;
    // Hands a long path to the PDF page behind the painter; false when Qt is to draw it.
    bool placeLongPath(const BezierPath& path, MarkPaint::Kind kind, const Color& color);
    void record(DrawingRecord::Kind kind, const BezierPath* path, const Rect* rect, const Color& color);

    QPainter& painter_;
    bool toScreen_;
    State state_;
    std::vector<State> stack_;
    DrawingRecorder* recorder_ = nullptr;
    bool reportsProgress_ = false;
};

} // namespace platform

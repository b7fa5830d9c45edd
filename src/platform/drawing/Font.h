// A font as documents name it: the archived name (such as "Helvetica" or "Times-Bold")
// and a size in points, kept exactly as read so a re-saved document names the same font.
// The Qt font behind it is resolved through fontconfig and measured at 72 units per inch.
#pragma once

#include "platform/drawing/FontSetUp.h"
#include "platform/drawing/Geometry.h"

#include <QFont>
#include <QList>
#include <QMetaType>
#include <QRawFont>
#include <QString>

namespace platform {

class Font {
public:
    static constexpr double kDefaultSize = 12.0;

    // Helvetica at 12 points.
    Font();
    // A size that is not a positive finite number becomes 12; sizes are capped at 1000.
    Font(const QString& name, double pointSize);

    // The fonts the drawing code calls the user's font and the user's fixed-pitch font.
    static Font userFontOfSize(double pointSize);
    static Font userFixedPitchFontOfSize(double pointSize);

    const QString& fontName() const { return name_; }
    double pointSize() const { return size_; }
    Font withSize(double pointSize) const { return { name_, pointSize }; }

    // The family and style the name asks for, before fontconfig substitution.
    QString requestedFamily() const;
    // The family actually used on this machine.
    QString resolvedFamily() const;
    // Qt rounds font sizes to whole pixels, which would make a 7.5-point font measure as
    // 8. So the Qt font works at kLayoutScale times the point size, in pixels (device
    // independent), and every measurement taken from it is multiplied by 1/kLayoutScale
    // to give points at 72 per inch. Drawing code scales the painter the same way.
    static constexpr int kLayoutScale = 16;
    static constexpr double kPointsPerLayoutUnit = 1.0 / kLayoutScale;
    // The Qt font, measured or laid out only once fontconfig is set up (see FontSetUp).
    const QFont& qfont() const
    {
        awaitFontSetUp();
        return qfont_;
    }
    // Glyph access at the layout size (outlines and advances in layout units).
    QRawFont rawFont() const;

    // Metrics in points. The descender is negative (below the baseline).
    double ascender() const;
    double descender() const;
    // Ascender minus descender: the height of one line of text.
    double lineHeight() const;
    double widthOfString(const QString& text) const;
    bool isFixedPitch() const;

    // Glyph numbers of `text` in this font (no fallback to other fonts).
    QList<quint32> glyphsForString(const QString& text) const;
    // The glyph's outline bounds with y growing upward from the baseline, as glyph
    // metrics are given; the zero rectangle for a glyph without an outline.
    Rect boundingRectForGlyph(quint32 glyph) const;
    double advanceForGlyph(quint32 glyph) const;

    friend bool operator==(const Font& a, const Font& b) { return a.name_ == b.name_ && a.size_ == b.size_; }

private:
    void resolve();

    QString name_;
    double size_ = kDefaultSize;
    QFont qfont_;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Font)

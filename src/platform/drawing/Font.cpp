// Font names to Qt fonts. PostScript-style names ("Helvetica-BoldOblique",
// "TimesNewRomanPSMT") are split into a family and a style; fontconfig then finds the
// installed substitute (Liberation Sans for Helvetica, and so on).
#include "platform/drawing/Font.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
struct StyleWord {
    const char* word;
    int weight; // 0: leaves the weight alone
    bool italic;
};
// Longer words first, so "SemiBold" is not read as "Bold".
constexpr StyleWord kStyleWords[] = {
    { "BoldItalic", QFont::Bold, true },
    { "BoldOblique", QFont::Bold, true },
    { "SemiBold", QFont::DemiBold, false },
    { "DemiBold", QFont::DemiBold, false },
    { "ExtraBold", QFont::ExtraBold, false },
    { "UltraLight", QFont::ExtraLight, false },
    { "ExtraLight", QFont::ExtraLight, false },
    { "Oblique", 0, true },
    { "Italic", 0, true },
    { "Regular", 0, false },
    { "Medium", QFont::Medium, false },
    { "Roman", 0, false },
    { "Plain", 0, false },
    { "Light", QFont::Light, false },
    { "Black", QFont::Black, false },
    { "Heavy", QFont::Black, false },
    { "Bold", QFont::Bold, false },
    { "Demi", QFont::DemiBold, false },
    { "Book", 0, false },
    { "Thin", QFont::Thin, false },
};

// Reads a run of style words ("BoldOblique", "Bold Italic"); false when `text` holds
// anything else.
bool parseStyle(QStringView text, int& weight, bool& italic)
{
    int w = QFont::Normal;
    bool it = false;
    while (!text.isEmpty()) {
        if (text.front() == u' ' || text.front() == u'-') {
            text = text.mid(1);
            continue;
        }
        bool matched = false;
        for (const StyleWord& s : kStyleWords) {
            const QString word = QString::fromLatin1(s.word);
            if (text.startsWith(word, Qt::CaseInsensitive)) {
                if (s.weight)
                    w = s.weight;
                it = it || s.italic;
                text = text.mid(word.size());
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }
    weight = w;
    italic = it;
    return true;
}

// "TimesNewRomanPSMT" -> "Times New Roman"; names with spaces stay as they are.
QString familyFromCompactName(QString family)
{
    for (const char* suffix : { "PSMT", "MT", "PS" })
        if (family.size() > 4 && family.endsWith(QLatin1String(suffix)))
            family.chop(static_cast<int>(qstrlen(suffix)));
    if (family.contains(u' '))
        return family;
    QString out;
    for (qsizetype i = 0; i < family.size(); ++i) {
        const QChar c = family.at(i);
        if (i > 0 && c.isUpper() && family.at(i - 1).isLower())
            out += u' ';
        out += c;
    }
    return out;
}

struct ParsedName {
    QString family;
    int weight = QFont::Normal;
    bool italic = false;
};

ParsedName parseName(const QString& name)
{
    ParsedName p;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        p.family = QStringLiteral("Helvetica");
        return p;
    }
    // The style follows the last hyphen, or the first space-separated style word.
    qsizetype split = trimmed.lastIndexOf(u'-');
    int weight = QFont::Normal;
    bool italic = false;
    if (split > 0 && parseStyle(QStringView(trimmed).mid(split + 1), weight, italic)) {
        p.family = trimmed.left(split);
    } else {
        split = -1;
        for (qsizetype i = trimmed.indexOf(u' '); i > 0; i = trimmed.indexOf(u' ', i + 1)) {
            if (parseStyle(QStringView(trimmed).mid(i + 1), weight, italic)) {
                split = i;
                break;
            }
        }
        p.family = split > 0 ? trimmed.left(split) : trimmed;
    }
    p.family = familyFromCompactName(p.family);
    p.weight = weight;
    p.italic = italic;
    return p;
}

double sanitizedSize(double size)
{
    if (!std::isfinite(size) || size <= 0.0)
        return Font::kDefaultSize;
    return std::min(size, 1000.0);
}
} // namespace

Font::Font()
    : name_(QStringLiteral("Helvetica"))
{
    resolve();
}

Font::Font(const QString& name, double pointSize)
    : name_(name.trimmed().isEmpty() ? QStringLiteral("Helvetica") : name)
    , size_(sanitizedSize(pointSize))
{
    resolve();
}

Font Font::userFontOfSize(double pointSize)
{
    return { QStringLiteral("Helvetica"), pointSize };
}

Font Font::userFixedPitchFontOfSize(double pointSize)
{
    return { QStringLiteral("Courier"), pointSize };
}

void Font::resolve()
{
    const ParsedName p = parseName(name_);
    QFont f(p.family);
    f.setWeight(static_cast<QFont::Weight>(p.weight));
    f.setItalic(p.italic);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size_ * kLayoutScale))));
    // Outlines without hinting, so measurements scale with the size and agree between
    // screen, images and PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    qfont_ = f;
}

QString Font::requestedFamily() const
{
    return parseName(name_).family;
}

QString Font::resolvedFamily() const
{
    return QFontInfo(qfont()).family();
}

QRawFont Font::rawFont() const
{
    return QRawFont::fromFont(qfont());
}

double Font::ascender() const
{
    return QFontMetricsF(qfont()).ascent() * kPointsPerLayoutUnit;
}

double Font::descender() const
{
    return -QFontMetricsF(qfont()).descent() * kPointsPerLayoutUnit;
}

double Font::lineHeight() const
{
    return ascender() - descender();
}

double Font::widthOfString(const QString& text) const
{
    return QFontMetricsF(qfont()).horizontalAdvance(text) * kPointsPerLayoutUnit;
}

bool Font::isFixedPitch() const
{
    return QFontInfo(qfont()).fixedPitch();
}

QList<quint32> Font::glyphsForString(const QString& text) const
{
    return rawFont().glyphIndexesForString(text);
}

Rect Font::boundingRectForGlyph(quint32 glyph) const
{
    // The outline's own bounds: QRawFont::boundingRect rounds to whole units.
    const QRectF b = rawFont().pathForGlyph(glyph).boundingRect();
    if (b.isNull())
        return {};
    const double k = kPointsPerLayoutUnit;
    return { b.x() * k, -b.bottom() * k, b.width() * k, b.height() * k };
}

double Font::advanceForGlyph(quint32 glyph) const
{
    const QList<QPointF> adv = rawFont().advancesForGlyphIndexes(QList<quint32> { glyph });
    return adv.isEmpty() ? 0.0 : adv.front().x() * kPointsPerLayoutUnit;
}

} // namespace platform

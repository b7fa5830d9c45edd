// Making, placing, measuring and drawing the tick labels of a graph's axes.
#include "graph/axes/PLAxisLabelMaker.h"

#include "graph/render/PLDrawingTextBuffer.h"
#include "shared/PLNumberFormat.h"

#include "platform/drawing/DrawingContext.h"
#include "platform/runtime/NumberText.h"

#include <QLocale>

#include <cmath>

namespace {

using namespace PLAxisLabelKey;

// A number read from a dictionary that may come from a damaged archive: anything that
// is not a finite number reads as 0.
double numberOf(const QVariantMap& dic, const QString& key)
{
    const QVariant v = dic.value(key);
    bool ok = false;
    const QMetaType type = v.metaType();
    if (type != QMetaType::fromType<double>() && type != QMetaType::fromType<float>()
        && type != QMetaType::fromType<qint64>() && type != QMetaType::fromType<int>()
        && type != QMetaType::fromType<bool>() && type != QMetaType::fromType<quint64>())
        return 0.0;
    const double d = v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

platform::AttributedString textOf(const QVariantMap& dic)
{
    return dic.value(kLabelAttString).value<platform::AttributedString>();
}

} // namespace

PLAxisLabelMaker::PLAxisLabelMaker(const PLAxisContext& context, QList<QVariantMap>& labels)
    : context_(context)
    , labels_(labels)
{
}

platform::Font PLAxisLabelMaker::smallFont() const
{
    return context_.graphFont.withSize(context_.graphFont.pointSize() * 0.75);
}

platform::AttributedString PLAxisLabelMaker::textIn(const QString& text, const platform::Font& font) const
{
    return { text, font, context_.colorAxis };
}

QVariantMap PLAxisLabelMaker::labelDictionary(qint64 kind, const platform::AttributedString& text, qint64 xy,
    bool normPos, double px, double py, double dx, double dy, double modX, double modY)
{
    QVariantMap dic;
    dic.insert(kNumLabelType, kind);
    dic.insert(kPositionX, px);
    dic.insert(kPositionY, py);
    dic.insert(kRLeft90Dx, dx);
    dic.insert(kRLeft90Dy, dy);
    dic.insert(kModX, modX);
    dic.insert(kModY, modY);
    dic.insert(kLabelAttString, QVariant::fromValue(text));
    dic.insert(kKindAxisOfLabel, xy);
    dic.insert(kIsNormPosOfLabel, normPos);
    return dic;
}

void PLAxisLabelMaker::putParamIntoArrayXp(double xp, double yp, qint64 xy, bool normPos,
    const platform::AttributedString& dAttStr, double strWidth, qint64 sub, double subStrWidth,
    double subAscent, double curAscent, double curDescent)
{
    const double w = strWidth;
    const double a = curAscent;
    const double d = curDescent;
    double g = 3.0;
    double h = 2.0;
    if (sub == 0) {
        g = 6.0;
        h = 5.0;
    } else if (sub == 1) {
        g = subStrWidth;
        h = subAscent + 2.0;
    }
    double px, py, dx, dy, modY;
    if (xy == 0) {
        px = xp - w / 2.0;
        dy = a / 3.0 + w / 2.0;
        if (normPos) {
            py = yp + h + a;
            dx = (h + a) - (g + w);
            modY = (g + w) - (h + a);
        } else {
            py = yp - (h + d);
            dx = g + 1.0 - (h + d);
            modY = (h + d) - (g + 1.0);
        }
    } else {
        py = yp + a / 3.0;
        dx = a / 3.0 - w / 2.0;
        modY = w / 2.0 - a / 3.0;
        if (normPos) {
            px = xp - (g + w);
            dy = (g + w) - (h + d);
        } else {
            px = xp + g + 1.0;
            dy = a - (g + 1.0) + h;
        }
    }
    labels_.append(
        labelDictionary(PLAxisLabelKind::kOrdinary, dAttStr, xy, normPos, px, py, dx, dy, dy, modY));
}

QString PLAxisLabelMaker::plainNumberText(double value)
{
    qint64 decimals = 0;
    const QString format = getProperFormat(value, decimals);
    // A value that rounds to zero without decimals would print as "-0".
    const double shown = decimals == 0 && std::round(value) == 0.0 ? std::fabs(value) : value;
    return stringWithNumberFormat(format, shown);
}

QString PLAxisLabelMaker::engineeringNumberText(double value, qint64 exp)
{
    QString text = plainNumberText(value);
    const char16_t prefix = getAppendingCharForEngineering(text, exp);
    if (prefix != 0)
        text.append(QChar(prefix));
    return text;
}

QString PLAxisLabelMaker::groupedIntegerText(double value)
{
    const double r = std::round(value);
    // Beyond the range of a 64-bit integer the rounded value is shown as it is.
    if (!(std::fabs(r) < 9.2e18))
        return convertNumToStr(r);
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(qlonglong(r));
}

void PLAxisLabelMaker::putNumberText(
    double xp, double yp, qint64 isNormPos, const QString& text, qint64 xy, bool isSub)
{
    const platform::Font& big = context_.graphFont;
    const platform::Font small = smallFont();
    const platform::AttributedString att = textIn(text, big);
    putParamIntoArrayXp(xp, yp, xy, isNormPos != 0, att, att.size().width, isSub ? 1 : 0,
        small.widthOfString(QStringLiteral("8")), small.ascender(), big.ascender(), -big.descender());
}

void PLAxisLabelMaker::putNormLabelIntoArrayXp(
    double xp, double yp, qint64 isNormPos, double dn, qint64 xy, bool isSub)
{
    putNumberText(xp, yp, isNormPos, plainNumberText(dn), xy, isSub);
}

void PLAxisLabelMaker::put10kLabelIntoArrayXp(
    double xp, double yp, qint64 isNormPos, double dn, qint64 xy, bool isSub)
{
    putNumberText(xp, yp, isNormPos, engineeringNumberText(dn, context_.scaleOfAxis(xy).exp), xy, isSub);
}

void PLAxisLabelMaker::putYenLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, double dn, qint64 xy)
{
    const platform::Font& big = context_.graphFont;
    const platform::AttributedString att = textIn(groupedIntegerText(dn), big);
    putParamIntoArrayXp(
        xp, yp, xy, isNormPos != 0, att, att.size().width, 0, 0.0, 0.0, big.ascender(), -big.descender());
}

void PLAxisLabelMaker::putSubLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, qint64 n, qint64 xy)
{
    const platform::Font small = smallFont();
    const platform::AttributedString att = textIn(platform::formatInteger("%lld", n), small);
    putParamIntoArrayXp(xp, yp, xy, isNormPos != 0, att, att.size().width, -1, 0.0, 0.0, small.ascender(),
        -small.descender());
}

void PLAxisLabelMaker::putLogLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, double dd, qint64 di,
    qint64 nei, qint64 exp, qint64 numLType, qint64 lblOpt, qint64 decade, qint64 defDaDi, qint64 xy)
{
    if (numLType == PLLabelType::kNone)
        return;
    const bool isSub
        = lblOpt == PLLabelOption::kLogDecadesAndFive || lblOpt == PLLabelOption::kLogDecadesAndEven;
    const auto decadeLabel = [&] {
        if (numLType == PLLabelType::kNormal || numLType == PLLabelType::kExponent)
            putNormLabelIntoArrayXp(xp, yp, isNormPos, dd, xy, isSub);
        else if (numLType == PLLabelType::kEngineering)
            put10kLabelIntoArrayXp(xp, yp, isNormPos, dd, xy, isSub);
        else if (numLType == PLLabelType::kPowerOfTen)
            putExpLabelIntoArrayXp(xp, yp, isNormPos, nei + exp, xy, isSub);
    };
    if (isSub) {
        if (di == 1)
            decadeLabel();
        else if ((lblOpt == PLLabelOption::kLogDecadesAndFive && di == 5)
            || (lblOpt == PLLabelOption::kLogDecadesAndEven && di % 2 == 0))
            putSubLabelIntoArrayXp(xp, yp, isNormPos, di, xy);
        return;
    }
    if (lblOpt != PLLabelOption::kLogDecades)
        return;
    if (di == 1) {
        decadeLabel();
        return;
    }
    const bool numbered
        = decade == 0 || (di == 2 && decade < 2) || (di == 5 && decade < 3) || (decade == 1 && defDaDi < 0);
    if (!numbered)
        return;
    if (numLType == PLLabelType::kNormal || numLType == PLLabelType::kExponent)
        putNormLabelIntoArrayXp(xp, yp, isNormPos, dd, xy, isSub);
    else if (numLType == PLLabelType::kEngineering)
        put10kLabelIntoArrayXp(xp, yp, isNormPos, dd, xy, isSub);
}

void PLAxisLabelMaker::putExpLabelIntoArrayXp(
    double xp, double yp, qint64 isNormPos, qint64 en, qint64 xy, bool isSub)
{
    const platform::Font& big = context_.graphFont;
    const platform::Font small = smallFont();
    const double A = big.ascender();
    const double D = -big.descender();
    const double a = small.ascender();
    const platform::AttributedString base = textIn(QStringLiteral("10"), big);
    const platform::AttributedString power = textIn(platform::formatInteger("%lld", en), small);
    const double wb = base.size().width;
    const double we = power.size().width;
    const double wt = wb + we;
    const double G = isSub ? small.widthOfString(QStringLiteral("8")) : 6.0;
    const double K = isSub ? a + 2.0 : 4.0;
    const bool normal = isNormPos != 0;

    double x0, y0, dx, dy, modY;
    if (xy == 0) {
        x0 = -wb / 2.0;
        dy = A / 3.0 + wb / 2.0;
        if (normal) {
            y0 = a / 3.0 + A + K;
            dx = y0 - (wt + G);
            modY = (wt + G) - y0;
        } else {
            y0 = -(K + D);
            dx = G + 1.0 - (K + D);
            modY = (K + D) - (G + 1.0);
        }
    } else {
        y0 = A / 3.0;
        dx = A / 3.0 - wb / 2.0;
        modY = wb / 2.0 - A / 3.0;
        if (normal) {
            x0 = -(wt + G);
            dy = (wt + G) - (K + D);
        } else {
            x0 = G + 1.0;
            dy = A - (G + 1.0) + a / 3.0 + K;
        }
    }
    labels_.append(labelDictionary(
        PLAxisLabelKind::kPowerOfTenPart, base, xy, normal, xp + x0, yp + y0, dx, dy, dy, modY));

    // The exponent stands right after the base, raised by half the ascender.
    const double e = y0 - A / 2.0;
    const double p = x0 + wb;
    double q, edx, emodX, emodY;
    if (xy == 0) {
        q = A / 3.0 - wb / 2.0;
        emodX = q - A / 2.0;
        if (normal) {
            edx = e - (wt + G) + wb;
            emodY = (wt + G) - e - wb;
        } else {
            edx = G + e + 1.0 + wb;
            emodY = -e - (G + 1.0) - wb;
        }
    } else {
        q = normal ? -p - (K - 1.0 - D) : A - p + a / 3.0 + K;
        edx = e + wb / 2.0;
        if (xy == 1) {
            emodX = q - A / 2.0;
            emodY = wb / 2.0 - e - wb;
        } else {
            emodX = q + A / 2.0;
            emodY = wb / 2.0 - e + wb;
        }
    }
    labels_.append(labelDictionary(PLAxisLabelKind::kPowerOfTenPart, power, xy, normal, xp + x0 + wb, yp + e,
        edx, q - A / 2.0, emodX, emodY));
}

void PLAxisLabelMaker::putDateLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, const QString& dStr)
{
    const platform::Font& big = context_.graphFont;
    const double A = big.ascender();
    const double D = -big.descender();
    const platform::AttributedString att = textIn(dStr, big);
    const double wf = att.size().width;
    const qsizetype br = dStr.indexOf(u'\n');
    const bool twoLines = br >= 0;
    double w = wf;
    if (twoLines) {
        // Centred on the narrower line.
        w = std::min(textIn(dStr.left(br), big).size().width, textIn(dStr.mid(br + 1), big).size().width);
    }
    const bool normal = isNormPos != 0;
    double y, dx, modY;
    if (normal) {
        y = 5.0 + A;
        dx = y - (wf + 6.0);
        modY = (wf + 6.0) - y;
    } else {
        y = -(5.0 + D);
        if (twoLines)
            y -= A + D + 2.0;
        dx = y + 7.0;
        modY = -7.0 - y;
    }
    const double dy = A / 3.0 + w / 2.0;
    labels_.append(
        labelDictionary(PLAxisLabelKind::kOrdinary, att, 0, normal, xp - w / 2.0, yp + y, dx, dy, dy, modY));
}

void PLAxisLabelMaker::putXStringsLabelIntoArrayXp(
    double xp, double yp, qint64 isNormPos, const QString& dStr, bool shifted)
{
    const platform::Font& big = context_.graphFont;
    const double A = big.ascender();
    const double D = -big.descender();
    const platform::AttributedString att = textIn(dStr, big);
    const platform::Size size = att.size();
    const double w = size.width;
    const double H = size.height;
    const double s = shifted ? 1.0 : 0.0;
    const bool multiple = isMultipleLineWithStr(dStr);
    const qint64 o = context_.spX.opt;
    const bool normal = isNormPos != 0;
    double y, dx, modY;
    if (normal) {
        y = 4.0 + A + s * H;
        dx = y - (6.0 + w);
        modY = (w + 6.0) - y;
    } else {
        y = (o == 1 ? A + D + 2.0 : 0.0) - (s * H + 4.0 + D);
        dx = y + 7.0;
        modY = -7.0 - y;
    }
    double dy = multiple ? A + w / 2.0 - (H - D) / 2.0 : A / 3.0 + w / 2.0;
    if (!normal && o == 1)
        dy += H;
    labels_.append(
        labelDictionary(PLAxisLabelKind::kXString, att, 0, normal, xp - w / 2.0, yp + y, dx, dy, dy, modY));
}

bool PLAxisLabelMaker::isMultipleLineWithStr(const QString& str) const
{
    if (context_.spX.opt != 1)
        return false;
    const auto isBreak = [](QChar c) { return c == u' ' || c == u',' || c == u'-'; };
    for (qsizetype i = 0; i + 1 < str.size(); ++i)
        if (isBreak(str[i]) && !isBreak(str[i + 1]))
            return true;
    return false;
}

platform::Rect PLAxisLabelMaker::rectIncludingAxisLabels(
    QList<QVariantMap>& labels, PLDrawingTextBuffer& buffer, bool turned, qint64 xOpt)
{
    platform::Rect all;
    for (QVariantMap& dic : labels) {
        buffer.setTextStorage(textOf(dic));
        const platform::Point glyph = buffer.locationForGlyphAtIndex(0);
        const platform::Rect used = buffer.usedRectForTextContainer();
        double gx = glyph.x;
        double gy = glyph.y;
        const double lw = used.width();
        const double lh = used.height();
        const qint64 kind = qint64(numberOf(dic, kNumLabelType));
        const bool xString = kind == PLAxisLabelKind::kXString;
        if (xString && !dic.value(kIsNormPosOfLabel).toBool() && xOpt == 1)
            gy += lh;
        const double px = numberOf(dic, kPositionX);
        const double py = numberOf(dic, kPositionY);
        platform::Rect r;
        if (turned || (xString && xOpt == 4))
            r = { px + numberOf(dic, kModX) - gy, py + numberOf(dic, kModY) + gx - lw, lh, lw };
        else
            r = { px - gx, py - gy, lw, lh };
        dic.insert(kLabelSizeWidth, lw);
        dic.insert(kLabelSizeHeight, lh);
        dic.insert(kLabelXOffset, gx);
        dic.insert(kLabelYOffset, gy);
        all = all.united(r);
    }
    return all;
}

void PLAxisLabelMaker::drawAxisLabel(platform::DrawingContext& ctx, const QList<QVariantMap>& labels,
    PLDrawingTextBuffer& buffer, const platform::Rect& clip, bool turned,
    const platform::AffineTransform& xform, qint64 xOpt)
{
    ctx.saveGraphicsState();
    ctx.clipToRect(clip);
    for (const QVariantMap& dic : labels) {
        buffer.setTextStorage(textOf(dic));
        const platform::Point position { numberOf(dic, kPositionX), numberOf(dic, kPositionY) };
        const platform::Point turn { numberOf(dic, kRLeft90Dx), numberOf(dic, kRLeft90Dy) };
        const platform::Point offset { numberOf(dic, kLabelXOffset), numberOf(dic, kLabelYOffset) };
        const bool vertical
            = !turned && qint64(numberOf(dic, kNumLabelType)) == PLAxisLabelKind::kXString && xOpt == 4;
        platform::Point at = position;
        platform::AffineTransform rotation;
        if (turned) {
            const platform::Point p = xform.transformPoint(position);
            at = { p.x + turn.x, p.y + turn.y };
        } else if (vertical) {
            rotation.translate(position.x, position.y);
            rotation.rotateByDegrees(-90.0);
            rotation.translate(-position.x, -position.y);
            ctx.concat(rotation);
            at = { position.x + turn.x, position.y + turn.y };
        }
        buffer.drawGlyphsForGlyphRangeAtPoint(ctx, { at.x - offset.x, at.y - offset.y });
        if (vertical)
            ctx.concat(rotation.inverted());
    }
    ctx.restoreGraphicsState();
}

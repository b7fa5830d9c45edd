// Attribute runs kept merged and without empty runs; layout through QTextLayout with
// fonts resolved at 72 units per inch and design metrics, so measurements agree between
// screen, images and PDF.
#include "platform/drawing/AttributedString.h"

#include "platform/drawing/DrawingContext.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// The range [start, start + count) clamped into a text of `size` units, without forming
// a sum that could overflow for an absurd count.
std::pair<qsizetype, qsizetype> clampedSpan(qsizetype start, qsizetype count, qsizetype size)
{
    const qsizetype s = std::clamp<qsizetype>(start, 0, size);
    return { s, count > 0 ? s + std::min(count, size - s) : s };
}

// Changes the attributes of each run piece in the clamped range separately, as `change`
// gives them from the piece's own.
template <class Change>
void changeEachRun(AttributedString& string, qsizetype start, qsizetype count, Change change)
{
    const std::vector<AttributedString::Run> before = string.runs();
    const auto [s, e] = clampedSpan(start, count, string.length());
    qsizetype pos = 0;
    for (const AttributedString::Run& r : before) {
        const qsizetype a = std::max(pos, s), b = std::min(pos + r.length, e);
        if (a < b)
            string.setAttributes(change(r.attributes), a, b - a);
        pos += r.length;
    }
}

} // namespace

AttributedString::AttributedString(const QString& text, const Attributes& attributes)
    : text_(text)
{
    if (!text_.isEmpty())
        runs_.push_back({ text_.size(), attributes });
}

AttributedString::AttributedString(const QString& text, const Font& font, const Color& color)
    : AttributedString(text, Attributes { font, color })
{
}

AttributedString::Attributes AttributedString::attributesAtIndex(qsizetype index) const
{
    if (runs_.empty())
        return {};
    qsizetype at = std::clamp<qsizetype>(index, 0, text_.size() - 1);
    for (const Run& r : runs_) {
        if (at < r.length)
            return r.attributes;
        at -= r.length;
    }
    return runs_.back().attributes;
}

void AttributedString::append(const QString& text, const Attributes& attributes)
{
    if (text.isEmpty())
        return;
    text_ += text;
    runs_.push_back({ text.size(), attributes });
    normalize();
}

void AttributedString::append(const AttributedString& other)
{
    text_ += other.text_;
    runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
    normalize();
}

void AttributedString::setAttributes(const Attributes& attributes, qsizetype start, qsizetype count)
{
    const auto [s, e] = clampedSpan(start, count, text_.size());
    if (e == s)
        return;
    std::vector<Run> out;
    qsizetype pos = 0;
    bool inserted = false;
    for (const Run& r : runs_) {
        const qsizetype rs = pos, re = pos + r.length;
        pos = re;
        if (re <= s || rs >= e) {
            if (rs >= e && !inserted) {
                out.push_back({ e - s, attributes });
                inserted = true;
            }
            out.push_back(r);
            continue;
        }
        if (rs < s)
            out.push_back({ s - rs, r.attributes });
        if (!inserted) {
            out.push_back({ e - s, attributes });
            inserted = true;
        }
        if (re > e)
            out.push_back({ re - e, r.attributes });
    }
    if (!inserted)
        out.push_back({ e - s, attributes });
    runs_ = std::move(out);
    normalize();
}

void AttributedString::setFont(const Font& font, qsizetype start, qsizetype count)
{
    changeEachRun(*this, start, count, [&font](const Attributes& a) { return Attributes { font, a.color }; });
}

void AttributedString::setColor(const Color& color, qsizetype start, qsizetype count)
{
    changeEachRun(*this, start, count, [&color](const Attributes& a) {
        return Attributes { a.font, color };
    });
}

void AttributedString::replaceCharacters(qsizetype start, qsizetype count, const QString& text)
{
    const auto [s, e] = clampedSpan(start, count, text_.size());
    const Attributes attrs = attributesAtIndex(s);
    AttributedString out;
    qsizetype pos = 0;
    for (const Run& r : runs_) {
        const qsizetype rs = pos, re = pos + r.length;
        pos = re;
        if (re <= s)
            out.append(text_.mid(rs, r.length), r.attributes);
        else if (rs < s)
            out.append(text_.mid(rs, s - rs), r.attributes);
    }
    out.append(text, attrs);
    pos = 0;
    for (const Run& r : runs_) {
        const qsizetype rs = pos, re = pos + r.length;
        pos = re;
        if (re <= e)
            continue;
        const qsizetype from = std::max(rs, e);
        out.append(text_.mid(from, re - from), r.attributes);
    }
    *this = std::move(out);
}

void AttributedString::normalize()
{
    std::vector<Run> out;
    for (const Run& r : runs_) {
        if (r.length <= 0)
            continue;
        if (!out.empty() && out.back().attributes == r.attributes)
            out.back().length += r.length;
        else
            out.push_back(r);
    }
    runs_ = std::move(out);
}

Size AttributedString::size() const
{
    const TextLayout layout(*this);
    return layout.usedRect().size;
}

void AttributedString::drawAtPoint(DrawingContext& ctx, Point point) const
{
    const TextLayout layout(*this);
    layout.draw(ctx, point);
}

void AttributedString::drawInRect(DrawingContext& ctx, const Rect& rect) const
{
    const Rect r = rect.standardized();
    if (r.isEmpty())
        return;
    const TextLayout layout(*this, r.width(), 0.0, r.height());
    ctx.saveGraphicsState();
    ctx.clipToRect(r);
    layout.draw(ctx, r.origin);
    ctx.restoreGraphicsState();
}

TextLayout::TextLayout(
    const AttributedString& text, double containerWidth, double lineFragmentPadding, double maxHeight)
    : padding_(std::max(0.0, lineFragmentPadding))
    , text_(text.string().left(kMaxCharacters))
    , firstColor_(text.attributesAtIndex(0).color)
{
    // QTextLayout breaks lines only at the line separator; the stored text keeps its own
    // break characters and the same length.
    QString layoutText = text_;
    for (QChar& c : layoutText)
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
    const Font base = text.attributesAtIndex(0).font;
    layout_ = std::make_unique<QTextLayout>(layoutText, base.qfont());
    QList<QTextLayout::FormatRange> formats;
    qsizetype pos = 0;
    for (const AttributedString::Run& r : text.runs()) {
        if (pos >= text_.size())
            break;
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(pos);
        range.length = static_cast<int>(std::min(r.length, text_.size() - pos));
        range.format.setFont(r.attributes.font.qfont());
        range.format.setForeground(r.attributes.color.toQColor());
        formats << range;
        pos += r.length;
    }
    layout_->setFormats(formats);
    QTextOption option;
    option.setUseDesignMetrics(true);
    const double k = Font::kPointsPerLayoutUnit;
    const double lineWidth = containerWidth > 0.0 ? std::max(1.0, containerWidth - 2 * padding_) / k : 0.0;
    option.setWrapMode(lineWidth > 0.0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout_->setTextOption(option);
    if (text_.isEmpty())
        return;
    layout_->beginLayout();
    double top = 0.0;
    for (;;) {
        QTextLine line = layout_->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth > 0.0 ? lineWidth : 1e9);
        line.setPosition(QPointF(0.0, top));
        Line info;
        info.start = line.textStart();
        info.length = line.textLength();
        info.top = top * k;
        info.ascent = line.ascent() * k;
        info.descent = line.descent() * k;
        info.width = line.naturalTextWidth() * k;
        lines_.push_back(info);
        top += line.ascent() + line.descent();
        if (top * k > maxHeight)
            break;
    }
    layout_->endLayout();
}

TextLayout::~TextLayout() = default;

Rect TextLayout::usedRect() const
{
    if (lines_.empty())
        return {};
    double width = 0.0, height = 0.0;
    for (const Line& l : lines_) {
        width = std::max(width, l.width);
        height += l.height();
    }
    return { 0.0, 0.0, width + 2 * padding_, height };
}

Point TextLayout::locationOfCharacter(qsizetype index) const
{
    if (lines_.empty())
        return { padding_, 0.0 };
    const qsizetype at = std::clamp<qsizetype>(index, 0, text_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (at < l.start + l.length || i + 1 == lines_.size()) {
            const QTextLine line = layout_->lineAt(static_cast<int>(i));
            return { padding_ + line.cursorToX(static_cast<int>(at)) * Font::kPointsPerLayoutUnit, l.ascent };
        }
    }
    return { padding_, lines_.front().ascent };
}

void TextLayout::draw(DrawingContext& ctx, Point origin) const
{
    if (lines_.empty())
        return;
    ctx.recordText(text_, origin, firstColor_);
    QPainter& painter = ctx.painter();
    painter.save();
    painter.translate(origin.x + padding_, origin.y);
    painter.scale(Font::kPointsPerLayoutUnit, Font::kPointsPerLayoutUnit);
    layout_->draw(&painter, QPointF(0.0, 0.0));
    painter.restore();
}

} // namespace platform

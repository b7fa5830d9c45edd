// Text with runs of attributes (font and colour), as text objects and labels store and
// archive it, and its line layout at 72 units per inch for measuring and drawing.
#pragma once

#include "platform/drawing/Color.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/Geometry.h"

#include <QMetaType>
#include <QString>

#include <limits>
#include <memory>
#include <vector>

class QTextLayout;

namespace platform {

class DrawingContext;

class AttributedString {
public:
    struct Attributes {
        Font font;
        Color color;
        friend bool operator==(const Attributes&, const Attributes&) = default;
    };
    // `length` UTF-16 units sharing one set of attributes; runs never have length 0.
    struct Run {
        qsizetype length = 0;
        Attributes attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedString() = default;
    AttributedString(const QString& text, const Attributes& attributes);
    AttributedString(const QString& text, const Font& font, const Color& color = Color::blackColor());

    const QString& string() const { return text_; }
    qsizetype length() const { return text_.size(); }
    bool isEmpty() const { return text_.isEmpty(); }
    const std::vector<Run>& runs() const { return runs_; }

    // The attributes of the character at `index`, clamped into the text; an empty text
    // answers the default attributes (Helvetica 12, black), so callers never index past
    // the end.
    Attributes attributesAtIndex(qsizetype index) const;

    void append(const QString& text, const Attributes& attributes);
    void append(const AttributedString& other);
    // Attribute changes over a range clamped into the text.
    void setAttributes(const Attributes& attributes, qsizetype start, qsizetype count);
    void setFont(const Font& font, qsizetype start, qsizetype count);
    void setColor(const Color& color, qsizetype start, qsizetype count);
    // Replaces a clamped range by `text` carrying the attributes at the range's start.
    void replaceCharacters(qsizetype start, qsizetype count, const QString& text);

    // The size of the text laid out without wrapping.
    Size size() const;
    // Draws the unwrapped text with its top-left corner at `point`.
    void drawAtPoint(DrawingContext& ctx, Point point) const;
    // Draws the text wrapped to the rectangle's width and clipped to it.
    void drawInRect(DrawingContext& ctx, const Rect& rect) const;

    friend bool operator==(const AttributedString&, const AttributedString&) = default;

private:
    void normalize();

    QString text_;
    std::vector<Run> runs_;
};

// One layout of an attributed string in a container of a given width. Lines break at
// explicit line breaks and, when the width is positive, where the text no longer fits;
// each line is as high as its ascent plus descent (not rounded up).
class TextLayout {
public:
    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
        double top = 0.0; // from the container's top
        double ascent = 0.0;
        double descent = 0.0;
        double width = 0.0; // of the text, without padding
        double height() const { return ascent + descent; }
    };

    // `containerWidth` 0 or less: no wrapping. `lineFragmentPadding` is kept free at both
    // ends of every line. Lines are laid out down to the first that reaches below
    // `maxHeight`, and of the text only its first kMaxCharacters, so the work of a
    // layout is bounded by what a container can show however long the text is.
    explicit TextLayout(const AttributedString& text, double containerWidth = 0.0,
        double lineFragmentPadding = 0.0, double maxHeight = std::numeric_limits<double>::infinity());
    // More characters than fit the largest container at the smallest readable size.
    static constexpr qsizetype kMaxCharacters = qsizetype(1) << 18;
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // From the container origin: the widest line plus both paddings, and the sum of the
    // line heights; the zero rectangle for an empty text.
    Rect usedRect() const;
    // Where the character at `index` sits in its line: x from the line's start (padding
    // included), y the baseline's distance from the line's top.
    Point locationOfCharacter(qsizetype index) const;
    // Draws with the container's top-left corner at `origin`.
    void draw(DrawingContext& ctx, Point origin) const;

private:
    std::unique_ptr<QTextLayout> layout_;
    std::vector<Line> lines_;
    double padding_;
    QString text_;
    Color firstColor_;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::AttributedString)

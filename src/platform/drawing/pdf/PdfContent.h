// The text of a PDF content stream or object, built by appending numbers and operators.
// Numbers are written with std::to_chars, the fast path that keeps long series cheap.
#pragma once

#include <QByteArray>

#include <string_view>

namespace platform {

class PdfContent {
public:
    // Appends `v` and a space.
    PdfContent& integer(long long v);
    // Appends `v` with at most `decimals` digits after the point (trailing zeros and a bare
    // point left out) and a space; a value that is not finite is written as 0.
    PdfContent& number(double v, int decimals);
    // Appends `text` as it is.
    PdfContent& text(std::string_view text);
    // Appends an operator and a line end.
    PdfContent& op(std::string_view name);

    const QByteArray& bytes() const { return bytes_; }
    QByteArray takeBytes() { return std::move(bytes_); }
    qsizetype size() const { return bytes_.size(); }
    void reserve(qsizetype size) { bytes_.reserve(size); }

private:
    QByteArray bytes_;
};

} // namespace platform

// PdfContent: number and operator text for PDF content.
#include "platform/drawing/pdf/PdfContent.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {

PdfContent& PdfContent::integer(long long v)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    bytes_.append(buffer, result.ptr - buffer);
    bytes_.append(' ');
    return *this;
}

PdfContent& PdfContent::number(double v, int decimals)
{
    if (!std::isfinite(v))
        v = 0.0;
    char buffer[64];
    // Fixed notation is only asked for values it can write in the buffer; PDF has no
    // exponent form, and anything that large is far outside any page.
    v = std::clamp(v, -1e15, 1e15);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    char* end = result.ptr;
    const char* point = std::find(buffer, end, '.');
    if (point != end) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0')
        bytes_.append('0');
    else
        bytes_.append(buffer, end - buffer);
    bytes_.append(' ');
    return *this;
}

PdfContent& PdfContent::text(std::string_view text)
{
    bytes_.append(text.data(), qsizetype(text.size()));
    return *this;
}

PdfContent& PdfContent::op(std::string_view name)
{
    bytes_.append(name.data(), qsizetype(name.size()));
    bytes_.append('\n');
    return *this;
}

} // namespace platform

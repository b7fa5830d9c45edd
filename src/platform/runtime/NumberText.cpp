// Locale-independent number text: QString::asprintf formats in the C locale whatever
// setlocale says, and std::from_chars reads without consulting the locale.
#include "platform/runtime/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace platform {

QString formatDouble(const char* printfFormat, double value)
{
    if (value == 0.0 && std::signbit(value)) {
        // Qt's formatter drops the sign of an exact negative zero; the C library keeps it
        // ("-0"). Format it there, in the C locale whatever the process's locale is.
        const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        if (cLocale) {
            const locale_t previous = uselocale(cLocale);
            char buffer[512];
            const int n = std::snprintf(buffer, sizeof buffer, printfFormat, value);
            uselocale(previous);
            freelocale(cLocale);
            if (n >= 0 && static_cast<std::size_t>(n) < sizeof buffer)
                return QString::fromLatin1(buffer, n);
        }
    }
    return QString::asprintf(printfFormat, value);
}

QString formatInteger(const char* printfFormat, long long value)
{
    // Accept any integer length modifier in the caller's format.
    QByteArray fmt(printfFormat);
    const qsizetype pos = fmt.indexOf('%');
    if (pos >= 0) {
        qsizetype conv = pos + 1;
        while (conv < fmt.size() && !std::strchr("diuxXo", fmt[conv]))
            ++conv;
        if (conv < fmt.size()) {
            QByteArray head = fmt.left(conv);
            while (head.endsWith('l') || head.endsWith('h'))
                head.chop(1);
            fmt = head + "ll" + fmt.mid(conv);
        }
    }
    return QString::asprintf(fmt.constData(), value);
}

std::size_t parseDoublePrefix(const char* begin, const char* end, double& value)
{
    const char* p = begin;
    // from_chars takes no leading '+': skip it ourselves but keep '-'.
    bool plus = false;
    if (p < end && *p == '+') {
        plus = true;
        ++p;
        if (p < end && *p == '-')
            return 0;
    }
    // Only plain decimal forms: reject "inf"/"nan" that from_chars would accept.
    const char* q = p;
    if (q < end && *q == '-')
        ++q;
    if (q >= end || !((*q >= '0' && *q <= '9') || *q == '.'))
        return 0;
    auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0;
    if (result.ec == std::errc::result_out_of_range) {
        // strtod answers ±HUGE_VAL or 0 with ERANGE; keep the same values.
        const bool negative = *p == '-';
        const char* e = result.ptr;
        const char* exp = static_cast<const char*>(std::memchr(p, 'e', e - p));
        if (!exp)
            exp = static_cast<const char*>(std::memchr(p, 'E', e - p));
        const bool tiny = exp && exp + 1 < e && exp[1] == '-';
        value = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    (void)plus;
    return static_cast<std::size_t>(result.ptr - begin);
}

qsizetype parseDoublePrefix(QStringView text, double& value)
{
    // Numbers are ASCII: copy the leading run of characters that can belong to one.
    char buffer[512];
    qsizetype n = 0;
    while (n < text.size() && n < qsizetype(sizeof buffer)) {
        const char16_t c = text[n].unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E'))
            break;
        buffer[n] = static_cast<char>(c);
        ++n;
    }
    return static_cast<qsizetype>(parseDoublePrefix(buffer, buffer + n, value));
}

bool parseDouble(QStringView text, double& value)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    return parseDoublePrefix(trimmed, value) == trimmed.size();
}

} // namespace platform

// The data-line splitter of the external data file and the engine's decimal number scan
// on plain UTF-16 views; ASCII character classes only, locale-free conversion.
#include "language/engine/EVDataLineSplitter.h"
#include "language/engine/EVCalcCodes.h"

#include "platform/runtime/NumberText.h"

#include <cmath>
#include <limits>

namespace {

constexpr char16_t kEndMark = u'\u0004';

char16_t unitAt(QStringView text, qsizetype i)
{
    return i >= 0 && i < text.size() ? text[i].unicode() : kEndMark;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool isSeparator(char16_t c)
{
    return c == u'\t' || c == u' ' || c == u',';
}
bool endsField(char16_t c)
{
    return c == kEndMark || isSeparator(c);
}
bool isWhite(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

} // namespace

int EVScanDecimal(QStringView text, qsizetype start, bool allowStartFromPeriod, qsizetype& end, double& value)
{
    qsizetype p = start;
    char16_t c = unitAt(text, p);
    if (c == u'+' || c == u'-')
        c = unitAt(text, ++p);
    bool fraction = false;
    if (c == u'0') {
        c = unitAt(text, ++p);
        fraction = c == u'.';
    } else if (isDigit(c)) {
        while (isDigit(c))
            c = unitAt(text, ++p);
        fraction = c == u'.';
    } else if (allowStartFromPeriod && c == u'.') {
        fraction = true;
    } else {
        end = p;
        return EVCalcCode::kMalformedToken;
    }
    if (fraction) {
        c = unitAt(text, ++p);
        if (!isDigit(c)) {
            end = p;
            return EVCalcCode::kMalformedToken;
        }
        while (isDigit(c))
            c = unitAt(text, ++p);
    }
    if (c == u'e' || c == u'E') {
        const qsizetype exponent = p + 1;
        c = unitAt(text, exponent);
        qsizetype q = exponent;
        if (c == u'+' || c == u'-')
            c = unitAt(text, ++q);
        if (!isDigit(c)) {
            end = q;
            return EVCalcCode::kMalformedToken;
        }
        while (isDigit(c))
            c = unitAt(text, ++q);
        p = q;
    }
    end = p;
    double v = 0.0;
    const QStringView digits = text.sliced(start, p - start);
    if (platform::parseDoublePrefix(digits, v) != digits.size()) {
        // The syntax was checked above; only an overflow can leave the conversion short.
        v = digits.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL;
    }
    value = v;
    return std::fabs(v) < 1.7976931348623157e308 ? 0 : EVCalcCode::kValueOutOfRange;
}

int EVScanInteger(QStringView text, qsizetype start, qsizetype& end, qint64& value)
{
    qsizetype p = start;
    char16_t c = unitAt(text, p);
    const bool negative = c == u'-';
    if (c == u'+' || c == u'-')
        c = unitAt(text, ++p);
    if (!isDigit(c)) {
        end = p;
        return EVCalcCode::kMalformedToken;
    }
    // Accumulated as a negative number, whose range is one larger, so that the smallest
    // integer is read without overflow.
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    qint64 accumulated = 0;
    bool overflow = false;
    if (c == u'0') {
        ++p;
    } else {
        while (isDigit(c)) {
            const qint64 digit = c - u'0';
            if (accumulated < (kMin + digit) / 10)
                overflow = true;
            else
                accumulated = accumulated * 10 - digit;
            c = unitAt(text, ++p);
        }
    }
    end = p;
    if (!negative && accumulated == kMin)
        overflow = true;
    if (overflow) {
        value = negative ? kMin : std::numeric_limits<qint64>::max();
        return EVCalcCode::kValueOutOfRange;
    }
    value = negative ? accumulated : -accumulated;
    return 0;
}

int EVSplitDataLine(QStringView line, QVariantList& fields, platform::Range& errRange, bool treatStr)
{
    qsizetype p = 0;
    for (;;) {
        char16_t c = unitAt(line, p);
        while (isWhite(c))
            c = unitAt(line, ++p);
        if (c == kEndMark)
            return 0;
        const qsizetype fieldStart = p;
        auto takeTextField = [&]() {
            qsizetype q = fieldStart;
            while (!endsField(unitAt(line, q)))
                ++q;
            fields.append(line.sliced(fieldStart, q - fieldStart).toString());
            p = unitAt(line, q) == kEndMark ? q : q + 1;
        };
        if (c == u'+' || c == u'-' || c == u'.' || isDigit(c)) {
            qsizetype end = p;
            double value = 0.0;
            const int code = EVScanDecimal(line, p, true, end, value);
            if (code == 0) {
                const char16_t next = unitAt(line, end);
                if (endsField(next)) {
                    fields.append(value);
                    p = next == kEndMark ? end : end + 1;
                } else if (treatStr) {
                    takeTextField();
                } else {
                    fields.append(value);
                    errRange = platform::Range { end, 1 };
                    return EVCalcCode::kCharacterNotAccepted;
                }
            } else if (treatStr) {
                takeTextField();
            } else {
                errRange = platform::Range { fieldStart, end - fieldStart };
                return code;
            }
            continue;
        }
        if (!treatStr) {
            errRange = platform::Range { p, 1 };
            return EVCalcCode::kCharacterNotAccepted;
        }
        if (c == u'"') {
            qsizetype q = p + 1;
            while (unitAt(line, q) != u'"' && unitAt(line, q) != kEndMark)
                ++q;
            fields.append(line.sliced(p + 1, q - p - 1).toString());
            if (unitAt(line, q) == u'"') {
                ++q;
                const char16_t next = unitAt(line, q);
                if (!endsField(next)) {
                    errRange = platform::Range { q, 1 };
                    return EVCalcCode::kCharacterNotAccepted;
                }
                if (next != kEndMark)
                    ++q;
            }
            p = q;
            continue;
        }
        // A text field; a field that starts at a separator (a second ",") is that one
        // character, since the separator is where it ends.
        if (isSeparator(c)) {
            fields.append(QString(QChar(c)));
            p = p + 1;
            continue;
        }
        takeTextField();
    }
}

// Checks of the "%format", "%data" and "%external" header lines of an expression program,
// with the exact code and text range of each fault, and the fitting of the format list.
#include "language/engine/EVExpHeader.h"
#include "language/datasource/PLSourceCodes.h"
#include "language/engine/EVCalcCodes.h"

#include "language/engine/EVDataLineSplitter.h"

namespace {

constexpr char16_t kEnd = u'\u0004';
constexpr char16_t kLF = u'\n';

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool endsLine(char16_t c)
{
    return c == kEnd || c == kLF || c == u'!';
}

int formatCode(char16_t c)
{
    switch (c) {
    case u'e':
    case u'E':
        return EVExpHeader::kFormatExponential;
    case u'f':
    case u'F':
        return EVExpHeader::kFormatFixed;
    case u'd':
    case u'D':
        return EVExpHeader::kFormatWhole;
    case u'y':
    case u'Y':
        return EVExpHeader::kFormatGrouped;
    case u's':
    case u'S':
        return EVExpHeader::kFormatText;
    default:
        return -1;
    }
}

} // namespace

char16_t EVExpHeader::at(qsizetype i) const
{
    return i >= 0 && i < text_->size() ? text_->at(i).unicode() : kEnd;
}

int EVExpHeader::fail(int code, qsizetype location, qsizetype length)
{
    fHeadErrRange_ = platform::Range { location, length };
    return code;
}

qsizetype EVExpHeader::skipBlanks(qsizetype i) const
{
    while (isBlank(at(i)))
        ++i;
    return i;
}

qsizetype EVExpHeader::skipComment(qsizetype i) const
{
    if (at(i) == u'!') {
        while (at(i) != kLF && at(i) != kEnd)
            ++i;
    }
    return i;
}

void EVExpHeader::resetExpHeaderContainers()
{
    fExpHeaderFMTContainer_.clear();
    fExpHeaderDataArray_.clear();
    fDAColumns_ = 0;
    fDARows_ = 0;
    fFreadSourcePath_ = QString();
    fFrom_ = 0;
    fUseDebug_58Mode_ = false;
    fUseDebug_59Mode_ = false;
}

int EVExpHeader::checkOddCharIndex(qsizetype& index, int errCode)
{
    qsizetype q = skipComment(skipBlanks(index - 1));
    if (at(q) == kLF || at(q) == kEnd) {
        index = q;
        return 0;
    }
    return fail(errCode, q);
}

int EVExpHeader::checkFormatHeaderIndex(qsizetype& index)
{
    fExpHeaderFMTContainer_.clear();
    const qsizetype terminator = index - 1;
    const char16_t t = at(terminator);
    if (!isBlank(t) && t != u',')
        return fail(PLHeaderCode::kProgramKeywordWithoutSeparator, terminator);
    qsizetype q = skipBlanks(index);
    int items = 0;
    for (;;) {
        const char16_t c = at(q);
        const int code = formatCode(c);
        if (code < 0) {
            if (items == 0 && endsLine(c))
                return fail(PLHeaderCode::kProgramKeywordWithoutSeparator, q);
            return fail(EVCalcCode::kBadFormatLetters, q);
        }
        fExpHeaderFMTContainer_.append(code);
        ++items;
        ++q;
        const char16_t next = at(q);
        if (!endsLine(next) && !isBlank(next) && next != u',')
            return fail(EVCalcCode::kBadFormatLetters, q);
        q = skipBlanks(q);
        if (at(q) == u',') {
            const qsizetype comma = q;
            q = skipBlanks(q + 1);
            if (endsLine(at(q)))
                return fail(EVCalcCode::kBadFormatLetters, comma);
            continue;
        }
        if (endsLine(at(q)))
            break;
    }
    index = skipComment(q);
    return 0;
}

int EVExpHeader::checkDataArrayHeaderIndex(qsizetype& index, platform::Range keywordPos)
{
    fExpHeaderDataArray_.clear();
    fDAColumns_ = 0;
    fDARows_ = 0;
    qsizetype p = index;
    if (at(p) == kEnd)
        return fail(EVCalcCode::kDataBlockNotClosed, p);
    if (at(p) == kLF)
        ++p;
    qint64 columns = 0;
    qint64 rows = 0;
    qint64 inLine = 0;
    qsizetype lineStart = p;
    for (;;) {
        const char16_t c = at(p);
        if (c == u'%' && p == lineStart) {
            qsizetype q = p;
            while (!endsLine(at(q)) && !isBlank(at(q)) && at(q) != u',')
                ++q;
            if (QStringView(*text_).sliced(p, q - p) != QStringLiteral("%end"))
                return fail(EVCalcCode::kDataWithoutEnd, p, q - p);
            qsizetype rest = q + 1;
            const int code = checkOddCharIndex(rest, EVCalcCode::kDataBlockNotClosed);
            if (code != 0)
                return code;
            p = rest;
            break;
        }
        if (c == kEnd)
            return fail(EVCalcCode::kDataBlockNotClosed, p);
        if (c == kLF) {
            if (inLine > 0) {
                if (rows == 0)
                    columns = inLine;
                else if (inLine != columns)
                    return fail(EVCalcCode::kDataRowWidthDiffers, lineStart, p - lineStart);
                ++rows;
            }
            inLine = 0;
            lineStart = ++p;
            continue;
        }
        if (isBlank(c)) {
            ++p;
            continue;
        }
        if (c == u'!') {
            p = skipComment(p);
            continue;
        }
        if (isDigit(c) || c == u'+' || c == u'-' || c == u'.') {
            qsizetype end = p;
            double value = 0.0;
            const int scan = EVScanDecimal(*text_, p, true, end, value);
            if (scan == EVCalcCode::kValueOutOfRange)
                return fail(PLHeaderCode::kHeaderNumberOutOfRange, p, end - p);
            if (scan != 0)
                return fail(EVCalcCode::kBadDataNumber, p, std::max<qsizetype>(end - p, 1));
            fExpHeaderDataArray_.append(value);
            ++inLine;
            const char16_t next = at(end);
            if (next == u',') {
                const qsizetype after = skipBlanks(end + 1);
                if (at(after) == kLF)
                    return fail(EVCalcCode::kBadDataSeparator, end);
                p = end + 1;
            } else if (isBlank(next)) {
                p = end + 1;
            } else if (next == kLF || next == u'!' || next == kEnd) {
                p = end;
            } else {
                return fail(EVCalcCode::kBadDataSeparator, end);
            }
            continue;
        }
        return fail(EVCalcCode::kBadDataSeparator, p);
    }
    if (rows == 0)
        return fail(PLHeaderCode::kProgramKeywordWithoutSeparator, keywordPos.location, keywordPos.length);
    fDAColumns_ = columns;
    fDARows_ = rows;
    index = p;
    return 0;
}

int EVExpHeader::checkExternalHeaderIndex(qsizetype& index)
{
    const qsizetype terminator = index - 1;
    const char16_t t = at(terminator);
    if (!isBlank(t) && t != u',')
        return fail(PLHeaderCode::kProgramKeywordWithoutSeparator, terminator);
    qsizetype q = skipBlanks(index);
    char16_t c = at(q);
    if (endsLine(c))
        return fail(PLHeaderCode::kProgramKeywordWithoutSeparator, q);
    if (c == u',')
        return fail(EVCalcCode::kBadExternalLine, q);
    if (c == u'"') {
        const qsizetype start = q + 1;
        qsizetype e = start;
        while (at(e) != u'"' && at(e) != kLF && at(e) != kEnd)
            ++e;
        fFreadSourcePath_ = text_->mid(start, e - start);
        q = at(e) == u'"' ? e + 1 : e;
    } else {
        const qsizetype start = q;
        while (!isBlank(at(q)) && at(q) != kLF && at(q) != u',' && at(q) != kEnd)
            ++q;
        fFreadSourcePath_ = text_->mid(start, q - start);
    }
    c = at(q);
    if (endsLine(c)) {
        fFrom_ = 0;
        index = skipComment(q);
        return 0;
    }
    if (!isBlank(c) && c != u',')
        return fail(EVCalcCode::kBadExternalLine, q);
    const qsizetype separator = q;
    const bool afterComma = c == u',';
    q = skipBlanks(q + 1);
    c = at(q);
    if (endsLine(c)) {
        if (afterComma)
            return fail(EVCalcCode::kBadExternalSeparator, separator);
        fFrom_ = 0;
        index = skipComment(q);
        return 0;
    }
    if (!isDigit(c) && c != u'+' && c != u'-')
        return fail(EVCalcCode::kBadExternalLine, q);
    qsizetype end = q;
    qint64 count = 0;
    const int scan = EVScanInteger(*text_, q, end, count);
    if (scan == EVCalcCode::kValueOutOfRange)
        return fail(PLHeaderCode::kHeaderNumberOutOfRange, q, end - q);
    if (scan != 0)
        return fail(EVCalcCode::kBadDataNumber, q, std::max<qsizetype>(end - q, 1));
    fFrom_ = std::max<qint64>(count, 0);
    q = skipBlanks(end);
    if (!endsLine(at(q)))
        return fail(EVCalcCode::kBadExternalLine, q);
    index = skipComment(q);
    return 0;
}

void EVExpHeader::presetFExpHeaderContainer(qint64 paramMax)
{
    const qsizetype n = static_cast<qsizetype>(std::max<qint64>(paramMax, 0)) + 1;
    if (fExpHeaderFMTContainer_.size() > n)
        fExpHeaderFMTContainer_.resize(n);
    const int fill = fExpHeaderFMTContainer_.isEmpty() ? kFormatFixed : fExpHeaderFMTContainer_.last();
    while (fExpHeaderFMTContainer_.size() < n)
        fExpHeaderFMTContainer_.append(fill);
}

int EVExpHeader::fExpHeaderFMTContainerAtIndex(qint64 index) const
{
    return index >= 0 && index < fExpHeaderFMTContainer_.size() ? fExpHeaderFMTContainer_[index]
                                                                : kFormatFixed;
}

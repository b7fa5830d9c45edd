// Data rows and histogram numbers read in one pass over UTF-16 code units. Numbers are
// recognised here by the data-row grammar and converted from a small ASCII copy with the
// locale-free platform conversion, so no per-character locale call is made.
#include "language/datasource/PLDataBlockReader.h"
#include "language/datasource/PLSourceCodes.h"

#include "language/datasource/PLDateFieldReader.h"
#include "platform/runtime/ListForOverwrite.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Parallel.h"
#include "platform/runtime/Progress.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr char16_t kEnd = u'\x04';

// Rows or numbers a pass on the caller's thread reads between polls of its progress
// monitor: some milliseconds even for rows of dates.
constexpr std::int64_t kRowsBetweenPolls = 4096;

// A piece read in place whose numbers would run past its place: not plain rows of the
// first row's width, so the text is left to one pass. Never answered by readRows.
constexpr int kPlaceFull = 1;

// The LFs in [begin, end); blocks of fixed length become vector code.
std::int64_t countLineEnds(const char16_t* begin, const char16_t* end)
{
    constexpr std::int64_t kBlock = 64;
    std::int64_t count = 0;
    const char16_t* p = begin;
    for (; end - p >= kBlock; p += kBlock) {
        unsigned hits = 0;
        for (std::int64_t j = 0; j < kBlock; ++j)
            hits += p[j] == u'\n' ? 1U : 0U;
        count += hits;
    }
    for (; p < end; ++p)
        count += *p == u'\n' ? 1 : 0;
    return count;
}

inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
inline bool isNumberStart(char16_t c)
{
    return isDigit(c) || c == u'+' || c == u'-' || c == u'.';
}

// The slow, always exact path: the number's ASCII text through the platform conversion.
int convertText(const char16_t* s, std::int64_t start, std::int64_t end, double& value)
{
    const std::int64_t length = end - start;
    char buffer[64];
    if (length <= std::int64_t(sizeof buffer)) {
        for (std::int64_t k = 0; k < length; ++k)
            buffer[k] = static_cast<char>(s[start + k]);
        platform::parseDoublePrefix(buffer, buffer + length, value);
    } else {
        std::string text(static_cast<std::size_t>(length), '\0');
        for (std::int64_t k = 0; k < length; ++k)
            text[static_cast<std::size_t>(k)] = static_cast<char>(s[start + k]);
        platform::parseDoublePrefix(text.data(), text.data() + text.size(), value);
    }
    return std::fabs(value) >= DBL_MAX ? PLNumberCode::kNumberTooLarge : 0;
}

// The data-row number grammar. Digits are gathered while scanning, so the common short
// number is converted exactly at once: a mantissa of at most 19 digits and 2^53 times an
// exact power of ten up to 10^22 is correctly rounded (one rounding of exact operands).
[[gnu::always_inline]] inline int scanDecimal(
    const char16_t* s, std::int64_t& position, double& value, bool allowStartFromPeriod)
{
    const char16_t* const start = s + position;
    const char16_t* p = start;
    auto malformed = [&]() {
        // As the source's own scanners do, the position stays on the offending character.
        position = p - s;
        return PLNumberCode::kMalformedNumber;
    };
    std::uint64_t mantissa = 0;
    std::int64_t digits = 0;
    const bool negative = *p == u'-';
    if (*p == u'+' || *p == u'-')
        ++p;
    if (*p == u'0') {
        ++p;
    } else if (isDigit(*p)) {
        const char16_t* first = p;
        while (isDigit(*p))
            mantissa = mantissa * 10 + (*p++ - u'0');
        digits = p - first;
    } else if (!(allowStartFromPeriod && *p == u'.')) {
        return malformed();
    }
    std::int64_t exponent10 = 0;
    if (*p == u'.') {
        ++p;
        if (!isDigit(*p))
            return malformed();
        const char16_t* first = p;
        while (isDigit(*p))
            mantissa = mantissa * 10 + (*p++ - u'0');
        digits += p - first;
        exponent10 = -(p - first);
    }
    if (*p == u'e' || *p == u'E') {
        ++p;
        bool negativeExponent = false;
        if (*p == u'+' || *p == u'-')
            negativeExponent = *p++ == u'-';
        if (!isDigit(*p))
            return malformed();
        std::int64_t e = 0;
        while (isDigit(*p)) {
            if (e < 1000000)
                e = e * 10 + (*p - u'0');
            ++p;
        }
        exponent10 += negativeExponent ? -e : e;
    }
    position = p - s;
    static constexpr double kPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    if (digits <= 19 && mantissa <= (std::uint64_t(1) << 53) && exponent10 >= -22 && exponent10 <= 22) {
        const double m = double(mantissa);
        value = exponent10 < 0 ? m / kPowers[-exponent10] : m * kPowers[exponent10];
        if (negative)
            value = -value;
        return 0;
    }
    return convertText(s, start - s, position, value);
}

// The separators both readers take between fields: TAB and SPACE, one "," directly after
// a field, and a "!" comment, left at its LF or end mark.
enum class Separator { None, Skipped, StrayComma };

inline Separator skipSeparator(const char16_t* s, std::int64_t& i, bool& afterField)
{
    const char16_t c = s[i];
    if (c == u' ' || c == u'\t') {
        ++i;
    } else if (c == u',') {
        if (!afterField)
            return Separator::StrayComma;
        ++i;
    } else if (c == u'!') {
        while (s[i] != u'\n' && s[i] != kEnd)
            ++i;
    } else {
        return Separator::None;
    }
    afterField = false;
    return Separator::Skipped;
}

} // namespace

PLDataBlockReader::PLDataBlockReader(const QString& text)
    : storage_(text)
{
    // Shares the caller's text; only an unterminated text is copied.
    if (text.isEmpty() || text.back() != QChar(kEnd))
        storage_.append(QChar(kEnd));
    text_ = reinterpret_cast<const char16_t*>(storage_.constData());
    length_ = storage_.size();
}

void PLDataBlockReader::setScatterColumns(std::int64_t label, std::int64_t x, std::int64_t y, std::int64_t y2)
{
    scatter_[0] = label;
    scatter_[1] = x;
    scatter_[2] = y;
    scatter_[3] = y2;
}

int PLDataBlockReader::scanNumber(
    const char16_t* s, std::int64_t& position, double& value, bool allowStartFromPeriod)
{
    return scanDecimal(s, position, value, allowStartFromPeriod);
}

int PLDataBlockReader::fail(Result& result, int code, std::int64_t location, std::int64_t length)
{
    result = Result {};
    result.errorLocation = location;
    result.errorLength = length;
    return code;
}

std::int64_t PLDataBlockReader::scanLabel(std::int64_t i, QString* label) const
{
    const char16_t* s = text_;
    if (s[i] == u'"') {
        const std::int64_t from = ++i;
        while (s[i] != kEnd && s[i] != u'\t' && s[i] != u'\n' && s[i] != u'"')
            ++i;
        if (label)
            *label = QString(reinterpret_cast<const QChar*>(s + from), i - from);
        return s[i] == u'"' ? i + 1 : i;
    }
    const std::int64_t from = i;
    while (s[i] != kEnd && s[i] != u'\t' && s[i] != u'\n' && s[i] != u' ' && s[i] != u',')
        ++i;
    if (label)
        *label = QString(reinterpret_cast<const QChar*>(s + from), i - from);
    return i;
}

int PLDataBlockReader::readRows(Kind kind, std::int64_t start, Result& result)
{
    result = Result {};
    const std::int64_t from = std::clamp<std::int64_t>(start, 0, length_ - 1);
    // A job stopped before, or while the pieces ran, reads nothing (more).
    if (platform::progressCancelled())
        return fail(result, platform::code::Cancelled, from, 0);
    if (kind == Kind::Numbers && readNumbersInPieces(from, result))
        return 0;
    if (platform::progressCancelled())
        return fail(result, platform::code::Cancelled, from, 0);
    result = Result {};
    Pass pass;
    pass.polls = true;
    if (const int code = scanRows(kind, from, length_, result, pass))
        return code;
    if (pass.rows == 0)
        return fail(result, PLDataCode::kNoData, pass.end, 0);
    result.segments = segmentsOf(pass.breaks, pass.rows);
    result.rows = pass.rows;
    result.fields = pass.fields;
    result.valuesPerRow = kind == Kind::Scatter ? (scatter_[3] >= 0 ? 3 : 2) : pass.fields;
    return 0;
}

std::vector<std::pair<std::int64_t, std::int64_t>> PLDataBlockReader::segmentsOf(
    const std::vector<std::int64_t>& breaks, std::int64_t rows)
{
    // A segment ends at each break that follows a row; breaks with no row between them
    // make no empty segments.
    std::vector<std::pair<std::int64_t, std::int64_t>> segments;
    std::int64_t first = 0;
    auto close = [&](std::int64_t rowsSoFar) {
        if (rowsSoFar > first) {
            segments.emplace_back(first, rowsSoFar - first);
            first = rowsSoFar;
        }
    };
    for (const std::int64_t b : breaks)
        close(b);
    close(rows);
    return segments;
}

void PLDataBlockReader::setPieces(std::int64_t minimumLength, int threads)
{
    minimumPiece_ = std::max<std::int64_t>(1, minimumLength);
    threads_ = std::max(1, threads);
}

bool PLDataBlockReader::readNumbersInPieces(std::int64_t from, Result& result) const
{
    // Pieces end just after a line end, so each starts as a line does; the last one runs
    // to the end mark.
    const std::int64_t span = length_ - 1 - from;
    const std::int64_t wanted = std::min<std::int64_t>(threads_, span / minimumPiece_);
    if (wanted < 2)
        return false;
    std::vector<std::int64_t> bounds { from };
    const QStringView text(reinterpret_cast<const QChar*>(text_), length_ - 1);
    for (std::int64_t k = 1; k < wanted; ++k) {
        const std::int64_t target = std::max(from + span * k / wanted, bounds.back());
        const qsizetype lineEnd = text.indexOf(u'\n', target);
        if (lineEnd < 0 || lineEnd + 1 >= length_ - 1)
            break;
        if (lineEnd + 1 > bounds.back())
            bounds.push_back(lineEnd + 1);
    }
    bounds.push_back(length_);
    const std::size_t pieces = bounds.size() - 1;
    if (pieces < 2)
        return false;

    // A row ends at an LF or at the end mark, and plain rows all have the first row's width,
    // and no number takes less than two code units with its separator: so before anything
    // is read, each piece knows how many numbers it can hold at most, and writes them into
    // a place of its own in the table, filling new pages on its own thread. A piece whose
    // lines are all rows fills its place exactly; places left short are closed up after.
    const std::int64_t width = firstRowFields(from);
    if (width <= 0)
        return false;
    std::vector<std::int64_t> lineEnds(pieces);
    if (!platform::runPiecesPolling(pieces, [&](std::size_t k) {
            lineEnds[k] = countLineEnds(text_ + bounds[k], text_ + std::min(bounds[k + 1], length_ - 1));
        }))
        return false;
    std::vector<std::int64_t> places { 0 };
    for (std::size_t k = 0; k < pieces; ++k) {
        const std::int64_t rows = lineEnds[k] + (k + 1 == pieces ? 1 : 0);
        const std::int64_t shortest = (bounds[k + 1] - bounds[k] + 2) / 2;
        places.push_back(places.back() + std::min(rows * width, shortest));
    }
    QList<double> table = platform::listForOverwrite<double>(qsizetype(places.back()));
    double* const cells = table.data();

    std::vector<Result> results(pieces);
    std::vector<Pass> passes(pieces);
    std::vector<int> codes(pieces, 0);
    auto read = [&](std::size_t k) {
        passes[k].place = cells + places[k];
        passes[k].placeEnd = cells + places[k + 1];
        codes[k] = scanRows(Kind::Numbers, bounds[k], bounds[k + 1], results[k], passes[k]);
    };
    // A stop asked for while the pieces ran leaves the result empty; readRows answers it.
    if (!platform::runPiecesPolling(pieces, read))
        return false;

    // The pieces in order, as one pass would have met them. Anything but plain rows of
    // one width (a fault, rows of another width, no rows at all) is left to that pass,
    // which then finds the same code at the same place it always did.
    std::int64_t rows = 0;
    std::vector<std::int64_t> breaks;
    std::size_t used = 0;
    while (used < pieces) {
        const Pass& pass = passes[used];
        if (codes[used] != 0)
            return false;
        if (pass.rows > 0 && pass.fields != width)
            return false;
        for (const std::int64_t b : pass.breaks)
            breaks.push_back(rows + b);
        rows += pass.rows;
        ++used;
        // An end mark inside the text ends it there, as it ends one pass.
        if (text_[pass.end] == kEnd)
            break;
    }
    if (rows == 0)
        return false;
    std::int64_t count = 0;
    for (std::size_t k = 0; k < used; ++k) {
        const std::int64_t written = passes[k].place - (cells + places[k]);
        if (count != places[k])
            std::memmove(cells + count, cells + places[k], std::size_t(written) * sizeof(double));
        count += written;
    }
    table.resize(qsizetype(count));
    // Lines that were no rows leave room unused; much of it is given back.
    if (table.capacity() - count > count / 8)
        table.squeeze();
    result.values = std::move(table);
    result.segments = segmentsOf(breaks, rows);
    result.rows = rows;
    result.fields = width;
    result.valuesPerRow = width;
    return true;
}

std::int64_t PLDataBlockReader::firstRowFields(std::int64_t from) const
{
    const QStringView text(reinterpret_cast<const QChar*>(text_), length_ - 1);
    for (std::int64_t line = from; line < length_;) {
        const qsizetype lineEnd = text.indexOf(u'\n', line);
        const std::int64_t next = lineEnd < 0 ? length_ : lineEnd + 1;
        Result result;
        Pass pass;
        if (scanRows(Kind::Numbers, line, next, result, pass) != 0)
            return 0;
        if (pass.rows > 0)
            return pass.fields;
        if (text_[pass.end] == kEnd)
            return 0;
        line = next;
    }
    return 0;
}

int PLDataBlockReader::scanRows(
    Kind kind, std::int64_t from, std::int64_t stop, Result& result, Pass& pass) const
{
    const char16_t* s = text_;
    std::int64_t i = from;
    QList<double>& values = result.values;
    if (!pass.place && values.capacity() == 0)
        values.reserve(static_cast<qsizetype>((stop - i) / 6 + 4));

    const std::int64_t labelColumn = scatter_[0];
    std::int64_t minimumFields = 1;
    if (kind == Kind::Labels || kind == Kind::Dates)
        minimumFields = 2;
    else if (kind == Kind::Scatter)
        minimumFields = *std::max_element(scatter_, scatter_ + 4) + 1;
    const bool hasY2 = scatter_[3] >= 0;
    if (kind == Kind::Dates && !dateReader_)
        return fail(result, PLDataCode::kBadDate, i, 0);

    std::int64_t rows = 0, expected = -1, fieldsInRow = 0;
    std::int64_t rowFirst = 0, rowEnd = 0;
    std::int64_t pendingComma = -1;
    std::int64_t segmentFirstRow = 0;
    bool afterField = false;
    double scatterRow[3] = { 0.0, 0.0, 0.0 };
    QString rowLabel;

    for (;;) {
        const char16_t c = s[i];
        if (c == u',')
            pendingComma = i;
        if (const Separator step = skipSeparator(s, i, afterField); step != Separator::None) {
            if (step == Separator::StrayComma)
                return fail(result, PLDataCode::kCharacterNotAllowed, i, 1);
            continue;
        }
        if (c == u'\n' || c == kEnd) {
            if (fieldsInRow > 0) {
                if (pendingComma >= 0)
                    return fail(result, PLDataCode::kCharacterNotAllowed, pendingComma, 1);
                if (rows == 0) {
                    if (fieldsInRow < minimumFields)
                        return fail(result, PLDataCode::kFirstRowTooShort, i, at(i));
                    expected = fieldsInRow;
                } else if (fieldsInRow != expected) {
                    return fail(result, PLDataCode::kRowWidthDiffers, rowFirst, rowEnd - rowFirst);
                }
                if (kind == Kind::Scatter) {
                    for (int k = 0; k < (hasY2 ? 3 : 2); ++k)
                        values.push_back(scatterRow[k]);
                    if (labelColumn >= 0)
                        result.labels.append(rowLabel);
                }
                ++rows;
                fieldsInRow = 0;
                if (pass.polls && rows % kRowsBetweenPolls == 0 && !platform::pollProgress())
                    return fail(result, platform::code::Cancelled, i, 0);
            }
            afterField = false;
            pendingComma = -1;
            if (c == kEnd)
                break;
            // A piece of the text ends just after a line end.
            if (++i == stop)
                break;
            continue;
        }
        if (afterField)
            return fail(result, PLDataCode::kCharacterNotAllowed, i, 1);
        if (c == u'#' && i >= 2 && s[i - 1] == u'\n') {
            std::int64_t j = i;
            while (s[j] != u'\t' && s[j] != u'\n' && s[j] != u' ' && s[j] != u'!' && s[j] != kEnd)
                ++j;
            static constexpr char16_t kBreak[] = u"#break";
            if (j - i != 6 || !std::equal(s + i, s + j, kBreak))
                return fail(result, PLDataCode::kHashWithoutBreak, i, j - i);
            while (s[j] == u' ' || s[j] == u'\t')
                ++j;
            if (s[j] != u'\n' && s[j] != u'!' && s[j] != kEnd)
                return fail(result, PLDataCode::kCharacterNotAllowed, j, 1);
            pass.breaks.push_back(rows);
            segmentFirstRow = rows;
            i = j;
            continue;
        }
        // A field starts here.
        if (fieldsInRow == 0)
            rowFirst = i;
        const std::int64_t column = fieldsInRow;
        const std::int64_t fieldStart = i;
        int code = 0;
        double v = 0.0;
        switch (kind) {
        case Kind::Numbers:
            if (!isNumberStart(c))
                return fail(result, PLDataCode::kCharacterNotAllowed, i, 1);
            code = scanDecimal(s, i, v, true);
            if (code)
                return fail(result, code, fieldStart, i - fieldStart);
            if (!pass.place) {
                values.push_back(v);
            } else if (pass.place < pass.placeEnd) {
                *pass.place++ = v;
            } else {
                return fail(result, kPlaceFull, i, 0);
            }
            break;
        case Kind::Labels:
            if (column == 0) {
                QString label;
                i = scanLabel(i, &label);
                result.labels.append(label);
                values.push_back(double(rows - segmentFirstRow));
            } else {
                code = scanDecimal(s, i, v, true);
                if (code)
                    return fail(result, code, fieldStart, i - fieldStart);
                values.push_back(v);
            }
            break;
        case Kind::Dates:
            if (column == 0) {
                std::int64_t fieldEnd = i;
                if (dateReader_->formatChoice() == 0) {
                    while (s[fieldEnd] != kEnd && s[fieldEnd] != u'\t' && s[fieldEnd] != u'\n'
                        && s[fieldEnd] != u' ' && s[fieldEnd] != u',')
                        ++fieldEnd;
                } else {
                    while (s[fieldEnd] != kEnd && s[fieldEnd] != u'\n')
                        ++fieldEnd;
                }
                const std::int64_t used = dateReader_->readDate(s + i, fieldEnd - i, v);
                if (used <= 0)
                    return fail(result, PLDataCode::kBadDate, i, fieldEnd - i);
                i += used;
            } else {
                code = scanDecimal(s, i, v, true);
                if (code)
                    return fail(result, code, fieldStart, i - fieldStart);
            }
            values.push_back(v);
            break;
        case Kind::Scatter: {
            const bool isX = column == scatter_[1], isY = column == scatter_[2];
            const bool isY2 = hasY2 && column == scatter_[3];
            if (isX || isY || isY2) {
                code = scanDecimal(s, i, v, true);
                if (code)
                    return fail(result, code, fieldStart, i - fieldStart);
                if (isX)
                    scatterRow[0] = v;
                if (isY)
                    scatterRow[1] = v;
                if (isY2)
                    scatterRow[2] = v;
                if (column == labelColumn)
                    rowLabel = formatter_ ? formatter_(v) : QString::number(v);
            } else {
                i = scanLabel(i, column == labelColumn ? &rowLabel : nullptr);
            }
            break;
        }
        }
        ++fieldsInRow;
        afterField = true;
        pendingComma = -1;
        rowEnd = i;
    }

    pass.rows = rows;
    pass.fields = expected;
    pass.end = i;
    return 0;
}

int PLDataBlockReader::readHistogram(
    std::int64_t start, double minimum, double maximum, double classes, Result& result)
{
    result = Result {};
    if (platform::progressCancelled())
        return fail(result, platform::code::Cancelled, start, 0);
    const std::int64_t k = std::max<std::int64_t>(1, std::llround(classes));
    double width = (maximum - minimum) / double(k);
    // Bounds far apart overflow their difference and the offsets of the upper classes:
    // there the same bounds are taken in halves, which stay finite.
    const bool halved = !std::isfinite(width);
    if (halved)
        width = maximum / double(k) - minimum / double(k);
    // Class i is [bounds[i], bounds[i + 1]); the last bound is width past the last start.
    std::vector<double> bounds(static_cast<std::size_t>(k) + 1);
    for (std::int64_t c = 0; c < k; ++c) {
        bounds[static_cast<std::size_t>(c)]
            = halved ? 2.0 * (double(c) * (width / 2.0) + minimum / 2.0) : double(c) * width + minimum;
    }
    bounds[static_cast<std::size_t>(k)] = width + bounds[static_cast<std::size_t>(k - 1)];
    std::vector<std::int64_t> counts(static_cast<std::size_t>(k), 0);

    const char16_t* s = text_;
    std::int64_t i = std::clamp<std::int64_t>(start, 0, length_ - 1);
    std::int64_t numbers = 0;
    bool afterNumber = false;
    for (;;) {
        const char16_t c = s[i];
        if (c == u'\n') {
            afterNumber = false;
            ++i;
            continue;
        }
        if (const Separator step = skipSeparator(s, i, afterNumber); step != Separator::None) {
            if (step == Separator::StrayComma)
                return fail(result, PLDataCode::kCharacterNotAllowed, i, 1);
            continue;
        }
        if (c == kEnd)
            break;
        if (afterNumber || !isNumberStart(c))
            return fail(result, PLDataCode::kCharacterNotAllowed, i, 1);
        const std::int64_t from = i;
        double v = 0.0;
        if (const int code = scanDecimal(s, i, v, true))
            return fail(result, code, from, i - from);
        ++numbers;
        afterNumber = true;
        if (numbers % kRowsBetweenPolls == 0 && !platform::pollProgress())
            return fail(result, platform::code::Cancelled, i, 0);
        if (!(v >= bounds.front() && v < bounds.back()))
            continue;
        // Rounding in the division can miss by one class; the bounds decide. The quotient
        // is tested before it becomes an integer, as it is not finite for huge bounds.
        const double q = (v - minimum) / width;
        std::int64_t c0 = q >= 1.0 ? (q < double(k) ? static_cast<std::int64_t>(q) : k - 1) : 0;
        while (c0 > 0 && v < bounds[static_cast<std::size_t>(c0)])
            --c0;
        while (c0 < k - 1 && v >= bounds[static_cast<std::size_t>(c0 + 1)])
            ++c0;
        ++counts[static_cast<std::size_t>(c0)];
    }
    if (numbers == 0)
        return fail(result, PLDataCode::kNoData, i, 0);
    result.values.reserve(static_cast<std::size_t>(2 * k));
    for (std::int64_t c = 0; c < k; ++c) {
        const double lo = bounds[static_cast<std::size_t>(c)], hi = bounds[static_cast<std::size_t>(c + 1)];
        result.values.push_back(lo + (hi - lo) * 0.5);
        result.values.push_back(double(counts[static_cast<std::size_t>(c)]));
    }
    result.rows = k;
    result.numbers = numbers;
    result.fields = 2;
    result.valuesPerRow = 2;
    return 0;
}

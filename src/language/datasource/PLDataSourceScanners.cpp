// The lexical layer under the source parsers: numbers, integers, integer lists, strings
// and string lists read from a source's text, the single-number field check, and the
// normalisation of text before it becomes a source's text.
#include "language/datasource/PLDataSource.h"
#include "language/datasource/PLSourceCodes.h"

#include "platform/runtime/NumberText.h"
#include "platform/runtime/Parallel.h"
#include "shared/PLPrefModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kMalformed = PLNumberCode::kMalformedNumber;
constexpr int kOutOfRange = PLNumberCode::kNumberTooLarge;
constexpr int kNotOneNumber = PLNumberCode::kNotOneNumber;

constexpr char16_t kTab = u'\t';
constexpr char16_t kLF = u'\n';
constexpr char16_t kCR = u'\r';
constexpr char16_t kQuote = u'"';

// ASCII only: a code unit above 127 is never a digit or a blank here.
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool isCSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads `text` (ASCII number characters only) as a double without consulting the locale.
double convertDouble(QStringView text)
{
    char small[64];
    QByteArray large;
    char* chars = small;
    if (text.size() > qsizetype(sizeof small)) {
        large.resize(text.size());
        chars = large.data();
    }
    for (qsizetype i = 0; i < text.size(); ++i)
        chars[i] = static_cast<char>(text[i].unicode());
    double value = 0.0;
    platform::parseDoublePrefix(chars, chars + text.size(), value);
    return value;
}

// Decimal digits with an optional sign, saturating at the 64-bit limits.
qint64 convertSaturatingInteger(QStringView text)
{
    bool negative = false;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr qint64 maxValue = std::numeric_limits<qint64>::max();
    constexpr qint64 minValue = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = text[i].unicode() - u'0';
        if (negative) {
            if (value < (minValue + digit) / 10)
                return minValue;
            value = value * 10 - digit;
        } else {
            if (value > (maxValue - digit) / 10)
                return maxValue;
            value = value * 10 + digit;
        }
    }
    return value;
}

// What the text preparation changes, tested a character or a block at a time. The blocks
// have a fixed length and the tests are comparisons with characters chosen up front (a
// rule that is off compares with a character that already gives the same answer), so the
// compiler makes vector code of them.
constexpr qsizetype kTextBlock = 16;
// Texts of two pieces of this many characters on are converted on several threads.
constexpr qsizetype kTextPiece = qsizetype(1) << 19;

struct TextRules {
    TextRules(bool tabToSpace, bool nbspToSpace, bool removeComma)
        : comma(removeComma ? u',' : kCR)
        , workTab(tabToSpace ? kTab : kCR)
        , workNbsp(nbspToSpace ? u'\u00A0' : kCR)
        , mapTab(tabToSpace ? kTab : u' ')
        , mapNbsp(nbspToSpace ? u'\u00A0' : u' ')
    {
    }

    bool changesLength(char16_t c) const { return c == kCR || c == comma; }
    bool removes(char16_t c) const { return c == comma && c != kCR; }
    bool needsWork(char16_t c) const { return changesLength(c) || c == workTab || c == workNbsp; }
    char16_t map(char16_t c) const
    {
        return (unsigned(c == mapTab) | unsigned(c == mapNbsp)) != 0 ? u' ' : c;
    }

    bool blockNeedsWork(const char16_t* p) const
    {
        unsigned any = 0;
        for (qsizetype k = 0; k < kTextBlock; ++k) {
            any |= unsigned(p[k] == kCR) | unsigned(p[k] == comma) | unsigned(p[k] == workTab)
                | unsigned(p[k] == workNbsp);
        }
        return any != 0;
    }
    bool blockChangesLength(const char16_t* p) const
    {
        unsigned any = 0;
        for (qsizetype k = 0; k < kTextBlock; ++k)
            any |= unsigned(p[k] == kCR) | unsigned(p[k] == comma);
        return any != 0;
    }
    // `out` may be `in` or lie before it: the block is read whole before it is written.
    void mapBlock(char16_t* out, const char16_t* in) const
    {
        char16_t mapped[kTextBlock];
        for (qsizetype k = 0; k < kTextBlock; ++k)
            mapped[k] = map(in[k]);
        std::memcpy(out, mapped, sizeof mapped);
    }

    char16_t comma, workTab, workNbsp, mapTab, mapNbsp;
};

// Converts text[from, to) over itself; answers where the converted text ends. `from`
// starts the text or follows a character that leaves no CR pending.
qsizetype convertInPlace(char16_t* text, qsizetype from, qsizetype to, const TextRules& rules)
{
    qsizetype out = from;
    qsizetype i = from;
    bool pendingCR = false;
    while (i < to) {
        if (!pendingCR && i + kTextBlock <= to) {
            if (!rules.blockChangesLength(text + i)) {
                rules.mapBlock(text + out, text + i);
                out += kTextBlock;
                i += kTextBlock;
                continue;
            }
            while (!rules.changesLength(text[i]))
                text[out++] = rules.map(text[i++]);
        }
        const char16_t c = text[i++];
        if (rules.removes(c))
            continue;
        if (pendingCR) {
            pendingCR = false;
            if (c != kLF)
                text[out++] = kLF;
        }
        if (c == kCR) {
            pendingCR = true;
            continue;
        }
        text[out++] = rules.map(c);
    }
    if (pendingCR)
        text[out++] = kLF;
    return out;
}

// Moves the converted pieces text[bounds[k], ends[k]) together, in order from bounds[0] on;
// answers where they end. A piece's text moves towards the start, into room other pieces'
// texts may still hold, so the end of a piece that a later one will write over is first
// set aside; then each piece moves the rest of its text and puts back its end, side by
// side with the others. Where more than a quarter of what moves would be set aside (many
// line ends or commas taken out), the pieces move in turn instead.
qsizetype closeUpPieces(
    char16_t* text, const std::vector<qsizetype>& bounds, const std::vector<qsizetype>& ends)
{
    const std::size_t pieces = ends.size();
    std::vector<qsizetype> places { bounds[0] };
    for (std::size_t k = 0; k < pieces; ++k)
        places.push_back(places.back() + ends[k] - bounds[k]);
    // Later pieces write from places[k + 1] on; what piece k holds there is set aside.
    std::vector<qsizetype> kept(pieces), asideAt { 0 };
    for (std::size_t k = 0; k < pieces; ++k) {
        kept[k] = std::clamp(places[k + 1], bounds[k], ends[k]);
        asideAt.push_back(asideAt.back() + ends[k] - kept[k]);
    }
    const qsizetype aside = asideAt.back();
    const qsizetype moved = places[pieces] - places[1];
    const auto move = [&](std::size_t k) {
        if (places[k] != bounds[k])
            std::memmove(
                text + places[k], text + bounds[k], std::size_t(kept[k] - bounds[k]) * sizeof(char16_t));
    };
    if (pieces < 2 || places[pieces] == ends[pieces - 1] || aside > moved / 4) {
        for (std::size_t k = 1; k < pieces; ++k) {
            kept[k] = ends[k];
            move(k);
        }
        return places[pieces];
    }
    const std::unique_ptr<char16_t[]> asideStore(new char16_t[std::size_t(std::max<qsizetype>(aside, 1))]);
    char16_t* const store = asideStore.get();
    platform::runPieces(pieces, [&](std::size_t k) {
        std::memcpy(store + asideAt[k], text + kept[k], std::size_t(ends[k] - kept[k]) * sizeof(char16_t));
    });
    platform::runPieces(pieces, [&](std::size_t k) {
        move(k);
        std::memcpy(text + places[k] + (kept[k] - bounds[k]), store + asideAt[k],
            std::size_t(ends[k] - kept[k]) * sizeof(char16_t));
    });
    return places[pieces];
}

// The first position in [from, to) the rules change, or `to`.
qsizetype firstNeedingWork(const char16_t* text, qsizetype from, qsizetype to, const TextRules& rules)
{
    qsizetype i = from;
    while (i + kTextBlock <= to && !rules.blockNeedsWork(text + i))
        i += kTextBlock;
    while (i < to && !rules.needsWork(text[i]))
        ++i;
    return i;
}

} // namespace

int PLDataSource::numAtIndex(
    qsizetype& index, char16_t c, bool onlyCheck, double& numConst, bool allowStartFromPeriod) const
{
    const qsizetype start = index - 1;
    qsizetype i = index; // one past `c`
    auto next = [&] { return charAt(i++); };
    // On failure the position is left on the character that broke the number.
    auto fail = [&] {
        index = i - 1;
        return kMalformed;
    };

    if (c == u'+' || c == u'-')
        c = next();
    bool fraction = false;
    if (c == u'0') {
        c = next();
        fraction = c == u'.';
    } else if (isDigit(c)) {
        do
            c = next();
        while (isDigit(c));
        fraction = c == u'.';
    } else if (allowStartFromPeriod && c == u'.') {
        fraction = true;
    } else {
        return fail();
    }
    if (fraction) {
        c = next();
        if (!isDigit(c))
            return fail();
        do
            c = next();
        while (isDigit(c));
    }
    if (c == u'e' || c == u'E') {
        c = next();
        if (c == u'+' || c == u'-')
            c = next();
        if (!isDigit(c))
            return fail();
        do
            c = next();
        while (isDigit(c));
    }
    index = i - 1;
    if (onlyCheck)
        return 0;
    numConst = convertDouble(QStringView(fDataBlockStr_).mid(start, index - start));
    return std::fabs(numConst) >= std::numeric_limits<double>::max() ? kOutOfRange : 0;
}

int PLDataSource::intNumAtIndex(qsizetype& index, char16_t c, bool onlyCheck, qint64& intConst) const
{
    const qsizetype start = index - 1;
    qsizetype i = index;
    if (c == u'+' || c == u'-')
        c = charAt(i++);
    if (c == u'0') {
        // A leading zero is the whole integer; what follows is not examined.
    } else if (isDigit(c)) {
        while (isDigit(charAt(i)))
            ++i;
    } else {
        index = i - 1;
        return kMalformed;
    }
    index = i;
    if (onlyCheck)
        return 0;
    intConst = convertSaturatingInteger(QStringView(fDataBlockStr_).mid(start, index - start));
    const bool saturated
        = intConst == std::numeric_limits<qint64>::max() || intConst == std::numeric_limits<qint64>::min();
    return saturated ? kOutOfRange : 0;
}

int PLDataSource::intNumArrayAtIndex(qsizetype& index, char16_t c, QList<qint64>& intConstArray) const
{
    intConstArray = QList<qint64>();
    for (;;) {
        qint64 value = 0;
        const int code = intNumAtIndex(index, c, false, value);
        if (code != 0)
            return code;
        intConstArray.append(value);
        if (charAt(index) != u':')
            return 0;
        c = charAt(index + 1);
        index += 2;
    }
}

int PLDataSource::strAtIndex(qsizetype& index, QString& str) const
{
    const qsizetype first = index - 1;
    const char16_t c = charAt(first);
    if (c == kEndMark) {
        // Never run past the end mark, even when a caller hands it over as the first character.
        index = first;
        str = QString();
        return 0;
    }
    if (c != kQuote) {
        qsizetype i = index;
        for (char16_t d = charAt(i); d != kEndMark && d != kTab && d != kLF && d != u' ' && d != u',';
             d = charAt(i))
            ++i;
        str = fDataBlockStr_.mid(first, i - first);
        index = i;
        return 0;
    }
    qsizetype i = index;
    for (char16_t d = charAt(i); d != kEndMark && d != kTab && d != kLF && d != kQuote; d = charAt(i))
        ++i;
    str = fDataBlockStr_.mid(index, i - index);
    index = charAt(i) == kQuote ? i + 1 : i;
    return 0;
}

int PLDataSource::strArrayAtIndex(qsizetype& index, QStringList& strArray) const
{
    strArray = QStringList();
    if (charAt(index - 1) != kQuote) {
        QString element;
        strAtIndex(index, element);
        strArray.append(element);
        return 0;
    }
    qsizetype i = index; // just after an opening quote
    for (;;) {
        const qsizetype begin = i;
        char16_t d = charAt(i);
        while (d != kQuote && d != kTab && d != kLF && d != kEndMark)
            d = charAt(++i);
        if (d != kQuote) {
            index = i; // an element left open is dropped
            return 0;
        }
        strArray.append(fDataBlockStr_.mid(begin, i - begin));
        ++i; // past the closing quote
        if (charAt(i) == u':' && charAt(i + 1) == kQuote) {
            i += 2;
            continue;
        }
        index = i; // on the ":" not followed by a quote, or right after the closing quote
        return 0;
    }
}

int PLDataSource::singleNumData(double& num)
{
    qsizetype i = 0;
    bool haveNumber = false;
    platform::Range numberRange;
    for (;;) {
        const char16_t c = charAt(i);
        if (c == kEndMark) {
            if (!haveNumber) {
                fErrRange_ = { 0, std::max<qsizetype>(fDataBlockStr_.size() - 1, 0) };
                return kNotOneNumber;
            }
            fErrRange_ = numberRange;
            return 0;
        }
        if (isCSpace(c)) {
            ++i;
            continue;
        }
        if (haveNumber || !(c == u'+' || c == u'-' || isDigit(c))) {
            fErrRange_ = { i, 1 };
            return kNotOneNumber;
        }
        qsizetype position = i + 1;
        const int code = numAtIndex(position, c, false, num, false);
        if (code != 0) {
            fErrRange_ = { i, position - i };
            return code;
        }
        numberRange = { i, position - i };
        haveNumber = true;
        i = position;
    }
}

QString PLDataSource::returnProcessForStr(QString str, bool tabToSpace, bool nbspToSpace, bool removeComma)
{
    if (str.isNull())
        return QStringLiteral("");
    const TextRules rules(tabToSpace, nbspToSpace, removeComma);
    // Most texts need no change at all; they go back shared, without a copy.
    const char16_t* const read = reinterpret_cast<const char16_t*>(str.constData());
    const qsizetype size = str.size();
    // A long text that needs no change is looked through in pieces side by side, after its
    // first piece on its own: a change there, as in a text of TABs, ends the search.
    const qsizetype head = std::min(size, kTextPiece);
    qsizetype first = firstNeedingWork(read, 0, head, rules);
    if (first == head && head < size) {
        const qsizetype rest = size - head;
        const qsizetype searched = std::min<qsizetype>(platform::pieceThreads(), rest / kTextPiece);
        const auto pieceEnd
            = [&](qsizetype k) { return head + rest * (k + 1) / std::max<qsizetype>(searched, 1); };
        std::vector<qsizetype> found(std::size_t(std::max<qsizetype>(searched, 1)));
        platform::runPieces(found.size(), [&](std::size_t k) {
            found[k] = firstNeedingWork(read, pieceEnd(qsizetype(k) - 1), pieceEnd(qsizetype(k)), rules);
        });
        // A piece that finds nothing answers its end; the first that finds something decides.
        first = size;
        for (std::size_t k = 0; k < found.size(); ++k) {
            if (found[k] < pieceEnd(qsizetype(k))) {
                first = found[k];
                break;
            }
        }
    }
    if (first == size)
        return str;
    // The result is never longer than the text (CRLF and CR give one LF, commas may go),
    // so it is written over the text itself; data() copies only a text still shared.
    char16_t* const text = reinterpret_cast<char16_t*>(str.data());
    // A long text is converted in pieces side by side. Each starts just after an LF, where
    // no CR is pending, so each converts as the whole would; the pieces then close up.
    std::vector<qsizetype> bounds { first };
    const qsizetype pieces = std::min<qsizetype>(platform::pieceThreads(), (size - first) / kTextPiece);
    const QStringView whole(str);
    for (qsizetype k = 1; k < pieces; ++k) {
        const qsizetype lineEnd
            = whole.indexOf(u'\n', std::max(first + (size - first) * k / pieces, bounds.back()));
        if (lineEnd < 0 || lineEnd + 1 >= size)
            break;
        if (lineEnd + 1 > bounds.back())
            bounds.push_back(lineEnd + 1);
    }
    bounds.push_back(size);
    std::vector<qsizetype> ends(bounds.size() - 1);
    platform::runPieces(
        ends.size(), [&](std::size_t k) { ends[k] = convertInPlace(text, bounds[k], bounds[k + 1], rules); });
    str.truncate(closeUpPieces(text, bounds, ends));
    return str;
}

QString PLDataSource::returnProcessForStr(QString str)
{
    if (!gPrefs)
        return returnProcessForStr(std::move(str), false, false, false);
    return returnProcessForStr(std::move(str), gPrefs->prefsBoolForKey(PLSourceTabConversionKey),
        gPrefs->prefsBoolForKey(PLSourceNBSPConversionKey), gPrefs->prefsBoolForKey(PLSourceRemoveComma));
}

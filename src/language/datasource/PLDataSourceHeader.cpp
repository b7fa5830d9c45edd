// The header lines of a data source: the keyword lines that declare the kind of X data,
// the curves' labels, visibility, axes, symbols and lines, error bars, ranges and axis
// titles, with the exact code and text range of the first faulty line; and the completion
// of the per-curve container with the defaults the header leaves open.
#include "language/datasource/PLDataSource.h"
#include "language/datasource/PLSourceCodes.h"

#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include <typeinfo>

namespace {

using platform::Range;
constexpr char16_t kEnd = PLDataSource::kEndMark;

// The histogram's class count is bounded so that a typing slip cannot make the parser
// allocate billions of rows; no plot can show more bars than this anyway.
constexpr double kMaxHistogramClasses = 10000;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}
bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == kEnd;
}
// The end of a line's content: its LF, the end mark or a comment.
bool endsLine(char16_t c)
{
    return isLineEnd(c) || c == u'!';
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isSignOrDigit(char16_t c)
{
    return c == u'+' || c == u'-' || isDigit(c);
}
// Where a word of a header line ends.
bool endsWord(char16_t c)
{
    return c == u'\t' || c == u' ' || c == u',' || endsLine(c);
}

qsizetype skipBlanks(const PLDataSource& s, qsizetype i)
{
    while (isBlank(s.charAt(i)))
        ++i;
    return i;
}

qsizetype wordEnd(const PLDataSource& s, qsizetype i)
{
    while (!endsWord(s.charAt(i)))
        ++i;
    return i;
}

// Leaves `i` on the LF or end mark, skipping a comment.
qsizetype lineEnd(const PLDataSource& s, qsizetype i)
{
    while (!isLineEnd(s.charAt(i)))
        ++i;
    return i;
}

QString textOf(const PLDataSource& s, qsizetype from, qsizetype to)
{
    return s.fDataBlockStr().mid(from, to - from);
}

int failAt(PLDataSource& s, int code, qsizetype i)
{
    // The end mark is not part of the user's text: a fault there selects nothing.
    s.setFErrRange(Range { i, s.charAt(i) == kEnd ? 0 : 1 });
    return code;
}

int failOver(PLDataSource& s, int code, qsizetype from, qsizetype to)
{
    s.setFErrRange(Range { from, to - from });
    return code;
}

// The rest of a line from `i` on must be TABs, spaces and a "!" comment; `i` is left on
// its LF or end mark, else errCode is set at the first other character.
int restOfLineIsEmpty(PLDataSource& s, qsizetype& i, int errCode)
{
    qsizetype j = skipBlanks(s, i);
    if (s.charAt(j) == u'!')
        j = lineEnd(s, j);
    if (!isLineEnd(s.charAt(j)))
        return failAt(s, errCode, j);
    i = j;
    return 0;
}

// After a word: an optional "," and blanks. `atEnd` tells whether the line's content
// ends there, where a comma left dangling is `code`.
int stepPastSeparator(PLDataSource& s, qsizetype& i, int code, bool& atEnd)
{
    qsizetype comma = -1;
    if (s.charAt(i) == u',')
        comma = i++;
    i = skipBlanks(s, i);
    atEnd = endsLine(s.charAt(i));
    if (atEnd && comma >= 0)
        return failAt(s, code, comma);
    return 0;
}

// A quoted text from the '"' at `i`: `text` is what the quotes enclose and `i` is left
// after the closing one; a line that ends first is `code` at its end.
int readQuoted(PLDataSource& s, qsizetype& i, int code, QString& text)
{
    const qsizetype from = i + 1;
    qsizetype j = from;
    while (s.charAt(j) != u'"' && !isLineEnd(s.charAt(j)))
        ++j;
    if (s.charAt(j) != u'"')
        return failAt(s, code, j);
    text = textOf(s, from, j);
    i = j + 1;
    return 0;
}

// A keyword with parameters must be followed by a TAB, a space or ",".
bool hasParameters(const PLDataSource& s, qsizetype index)
{
    const char16_t t = s.charAt(index - 1);
    return t == u'\t' || t == u' ' || t == u',';
}

// One number of a header line at `i` (its first character already tested): -136 over
// the malformed text, -49 over a number out of range.
int readDecimal(PLDataSource& s, qsizetype& i, double& value)
{
    qsizetype position = i + 1;
    const int code = s.numAtIndex(position, s.charAt(i), false, value, false);
    if (code == PLNumberCode::kNumberTooLarge)
        return failOver(s, PLHeaderCode::kHeaderNumberOutOfRange, i, position);
    if (code != 0)
        return failOver(s, code, i, position);
    i = position;
    return 0;
}

int readInteger(PLDataSource& s, qsizetype& i, qint64& value)
{
    qsizetype position = i + 1;
    const int code = s.intNumAtIndex(position, s.charAt(i), false, value);
    if (code == PLNumberCode::kNumberTooLarge)
        return failOver(s, PLHeaderCode::kHeaderNumberOutOfRange, i, position);
    if (code != 0)
        return failOver(s, code, i, position);
    i = position;
    return 0;
}

// A per-curve list from `index` to the line's end. `item` reads one item starting at
// `i` and leaves `i` after it. A "," counts only directly after an item; a list without
// items is `emptyCode` at its end (0 when such a list is allowed).
template <typename Item>
int readList(PLDataSource& s, qsizetype& index, int syntaxCode, int emptyCode, Item item)
{
    qsizetype i = index;
    qint64 count = 0;
    qsizetype comma = -1;
    for (;;) {
        i = skipBlanks(s, i);
        const char16_t c = s.charAt(i);
        if (endsLine(c)) {
            if (count == 0 && emptyCode != 0)
                return failAt(s, emptyCode, i);
            if (comma >= 0)
                return failAt(s, syntaxCode, comma);
            index = lineEnd(s, i);
            return 0;
        }
        if (c == u',')
            return failAt(s, syntaxCode, i);
        if (const int code = item(i, count))
            return code;
        ++count;
        comma = -1;
        const char16_t after = s.charAt(i);
        if (after == u',') {
            comma = i;
            ++i;
        } else if (!isBlank(after) && !endsLine(after)) {
            return failAt(s, syntaxCode, i);
        }
    }
}

bool equalsIgnoringCase(const QString& word, const char* literal)
{
    return word.compare(QLatin1String(literal), Qt::CaseInsensitive) == 0;
}

QString axisName(const QString& word)
{
    if (equalsIgnoringCase(word, "X"))
        return QStringLiteral("X");
    if (equalsIgnoringCase(word, "Y"))
        return QStringLiteral("Y");
    if (equalsIgnoringCase(word, "Y2"))
        return QStringLiteral("Y2");
    return QString();
}

} // namespace

int PLDataSource::checkOddCharIndex(qsizetype& index, int errCode)
{
    // As every check, it starts at the character that ended what came before.
    qsizetype i = index - 1;
    if (const int code = restOfLineIsEmpty(*this, i, errCode))
        return code;
    index = i;
    return 0;
}

int PLDataSource::checkChoiceHeaderIndex(qsizetype& index)
{
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kKeywordWithoutSeparator, index - 1);
    return readList(*this, index, PLHeaderCode::kBadChoiceLine, PLHeaderCode::kKeywordWithoutSeparator,
        [this](qsizetype& i, qint64 row) {
            const char16_t c = charAt(i);
            if (c != u'0' && c != u'1')
                return failAt(*this, PLHeaderCode::kBadChoiceLine, i);
            expandFHeaderContainerToNRow(row + 1);
            setFHeaderContainerElement(c == u'1', row, sDataEnableIndex);
            ++i;
            return 0;
        });
}

int PLDataSource::checkYSTypeHeaderIndex(qsizetype& index)
{
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kKeywordWithoutSeparator, index - 1);
    QList<char16_t> values;
    const int code = readList(*this, index, PLHeaderCode::kBadYScaleList,
        PLHeaderCode::kKeywordWithoutSeparator, [this, &values](qsizetype& i, qint64) {
            const char16_t c = charAt(i);
            if (c != u'0' && c != u'1' && c != u'2')
                return failAt(*this, PLHeaderCode::kBadYScaleList, i);
            values.append(c);
            ++i;
            return 0;
        });
    if (code != 0)
        return code;
    // Visibility follows the list only when it hides a curve.
    const bool setsVisibility = values.contains(u'0');
    expandFHeaderContainerToNRow(values.size());
    for (qsizetype row = 0; row < values.size(); ++row) {
        setFHeaderContainerElement(qint64(values[row] == u'2' ? 1 : 0), row, sYScaleIndex);
        if (setsVisibility)
            setFHeaderContainerElement(values[row] != u'0', row, sDataEnableIndex);
    }
    return 0;
}

int PLDataSource::checkCurveName2Index(qsizetype& index, qint64& nCurve)
{
    nCurve = 0;
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kKeywordWithoutSeparator, index - 1);
    return readList(*this, index, PLHeaderCode::kBadLabelList, PLHeaderCode::kKeywordWithoutSeparator,
        [this, &nCurve](qsizetype& i, qint64 row) {
            QStringList labels;
            qsizetype position = i + 1;
            strArrayAtIndex(position, labels);
            i = position;
            expandFHeaderContainerToNRow(row + 1);
            for (qsizetype segment = 0; segment < labels.size(); ++segment)
                setFHeaderContainerElement(labels[segment], row, segmentKey(sDataLabelIndex, segment));
            nCurve = row + 1;
            return 0;
        });
}

int PLDataSource::checkSymbolHeaderIndex(qsizetype& index)
{
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kKeywordWithoutSeparator, index - 1);
    return readList(*this, index, PLHeaderCode::kBadSymbolList, PLHeaderCode::kKeywordWithoutSeparator,
        [this](qsizetype& i, qint64 row) {
            if (!isLetter(charAt(i)))
                return failAt(*this, PLHeaderCode::kBadSymbolList, i);
            const qsizetype end = wordEnd(*this, i);
            const QString word = textOf(*this, i, end);
            qint64 mode = -1;
            if (equalsIgnoringCase(word, "s"))
                mode = 0;
            else if (equalsIgnoringCase(word, "b"))
                mode = 1;
            else if (equalsIgnoringCase(word, "l"))
                mode = 2;
            else
                return failOver(*this, PLHeaderCode::kBadSymbolList, i, end);
            expandFHeaderContainerToNRow(row + 1);
            setFHeaderContainerElement(mode, row, sSymbolLineIndex);
            i = end;
            return 0;
        });
}

int PLDataSource::checkSymbolLineTypeHeaderIndex(qsizetype& index, const QString& typeKey)
{
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kProgramKeywordWithoutSeparator, index - 1);
    const bool allowMinus = typeKey == sSymbolTypeIndex;
    return readList(*this, index, PLHeaderCode::kBadSymbolOrLineTypes,
        PLHeaderCode::kProgramKeywordWithoutSeparator,
        [this, &typeKey, allowMinus](qsizetype& i, qint64 row) {
            const char16_t c = charAt(i);
            if (!(isDigit(c) || c == u'+' || (allowMinus && c == u'-')))
                return failAt(*this, PLHeaderCode::kBadSymbolOrLineTypes, i);
            QList<qint64> values;
            qsizetype position = i + 1;
            const int code = intNumArrayAtIndex(position, c, values);
            if (code == PLNumberCode::kNumberTooLarge)
                return failOver(*this, PLHeaderCode::kHeaderNumberOutOfRange, i, position);
            if (code != 0)
                return failOver(*this, code, i, position);
            expandFHeaderContainerToNRow(row + 1);
            for (qsizetype segment = 0; segment < values.size(); ++segment)
                setFHeaderContainerElement(values[segment], row, segmentKey(typeKey, segment));
            i = position;
            return 0;
        });
}

int PLDataSource::checkDtHeaderIndex(qsizetype& index)
{
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kKeywordWithoutSeparator, index - 1);
    qsizetype i = skipBlanks(*this, index);
    const char16_t c = charAt(i);
    if (!isSignOrDigit(c))
        return failAt(
            *this, endsLine(c) ? PLHeaderCode::kKeywordWithoutSeparator : PLHeaderCode::kDTWithoutNumber, i);
    double value = 0.0;
    if (const int code = readDecimal(*this, i, value))
        return code;
    if (const int code = restOfLineIsEmpty(*this, i, PLHeaderCode::kDTWithoutNumber))
        return code;
    fXDataType_ = 1;
    fDtValue_ = value;
    index = i;
    return 0;
}

int PLDataSource::checkXDateHeaderIndex(
    qsizetype& index, qint64& paramType, qint64& fmtType, QString& customFormat)
{
    fmtType = -1;
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kKeywordWithoutSeparator, index - 1);
    qsizetype i = skipBlanks(*this, index);
    if (!isLetter(charAt(i)))
        return failAt(*this,
            endsLine(charAt(i)) ? PLHeaderCode::kKeywordWithoutSeparator : PLHeaderCode::kBadXDateLine, i);
    const qsizetype unitEnd = wordEnd(*this, i);
    const QString unit = textOf(*this, i, unitEnd);
    static const char* const kUnits[] = { "SEC", "MIN", "HOUR", "DAY", "MONTH", "YEAR" };
    qint64 type = 0;
    for (qint64 u = 0; u < 6; ++u) {
        if (equalsIgnoringCase(unit, kUnits[u]))
            type = u + 1;
    }
    if (type == 0)
        return failOver(*this, PLHeaderCode::kBadXDateLine, i, unitEnd);
    paramType = type;
    i = unitEnd;
    if (endsLine(charAt(i))) {
        index = lineEnd(*this, i);
        return 0;
    }
    bool atEnd = false;
    if (const int code = stepPastSeparator(*this, i, PLHeaderCode::kBadXDateLine, atEnd))
        return code;
    if (atEnd) {
        index = lineEnd(*this, i);
        return 0;
    }
    if (charAt(i) == u'"') {
        if (const int code = readQuoted(*this, i, PLHeaderCode::kBadXDateLine, customFormat))
            return code;
        fmtType = 40;
    } else {
        const qsizetype end = wordEnd(*this, i);
        const QString token = textOf(*this, i, end);
        if (token.size() == 10 && token.startsWith(QLatin1String("PLORG_FMT")) && token[9] >= u'0'
            && token[9] <= u'7') {
            fmtType = token[9].unicode() - u'0';
        } else if (token.size() == 10 && token.startsWith(QLatin1String("STD_FMT_"))) {
            const qsizetype date = QStringLiteral("LMS").indexOf(token[8]);
            const qsizetype time = QStringLiteral("MSN").indexOf(token[9]);
            if (date >= 0 && time >= 0)
                fmtType = 20 + 3 * date + time;
        }
        if (fmtType < 0)
            return end == i ? failAt(*this, PLHeaderCode::kBadXDateLine, i)
                            : failOver(*this, PLHeaderCode::kBadXDateLine, i, end);
        i = end;
    }
    if (charAt(i) == u',')
        return failAt(*this, PLHeaderCode::kBadXDateLine, i);
    if (const int code = restOfLineIsEmpty(*this, i, PLHeaderCode::kBadXDateLine))
        return code;
    index = i;
    return 0;
}

int PLDataSource::checkXStringsHeaderIndex(qsizetype& index, qint64& xStrLabelOption)
{
    xStrLabelOption = 0;
    qsizetype i = index;
    if (endsLine(charAt(index - 1))) {
        i = index - 1;
    } else {
        i = skipBlanks(*this, i);
        const char16_t c = charAt(i);
        if (!endsLine(c)) {
            static const QString kLetters = QStringLiteral("nmav");
            static const qint64 kOptions[] = { 0, 1, 2, 4 };
            const qsizetype n = kLetters.indexOf(QChar(c));
            if (n < 0)
                return failAt(*this, PLHeaderCode::kBadXStringsOption, i);
            xStrLabelOption = kOptions[n];
            ++i;
        }
    }
    if (const int code = restOfLineIsEmpty(*this, i, PLHeaderCode::kBadXStringsOption))
        return code;
    index = i;
    return 0;
}

int PLDataSource::checkRangeHeaderIndex(qsizetype& index, qint64 scaleType)
{
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kKeywordWithoutSeparator, index - 1);
    qsizetype i = skipBlanks(*this, index);
    if (!isLetter(charAt(i)))
        return failAt(*this,
            endsLine(charAt(i)) ? PLHeaderCode::kKeywordWithoutSeparator : PLHeaderCode::kBadRangeLine, i);
    const qsizetype wordStop = wordEnd(*this, i);
    const QString axis = axisName(textOf(*this, i, wordStop));
    if (axis.isEmpty())
        return failOver(*this, PLHeaderCode::kBadRangeLine, i, wordStop);
    const QString prefix = QStringLiteral("sRangeScale") + axis;
    i = wordStop;
    bool atEnd = false;
    if (const int code = stepPastSeparator(*this, i, PLHeaderCode::kBadRangeLine, atEnd))
        return code;
    if (atEnd) {
        fRangeDictionary_.insert(prefix + QStringLiteral("Type"), scaleType);
        index = lineEnd(*this, i);
        return 0;
    }
    if (charAt(i) != u'(')
        return failAt(*this, PLHeaderCode::kBadRangeLine, i);
    const qsizetype inside = i + 1;
    i = inside;
    const bool linear = scaleType == 1;
    double bounds[2] = { 0.0, 0.0 };
    qint64 divisions = 0;
    for (int n = 0; n < (linear ? 3 : 2); ++n) {
        i = skipBlanks(*this, i);
        if (!isSignOrDigit(charAt(i)))
            return failAt(*this, PLHeaderCode::kBadRangeLine, i);
        const int code = n < 2 ? readDecimal(*this, i, bounds[n]) : readInteger(*this, i, divisions);
        if (code != 0)
            return code;
        const bool last = n == (linear ? 2 : 1);
        if (charAt(i) != (last ? u')' : u':'))
            return failAt(*this, PLHeaderCode::kBadRangeLine, i);
        if (!last)
            ++i;
    }
    const qsizetype closing = i;
    ++i;
    if (const int code = restOfLineIsEmpty(*this, i, PLHeaderCode::kBadRangeLine))
        return code;
    if (linear) {
        if (!(bounds[0] < bounds[1]) || divisions < 1 || divisions > 100)
            return failOver(*this, PLHeaderCode::kBadLinearRange, inside, closing);
    } else if (!(bounds[0] < bounds[1]) || !(bounds[0] > 0.0)) {
        return failOver(*this, PLHeaderCode::kBadLogRange, inside, closing);
    }
    fRangeDictionary_.insert(prefix + QStringLiteral("Type"), scaleType);
    fRangeDictionary_.insert(prefix + QStringLiteral("Min"), bounds[0]);
    fRangeDictionary_.insert(prefix + QStringLiteral("Max"), bounds[1]);
    if (linear)
        fRangeDictionary_.insert(prefix + QStringLiteral("Div"), divisions);
    else
        fRangeDictionary_.remove(prefix + QStringLiteral("Div"));
    index = i;
    return 0;
}

int PLDataSource::checkAxisLabelHeaderIndex(qsizetype& index)
{
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kKeywordWithoutSeparator, index - 1);
    qsizetype i = skipBlanks(*this, index);
    if (!isLetter(charAt(i)))
        return failAt(*this,
            endsLine(charAt(i)) ? PLHeaderCode::kKeywordWithoutSeparator : PLHeaderCode::kBadAxisLabelLine,
            i);
    const qsizetype wordStop = wordEnd(*this, i);
    const QString word = textOf(*this, i, wordStop);
    QString key;
    if (equalsIgnoringCase(word, "TITLE"))
        key = QStringLiteral("sAxisLableTitle");
    else if (!axisName(word).isEmpty())
        key = QStringLiteral("sAxisLable") + axisName(word);
    else
        return failOver(*this, PLHeaderCode::kBadAxisLabelLine, i, wordStop);
    i = wordStop;
    if (!hasParameters(*this, i + 1))
        return failAt(*this, PLHeaderCode::kBadAxisLabelLine, i);
    i = skipBlanks(*this, i + 1);
    if (isLineEnd(charAt(i)))
        return failAt(*this, PLHeaderCode::kBadAxisLabelLine, i);
    QString label;
    if (charAt(i) == u'"') {
        if (const int code = readQuoted(*this, i, PLHeaderCode::kBadAxisLabelLine, label))
            return code;
    } else {
        const qsizetype end = wordEnd(*this, i);
        label = textOf(*this, i, end);
        i = end;
    }
    if (const int code = restOfLineIsEmpty(*this, i, PLHeaderCode::kBadAxisLabelLine))
        return code;
    fAxisLabelDictionary_.insert(key, label);
    index = i;
    return 0;
}

int PLDataSource::checkScatterHeaderIndex(qsizetype& index, std::array<qint64, 4>& sctPm)
{
    if (endsLine(charAt(index - 1))) {
        index = lineEnd(*this, index - 1);
        return 0;
    }
    return readList(*this, index, PLHeaderCode::kBadScatterLine, 0, [this, &sctPm](qsizetype& i, qint64) {
        const char16_t c = charAt(i);
        if (!(c == u'S' || c == u's' || c == u'X' || c == u'x' || c == u'Y' || c == u'y'))
            return failAt(*this, PLHeaderCode::kBadScatterLine, i);
        qsizetype j = i;
        while (charAt(j) != u':' && !endsLine(charAt(j)))
            ++j;
        if (charAt(j) != u':')
            return failOver(*this, PLHeaderCode::kBadScatterLine, i, j);
        ++j;
        const QString name = textOf(*this, i, j);
        static const char* const kNames[] = { "STR:", "X:", "Y:", "Y2:" };
        int slot = -1;
        for (int n = 0; n < 4; ++n) {
            if (equalsIgnoringCase(name, kNames[n]))
                slot = n;
        }
        if (slot < 0)
            return failOver(*this, PLHeaderCode::kBadScatterLine, i, j);
        j = skipBlanks(*this, j);
        if (!isSignOrDigit(charAt(j)))
            return failAt(*this, PLHeaderCode::kBadScatterLine, j);
        const qsizetype numberStart = j;
        qint64 column = 0;
        if (const int code = readInteger(*this, j, column))
            return code;
        if (column < (slot == 0 ? -1 : 0))
            return failOver(*this, PLHeaderCode::kBadScatterLine, numberStart, j);
        sctPm[static_cast<std::size_t>(slot)] = column;
        i = j;
        return 0;
    });
}

int PLDataSource::checkErrbarsHeaderIndex(qsizetype& index, PLErrorBarsParam& errorBarsPm)
{
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kKeywordWithoutSeparator, index - 1);
    const qsizetype parameters = index;
    const int code = readList(*this, index, PLHeaderCode::kBadErrorBarsLine,
        PLHeaderCode::kKeywordWithoutSeparator, [this, &errorBarsPm](qsizetype& i, qint64) {
            if (charAt(i) != u'(')
                return failAt(*this, PLHeaderCode::kBadErrorBarsLine, i);
            ++i;
            QList<qint64> columns;
            for (;;) {
                i = skipBlanks(*this, i);
                if (!isSignOrDigit(charAt(i)))
                    return failAt(*this, PLHeaderCode::kBadErrorBarsLine, i);
                const qsizetype numberStart = i;
                qint64 column = 0;
                if (const int code = readInteger(*this, i, column))
                    return code;
                if (column < 0)
                    return failOver(*this, PLHeaderCode::kBadErrorBarsLine, numberStart, i);
                columns.append(column);
                const char16_t after = charAt(i);
                const bool mayClose = columns.size() >= 2;
                const bool mayContinue = columns.size() <= 2;
                if (after == u')' && mayClose)
                    break;
                if (after != u':' || !mayContinue)
                    return failAt(*this, PLHeaderCode::kBadErrorBarsLine, i);
                ++i;
            }
            ++i;
            errorBarsPm.insert(columns.first(), columns.mid(1));
            return 0;
        });
    if (code != 0)
        return code;
    fErrRange_ = Range { parameters, index - parameters };
    return 0;
}

int PLDataSource::checkHstHeaderIndex(qsizetype& index, std::array<double, 3>& histPm)
{
    if (!hasParameters(*this, index))
        return failAt(*this, PLHeaderCode::kKeywordWithoutSeparator, index - 1);
    qsizetype i = index;
    qsizetype first = -1;
    double values[3] = { 0.0, 0.0, 0.0 };
    for (int n = 0; n < 3; ++n) {
        i = skipBlanks(*this, i);
        const char16_t c = charAt(i);
        if (!isSignOrDigit(c))
            return failAt(*this,
                n == 0 && endsLine(c) ? PLHeaderCode::kKeywordWithoutSeparator
                                      : PLHeaderCode::kBadHistogramLine,
                i);
        if (n == 0)
            first = i;
        if (n < 2) {
            if (const int code = readDecimal(*this, i, values[n]))
                return code;
        } else {
            qint64 classes = 0;
            if (const int code = readInteger(*this, i, classes))
                return code;
            values[n] = double(classes);
        }
        const char16_t after = charAt(i);
        if (n < 2) {
            if (after == u',')
                ++i;
            else if (!isBlank(after))
                return failAt(*this, PLHeaderCode::kBadHistogramLine, i);
        } else if (after == u',') {
            return failAt(*this, PLHeaderCode::kBadHistogramLine, i);
        }
    }
    const qsizetype last = i;
    if (const int code = restOfLineIsEmpty(*this, i, PLHeaderCode::kBadHistogramLine))
        return code;
    if (!(values[0] < values[1]) || !(values[2] > 1) || values[2] > kMaxHistogramClasses)
        return failOver(*this, PLHeaderCode::kBadHistogramValues, first, last);
    histPm = { values[0], values[1], values[2] };
    index = i;
    return 0;
}

int PLDataSource::checkHeaderXDateParamType(qint64& paramType, std::array<qint64, 4>& scrPm,
    std::array<double, 3>& histPm, bool& useIndexed, PLErrorBarsParam& errorBarsPm)
{
    paramType = 0;
    bool symbolSeen = false, dSeen = false, yScaleSeen = false, ys2Seen = false;
    qsizetype i = 0;
    for (;;) {
        const char16_t c = charAt(i);
        if (c == kEnd)
            return failOver(*this, PLDataCode::kNoData, i, i);
        if (c == u'\n') {
            ++i;
            continue;
        }
        if (c == u'!' || c == u'$') {
            i = lineEnd(*this, i);
            continue;
        }
        if (c == u'\t' || c == u' ') {
            const Range kept = fErrRange_;
            qsizetype probe = i;
            const bool blankLine = restOfLineIsEmpty(*this, probe, PLHeaderCode::kTextAfterEnd) == 0;
            fErrRange_ = kept;
            if (!blankLine)
                break;
            i = probe;
            continue;
        }
        if (c == u'_') {
            const qsizetype end = wordEnd(*this, i);
            if (textOf(*this, i, end) != QLatin1String("_END_"))
                return failOver(*this, PLHeaderCode::kUnknownKeyword, i, end);
            qsizetype rest = end;
            if (const int code = restOfLineIsEmpty(*this, rest, PLHeaderCode::kTextAfterEnd))
                return code;
            if (charAt(rest) == kEnd)
                return failOver(*this, PLDataCode::kNoData, rest, rest);
            i = rest + 1;
            break;
        }
        if (!QStringView(u"%CDEHILSXY").contains(QChar(c)))
            break;

        const qsizetype end = wordEnd(*this, i);
        const QString keyword = textOf(*this, i, end);
        qsizetype index = end + 1;
        int code = 0;
        if (keyword == QLatin1String("CHOICE")) {
            code = checkChoiceHeaderIndex(index);
        } else if (keyword == QLatin1String("D")) {
            code = checkOddCharIndex(index, PLHeaderCode::kTextAfterD);
            dSeen = true;
        } else if (keyword == QLatin1String("DT")) {
            code = checkDtHeaderIndex(index);
            paramType = 0;
        } else if (keyword == QLatin1String("ERRORBARS")) {
            code = checkErrbarsHeaderIndex(index, errorBarsPm);
        } else if (keyword == QLatin1String("HISTOGRAM")) {
            code = checkHstHeaderIndex(index, histPm);
            if (code == 0) {
                fXDataType_ = 4;
                paramType = 0;
            }
        } else if (keyword == QLatin1String("INDEX")) {
            code = checkOddCharIndex(index, PLHeaderCode::kTextAfterIndex);
            useIndexed = true;
        } else if (keyword == QLatin1String("L") || keyword == QLatin1String("%label")) {
            qint64 count = 0;
            code = checkCurveName2Index(index, count);
        } else if (keyword == QLatin1String("SYMBOL") || keyword == QLatin1String("%symbol")) {
            code = checkSymbolHeaderIndex(index);
            symbolSeen = true;
        } else if (keyword == QLatin1String("SCATTER")) {
            code = checkScatterHeaderIndex(index, scrPm);
            if (code == 0) {
                fXDataType_ = 2;
                paramType = 0;
            }
        } else if (keyword == QLatin1String("XDATE")) {
            qint64 unit = 0, item = -1;
            QString pattern;
            code = checkXDateHeaderIndex(index, unit, item, pattern);
            if (code == 0) {
                paramType = unit;
                fXDataType_ = unit == 6 ? 5 : 6;
                if (item >= 0)
                    fDateAndTimeFormatItem_ = item;
                else if (fDateAndTimeFormatItem_ == 40)
                    fDateAndTimeFormatItem_ = dateFormatItemFromPrefs();
                fCustomDateAndTimeFormat_ = fDateAndTimeFormatItem_ == 40 ? pattern : QString();
            }
        } else if (keyword == QLatin1String("XSTRINGS") || keyword == QLatin1String("%xstrings")) {
            qint64 option = 0;
            code = checkXStringsHeaderIndex(index, option);
            if (code == 0) {
                fXDataType_ = 3;
                fXStrLabelOption_ = option;
                paramType = 0;
            }
        } else if (keyword == QLatin1String("YS2")) {
            code = checkOddCharIndex(index, PLHeaderCode::kTextAfterYS2);
            ys2Seen = true;
        } else if (keyword == QLatin1String("YS") || keyword == QLatin1String("%yscale")) {
            code = checkYSTypeHeaderIndex(index);
            yScaleSeen = true;
        } else if (keyword == QLatin1String("%rangelin") || keyword == QLatin1String("%rangelog")) {
            code = checkRangeHeaderIndex(index, keyword == QLatin1String("%rangelin") ? 1 : 0);
        } else if (keyword == QLatin1String("%axislabel")) {
            code = checkAxisLabelHeaderIndex(index);
        } else if (keyword == QLatin1String("%symboltype")) {
            code = checkSymbolLineTypeHeaderIndex(index, sSymbolTypeIndex);
        } else if (keyword == QLatin1String("%linetype")) {
            code = checkSymbolLineTypeHeaderIndex(index, sLineTypeIndex);
        } else {
            return failOver(*this, PLHeaderCode::kUnknownKeyword, i, end);
        }
        if (code != 0)
            return code;
        i = index;
    }

    // The header's own defaults; the preset spreads row 0's value to every curve.
    if (!symbolSeen) {
        if (dSeen)
            setFHeaderContainerElement(qint64(2), 0, sSymbolLineIndex);
        else if (fXDataType_ == 2 || fXDataType_ == 4)
            setFHeaderContainerElement(qint64(0), 0, sSymbolLineIndex);
    }
    if (ys2Seen && !yScaleSeen)
        setFHeaderContainerElement(qint64(1), 0, sYScaleIndex);
    fDataStartIndex_ = i;
    return 0;
}

void PLDataSource::presetFHeaderContainerErrorBarsParam(
    const PLErrorBarsParam* errorBarsParam, qint64 pParamCount, qint64 sParamCount)
{
    const qint64 p = pParamCount;
    const qint64 segments = sParamCount < 2 ? 1 : sParamCount;
    reduceFHeaderContainerToNRow(p);
    expandFHeaderContainerToNRow(p);
    const qint64 rows = fHeaderContainer_.size();

    // Segments 1 and later repeat the value of the segment before them.
    auto spreadSegments = [&](const QString& key) {
        for (qint64 r = 0; r < rows; ++r) {
            QVariantMap& row = fHeaderContainer_[r];
            for (qint64 s = 1; s < segments; ++s) {
                const QString k = segmentKey(key, s);
                if (!row.contains(k))
                    row.insert(k, row.value(segmentKey(key, s - 1)));
            }
        }
    };
    // Rows the header left open take the last given row's value, or `first` when none.
    auto fillFromPrevious = [&](const QString& key, const QVariant& first) {
        for (qint64 r = 0; r < rows; ++r) {
            QVariantMap& row = fHeaderContainer_[r];
            if (!row.contains(key))
                row.insert(key, r == 0 ? first : fHeaderContainer_[r - 1].value(key));
        }
        spreadSegments(key);
    };

    const QString labelPrefix
        = gPrefs ? gPrefs->prefsStringForKey(PLDefaultDataLabelStrKey) : QStringLiteral("Y");
    fNHeaderDataLabel_ = containerElementCountOfIndexKey(sDataLabelIndex);
    for (qint64 r = 0; r < rows; ++r) {
        QVariantMap& row = fHeaderContainer_[r];
        // A row whose quoted label was left open gets the default label too.
        if (!row.contains(sDataLabelIndex))
            row.insert(sDataLabelIndex, labelPrefix + QString::number(r));
        const QString label = row.value(sDataLabelIndex).toString();
        for (qint64 s = 1; s < segments; ++s) {
            const QString k = segmentKey(sDataLabelIndex, s);
            if (!row.contains(k))
                row.insert(k, label + QLatin1Char('-') + QString::number(s));
        }
    }

    fillFromPrevious(sDataEnableIndex, true);
    fillFromPrevious(sYScaleIndex, qint64(0));

    fNHeaderSymbolLine_ = containerElementCountOfIndexKey(sSymbolLineIndex);
    const bool plainSource = typeid(*this) == typeid(PLDataSource);
    const qint64 comb = plainSource ? (gPrefs ? gPrefs->prefsIntForKey(PLDefaultSymbolLineCombKey) : 0) : 2;
    fillFromPrevious(sSymbolLineIndex, comb);

    for (qint64 r = 0; r < rows; ++r) {
        qint64 slot = -1;
        if (errorBarsParam) {
            const auto found = errorBarsParam->constFind(r);
            if (found != errorBarsParam->constEnd() && !found->isEmpty())
                slot = found->first();
        }
        fHeaderContainer_[r].insert(sErrorBarIndex, slot);
    }

    for (const QString& key : { sSymbolTypeIndex, sLineTypeIndex }) {
        for (qint64 r = 0; r < rows; ++r) {
            if (!fHeaderContainer_[r].contains(key))
                fHeaderContainer_[r].insert(key, qint64(0));
        }
        spreadSegments(key);
    }
}

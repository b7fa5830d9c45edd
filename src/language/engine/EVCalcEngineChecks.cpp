// The engine's checks for callers outside a program: splitting a data line into fields,
// reading exactly one number, and checking a new constant's name.
#include "language/engine/EVCalcCodes.h"
#include "language/engine/EVCalcEngine.h"

#include "language/engine/EVDataLineSplitter.h"

namespace {

bool isLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

qint64 EVCalcEngine::skipBlanks(qint64 p) const
{
    for (char16_t c = at(p); c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
         c = at(++p)) { }
    return p;
}

int EVCalcEngine::failAtRecordZero(int code, qint64 start, qint64 length)
{
    fErrorCount_ = 0;
    EVErrorTable& record = fErrorTableArray_[0];
    record.start = start;
    record.byteCount = length;
    return code;
}

int EVCalcEngine::multiNumData(QVariantList& numArray, bool treatStr)
{
    platform::Range range;
    const int code = EVSplitDataLine(fExpString_, numArray, range, treatStr);
    return code == 0 ? 0 : failAtRecordZero(code, range.location, range.length);
}

int EVCalcEngine::singleNumData(double& num)
{
    const qint64 textLength = fExpString_.size() - 1;
    qint64 p = skipBlanks(0);
    const char16_t c = at(p);
    if (c == kEndMark)
        return failAtRecordZero(EVCalcCode::kBadConstantValue, 0, textLength);
    if (c != u'+' && c != u'-' && !isDigit(c))
        return failAtRecordZero(EVCalcCode::kBadConstantValue, p, 1);
    const qint64 start = p;
    double value = 0.0;
    ++p;
    const int scan = numAtIndex(p, c, value, false);
    if (scan != 0)
        return failAtRecordZero(scan, start, p - start);
    p = skipBlanks(p);
    if (at(p) != kEndMark)
        return failAtRecordZero(EVCalcCode::kBadConstantValue, p, 1);
    num = value;
    return 0;
}

int EVCalcEngine::checkResConst()
{
    const qint64 textLength = fExpString_.size() - 1;
    qint64 p = skipBlanks(0);
    const char16_t c = at(p);
    if (c == kEndMark)
        return failAtRecordZero(EVCalcCode::kBadConstantName, 0, textLength);
    if (!isLetter(c))
        return failAtRecordZero(EVCalcCode::kBadConstantName, p, 1);
    const qint64 start = p;
    qint64 kind = EVTalkenKind::Unknown;
    quint16 code = 0;
    ++p;
    if (findOtherFmDefTable(p, c, kind, code) == 0)
        return failAtRecordZero(
            kind == EVTalkenKind::ResConst ? EVCalcCode::kNameIsAConstant : EVCalcCode::kBadConstantName,
            start, p - start);
    p = skipBlanks(p);
    if (at(p) != kEndMark)
        return failAtRecordZero(EVCalcCode::kBadConstantName, p, 1);
    return 0;
}

int EVCalcEngine::pickUpNumericFromLineOfExpString(
    const QString& line, QVariantList& numArray, platform::Range& errRange, bool treatStr)
{
    // The same splitter the number-scanning engine runs, without the engine's tables,
    // since a data file calls this once per line.
    platform::Range range;
    const int code = EVSplitDataLine(line, numArray, range, treatStr);
    if (code != 0)
        errRange = range;
    return code;
}

int EVCalcEngine::pickUpNumericFromExpString(const QString& text, double& num, platform::Range& errRange)
{
    EVCalcEngine engine(text, 3, false);
    const int code = engine.singleNumData(num);
    if (code != 0) {
        const EVErrorTable& record = engine.fErrorTableArray_[0];
        errRange = { record.start, record.byteCount };
    }
    return code;
}

int EVCalcEngine::checkResConstWithExpString(
    const QString& text, const QStringList& refNameArray, platform::Range& errRange)
{
    EVCalcEngine engine(text, 2, false);
    engine.setResConstantName(refNameArray, QStringList(), refNameArray.size());
    const int code = engine.checkResConst();
    if (code != 0) {
        const EVErrorTable& record = engine.fErrorTableArray_[0];
        errRange = { record.start, record.byteCount };
    }
    return code;
}

// The expression engine's creation and fixed tables, its scanners for numbers, names and
// memories, and the tokenizer that splits a program into token codes with text ranges.
#include "language/engine/EVCalcEngine.h"
#include "language/engine/EVCalcCodes.h"

#include "language/engine/EVDataLineSplitter.h"
#include "platform/runtime/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char16_t kLF = u'\n';

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool isLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isWhite(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

struct Builtin {
    const char16_t* name;
    qint64 kind;
    quint16 code;
};

// The built-in names in their fixed order; reserved constants follow them.
constexpr std::array<Builtin, EVCalcEngine::kBuiltinCount> kBuiltins { {
    { u"x", EVTalkenKind::BuiltinX, EVTalken::BuiltinX },
    { u"y", EVTalkenKind::Y, EVTalken::Y },
    { u"ln", EVTalkenKind::Function, EVTalken::Ln },
    { u"log", EVTalkenKind::Function, EVTalken::Log },
    { u"sqrt", EVTalkenKind::Function, EVTalken::Sqrt },
    { u"exp", EVTalkenKind::Function, EVTalken::Exp },
    { u"abs", EVTalkenKind::Function, EVTalken::Abs },
    { u"sin", EVTalkenKind::Function, EVTalken::Sin },
    { u"cos", EVTalkenKind::Function, EVTalken::Cos },
    { u"tan", EVTalkenKind::Function, EVTalken::Tan },
    { u"asin", EVTalkenKind::Function, EVTalken::Asin },
    { u"acos", EVTalkenKind::Function, EVTalken::Acos },
    { u"atan", EVTalkenKind::Function, EVTalken::Atan },
    { u"inv", EVTalkenKind::Function, EVTalken::Inv },
    { u"round", EVTalkenKind::Function, EVTalken::Round },
    { u"fmod", EVTalkenKind::Function, EVTalken::Fmod },
    { u"dread", EVTalkenKind::TableFunction, EVTalken::Dread },
    { u"fread", EVTalkenKind::TableFunction, EVTalken::Fread },
    { u"sum", EVTalkenKind::Function, EVTalken::Sum },
    { u"switch", EVTalkenKind::Word, EVTalken::Switch },
    { u"#LOOP", EVTalkenKind::Word, EVTalken::Loop },
    { u"#PARAM", EVTalkenKind::Word, EVTalken::Param },
    { u"#SPARAM", EVTalkenKind::Word, EVTalken::SParam },
    { u"ginit", EVTalkenKind::Word, EVTalken::Ginit },
    { u"fread2", EVTalkenKind::TableFunction, EVTalken::Fread2 },
    { u"#FREADMAX", EVTalkenKind::Word, EVTalken::FreadMax },
    { u"#FREADSTART", EVTalkenKind::Word, EVTalken::FreadStart },
    { u"#DREADMAX", EVTalkenKind::Word, EVTalken::DreadMax },
    { u"#NSEGMENTS", EVTalkenKind::Word, EVTalken::NSegments },
} };

// Single-character tokens: kind, or -1 for a character the language does not know.
qint64 singleCharKind(char16_t c)
{
    switch (c) {
    case u'=':
        return EVTalkenKind::Assign;
    case u'+':
    case u'-':
    case u'*':
    case u'/':
    case u'^':
        return EVTalkenKind::Arithmetic;
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case u'[':
    case u']':
    case u'<':
    case u'>':
        return EVTalkenKind::Bracket;
    case u',':
    case u':':
        return EVTalkenKind::Separator;
    case u'@':
        return EVTalkenKind::StatementEnd;
    case u'&':
    case u'|':
    case u'\\':
        return EVTalkenKind::Logical;
    case EVTalken::NotEqual:
    case EVTalken::LessEqual:
    case EVTalken::GreaterEqual:
        return EVTalkenKind::Comparison;
    default:
        return -1;
    }
}

} // namespace

EVCalcEngine::EVCalcEngine(const QString& expString, qint64 mode, bool typePFixed)
    : fMode_(mode)
    , fExpString_(expString + QChar(kEndMark))
    , fTalkenArray_(kTalkenMax, 0)
    , fErrorTableArray_(kTalkenMax)
    , header_(fExpString_)
{
    fTalkenArray_[0] = EVTalken::End;
    if (mode == 1 || mode == 2) {
        fIsVarXDef_ = true;
        fDefineTableArray_.resize(kDefineMax);
        for (std::size_t i = 0; i < kBuiltins.size(); ++i) {
            fDefineTableArray_[i]
                = { kBuiltins[i].kind, QString::fromUtf16(kBuiltins[i].name), kBuiltins[i].code };
        }
    }
    if (mode == 1) {
        fIsTypeP_ = typePFixed;
        header_.resetExpHeaderContainers();
        fUserDefVarTable_.resize(kUserVarMax);
        fNumList_.reserve(kNumListMax);
        fRevPolishArray_.assign(kRevPolishMax, 0);
        fRevPolishArray_[0] = EVTalken::End;
        fRefTabTalkenRevP_.assign(kRevPolishMax, 0);
        fCalcStack_ = std::make_unique<EVCalcStack>();
    }
}

void EVCalcEngine::setFExpString(const QString& text)
{
    fExpString_ = text + QChar(kEndMark);
}

char16_t EVCalcEngine::at(qint64 i) const
{
    return i >= 0 && i < fExpString_.size() ? fExpString_[i].unicode() : kEndMark;
}

void EVCalcEngine::setResConstantName(const QStringList& names, const QStringList& num, qint64 count)
{
    if (fMode_ != 1 && fMode_ != 2)
        return;
    // The definition table and the constant table have room for 32 constants; a caller
    // that hands more has the rest ignored rather than overrunning either table.
    const qint64 n = std::min<qint64>({ count, names.size(), kResConstMax });
    for (qint64 i = 0; i < n; ++i) {
        const auto code = static_cast<quint16>(EVTalken::ResConst + i);
        setFDefineTableItemAtIndex(kBuiltinCount + i, EVTalkenKind::ResConst, names[i], code);
        if (fMode_ == 1) {
            double value = 0.0;
            if (i < num.size()) {
                const QStringView text = QStringView(num[i]).trimmed();
                if (platform::parseDoublePrefix(text, value) == 0)
                    value = 0.0;
            }
            fResConstTabArray_[static_cast<std::size_t>(i)] = { value, code };
        }
    }
    fResConstCount_ = n;
}

void EVCalcEngine::setFreadDataArrary(const QVariantList* freadDataArray, qint64 nLine, qint64 nColumn,
    const QList<platform::Range>* segBlockArray)
{
    fFreadSourceDataArray_ = freadDataArray;
    fFreadRowN_ = nLine;
    fFreadColumnN_ = nColumn;
    fSegBlockArray_ = segBlockArray;
}

bool EVCalcEngine::talkenPresent(quint16 code) const
{
    for (quint16 t : fTalkenArray_) {
        if (t == EVTalken::End)
            return false;
        if (t == code)
            return true;
    }
    return false;
}

// The evaluator reads the same codes.
static_assert(EVCode::kNop == EVTalken::NoOperation && EVCode::kEnd == EVTalken::End
    && EVCode::kStatementEnd == EVTalken::StatementEnd && EVCode::kAssign == EVTalken::Assign
    && EVCode::kY == EVTalken::Y && EVCode::kXRange == EVTalken::XRange
    && EVCode::kCurrentX == EVTalken::CurrentX && EVCode::kSumHead == EVTalken::SumHead
    && EVCode::kSumTail == EVTalken::Sum && EVCode::kGinit == EVTalken::Ginit
    && EVCode::kFread == EVTalken::Fread && EVCode::kFread2 == EVTalken::Fread2
    && EVCode::kMemory == EVTalken::Memory && EVCode::kMemoryAdd == EVTalken::MemoryAdd
    && EVCode::kMemorySub == EVTalken::MemorySubtract && EVCode::kVariable == EVTalken::Variable
    && EVCode::kLiteral == EVTalken::Literal
    && EVCode::kLiteralEnd == EVTalken::Literal + EVCalcEngine::kNumListMax);

EVEvalProgram EVCalcEngine::evalProgram() const
{
    EVEvalProgram program;
    if (!fRevPolishArray_.empty()) {
        const auto end = std::find(fRevPolishArray_.begin(), fRevPolishArray_.end(), EVTalken::End);
        const auto count = end == fRevPolishArray_.end()
            ? fRevPolishArray_.size()
            : static_cast<std::size_t>(end - fRevPolishArray_.begin()) + 1;
        program.revPolish.assign(
            fRevPolishArray_.begin(), fRevPolishArray_.begin() + static_cast<std::ptrdiff_t>(count));
        program.refTabTalkenRevP.assign(
            fRefTabTalkenRevP_.begin(), fRefTabTalkenRevP_.begin() + static_cast<std::ptrdiff_t>(count));
    }
    program.literals = fNumList_;
    program.variables.assign(
        fUserDefVarTable_.begin(), fUserDefVarTable_.begin() + static_cast<std::ptrdiff_t>(fUserVarCount_));
    program.paramMax = fParamMax_;
    program.serialParamMax = fSerialParamMax_;
    program.varXDefStartIndex = fVarXDefStartIndex_;
    program.isVarXDef = fIsVarXDef_;
    program.userVarXTalken = fUserVarXTalken_;
    return program;
}

void EVCalcEngine::errorFromErrorTable(qint64& kind, quint16& talken, qint64& start, qint64& byteCount) const
{
    const qint64 i = std::clamp<qint64>(fErrorCount_, 0, kTalkenMax - 1);
    const EVErrorTable& record = fErrorTableArray_[static_cast<std::size_t>(i)];
    kind = record.kind;
    talken = record.talkenName;
    start = record.start;
    byteCount = record.byteCount;
}

// ---- Tables ----

int EVCalcEngine::setNumList(double value, quint16& talkenName)
{
    if (fNumList_.size() >= static_cast<std::size_t>(kNumListMax))
        return EVCalcCode::kTooManyLiterals;
    talkenName = static_cast<quint16>(EVTalken::Literal + fNumList_.size());
    fNumList_.push_back(value);
    return 0;
}

double EVCalcEngine::findNumericFromNumList(quint16 talkenName) const
{
    if (!EVTalken::isLiteral(talkenName))
        return 0.0;
    const std::size_t i = talkenName - EVTalken::Literal;
    return i < fNumList_.size() ? fNumList_[i] : 0.0;
}

double EVCalcEngine::findResConstForTalkenName(quint16 talkenName) const
{
    for (qint64 i = 0; i < fResConstCount_; ++i) {
        const EVResConstTable& entry = fResConstTabArray_[static_cast<std::size_t>(i)];
        if (entry.talkenName == talkenName)
            return entry.resConst;
    }
    return 0.0;
}

void EVCalcEngine::setFDefineTableItemAtIndex(
    qint64 index, qint64 kind, const QString& name, quint16 talkenName)
{
    if (index < 0 || index >= static_cast<qint64>(fDefineTableArray_.size()))
        return;
    fDefineTableArray_[static_cast<std::size_t>(index)] = { kind, name, talkenName };
}

void EVCalcEngine::removeItemFmDefTableWithTalkenName(quint16 talkenName)
{
    for (EVDefineTable& entry : fDefineTableArray_) {
        if (entry.talkenName == talkenName) {
            entry = { EVTalkenKind::Unknown, QString(), 0 };
            return;
        }
    }
}

void EVCalcEngine::incremntUserDefVariableDefCountForTalken(quint16 talkenName)
{
    if (!EVTalken::isVariable(talkenName))
        return;
    const qint64 i = talkenName - EVTalken::Variable;
    if (i < fUserVarCount_)
        ++fUserDefVarTable_[static_cast<std::size_t>(i)].defCount;
}

qint64 EVCalcEngine::userDefVariableDefCountForTalken(quint16 talkenName) const
{
    if (!EVTalken::isVariable(talkenName))
        return 0;
    const qint64 i = talkenName - EVTalken::Variable;
    return i < fUserVarCount_ ? fUserDefVarTable_[static_cast<std::size_t>(i)].defCount : 0;
}

// ---- Scanners ----

int EVCalcEngine::numAtIndex(qint64& index, char16_t c, double& numConst, bool allowStartFromPeriod) const
{
    Q_UNUSED(c);
    qsizetype end = index - 1;
    const int code = EVScanDecimal(fExpString_, index - 1, allowStartFromPeriod, end, numConst);
    index = end;
    return code;
}

int EVCalcEngine::intNumAtIndex(qint64& index, char16_t c, qint64& intConst) const
{
    Q_UNUSED(c);
    qsizetype end = index - 1;
    const int code = EVScanInteger(fExpString_, index - 1, end, intConst);
    index = end;
    return code;
}

int EVCalcEngine::findOtherFmDefTable(qint64& index, char16_t c, qint64& kind, quint16& talkenName) const
{
    const qint64 start = index - 1;
    qint64 p = start;
    bool hash = false;
    for (;; c = at(++p)) {
        if (isLetter(c))
            continue;
        if (c == u'#' && !hash) {
            hash = true;
            continue;
        }
        break;
    }
    while (isDigit(at(p)))
        ++p;
    index = p;
    const QStringView name = QStringView(fExpString_).sliced(start, p - start);
    for (const EVDefineTable& entry : fDefineTableArray_) {
        if (!entry.name.isEmpty() && QStringView(entry.name) == name) {
            kind = entry.kind;
            talkenName = entry.talkenName;
            return 0;
        }
    }
    kind = EVTalkenKind::Unknown;
    talkenName = EVTalken::Error;
    return EVCalcCode::kUndefinedHashWord;
}

int EVCalcEngine::regUserDefVariable(
    qint64& index, char16_t c, bool isXChar, qint64& kind, quint16& takenName)
{
    const qint64 start = index - 1;
    qint64 p = start;
    while (isLetter(c))
        c = at(++p);
    while (isDigit(at(p)))
        ++p;
    index = p;
    const QStringView name = QStringView(fExpString_).sliced(start, p - start);
    for (qint64 i = 0; i < fUserVarCount_; ++i) {
        const EVUserDefVarTable& var = fUserDefVarTable_[static_cast<std::size_t>(i)];
        if (QStringView(var.name) == name) {
            kind = EVTalkenKind::Variable;
            takenName = var.talkenName;
            return 0;
        }
    }
    if (fUserVarCount_ >= static_cast<qint64>(fUserDefVarTable_.size())) {
        kind = EVTalkenKind::Unknown;
        takenName = EVTalken::Error;
        return EVCalcCode::kTooManyVariables;
    }
    EVUserDefVarTable& var = fUserDefVarTable_[static_cast<std::size_t>(fUserVarCount_)];
    var.name = name.toString();
    var.talkenName = static_cast<quint16>(EVTalken::Variable + fUserVarCount_);
    ++fUserVarCount_;
    if (isXChar)
        fUserVarXTalken_ = var.talkenName;
    kind = EVTalkenKind::Variable;
    takenName = var.talkenName;
    return 0;
}

int EVCalcEngine::assignGlobalMemory(qint64& index, char16_t c, qint64& kind, quint16& talkenName) const
{
    Q_UNUSED(c);
    // Each character is read, then tested; a failure leaves the position on the character
    // that did not fit.
    qint64 p = index;
    auto fail = [&]() {
        index = p - 1;
        kind = EVTalkenKind::Unknown;
        talkenName = EVTalken::Error;
        return EVCalcCode::kMalformedToken;
    };
    if (at(p++) != u'M')
        return fail();
    char16_t d = at(p++);
    if (!isDigit(d))
        return fail();
    int n = d - u'0';
    if (isDigit(at(p))) {
        n = n * 10 + (at(p) - u'0');
        ++p;
    }
    if (n >= kMemoryCount)
        return fail();
    quint16 code = static_cast<quint16>(EVTalken::Memory + n);
    if (at(p) == u'(') {
        ++p;
        const char16_t sign = at(p++);
        if (sign != u'+' && sign != u'-')
            return fail();
        if (at(p++) != u')')
            return fail();
        code = static_cast<quint16>((sign == u'+' ? EVTalken::MemoryAdd : EVTalken::MemorySubtract) + n);
    }
    index = p;
    kind = EVTalkenKind::Memory;
    talkenName = code;
    return 0;
}

// ---- Tokenizer ----

qint64 EVCalcEngine::skipToLineEnd(qint64 p) const
{
    for (char16_t c = at(p); c != kLF && c != kEndMark; c = at(++p)) { }
    return p;
}

int EVCalcEngine::storeTalken(qint64 n, qint64 kind, quint16 code, qint64 start, qint64 length, int result)
{
    const auto i = static_cast<std::size_t>(n);
    fTalkenArray_[i] = code;
    fErrorTableArray_[i] = { kind, code, start, length };
    if (result == 0 && n + 1 >= kTalkenMax)
        result = EVCalcCode::kTooManyTokens;
    if (result != 0)
        fErrorCount_ = n;
    return result;
}

int EVCalcEngine::makeTalkenTrain()
{
    qint64 p = 0;
    qint64 n = 0;
    for (;;) {
        const qint64 start = p;
        const char16_t c = at(p++);
        if (c == kEndMark) {
            fTalkenArray_[static_cast<std::size_t>(n)] = EVTalken::End;
            fErrorTableArray_[static_cast<std::size_t>(n)]
                = { EVTalkenKind::StatementEnd, EVTalken::End, start, 1 };
            return 0;
        }
        if (c == u'!') {
            p = skipToLineEnd(p);
            continue;
        }
        if (c == u'%' && (start == 0 || at(start - 1) == kLF)) {
            // A header line, read before tokenizing; a "%data" block runs to its "%end" line.
            if (at(p) == u'd') {
                while (at(p) != u'%' && at(p) != kEndMark)
                    ++p;
            }
            p = skipToLineEnd(p);
            continue;
        }
        if (isWhite(c))
            continue;

        qint64 kind = EVTalkenKind::Unknown;
        quint16 code = EVTalken::Error;
        int result = 0;
        if (isDigit(c)) {
            double value = 0.0;
            result = numAtIndex(p, c, value, false);
            kind = EVTalkenKind::Number;
            if (result == 0)
                result = setNumList(value, code);
            if (result != 0)
                code = EVTalken::Error;
        } else if (isLetter(c)) {
            qint64 q = p;
            const int found = findOtherFmDefTable(q, c, kind, code);
            if (found == 0 && kind == EVTalkenKind::ResConst) {
                p = q;
                const double value = findResConstForTalkenName(code);
                kind = EVTalkenKind::Number;
                // A constant whose value text was out of range (or not finite) cannot
                // become a literal; it fails as a number typed out of range would.
                result = std::fabs(value) < EVCalcStack::kMaxValue ? setNumList(value, code)
                                                                   : EVCalcCode::kValueOutOfRange;
                if (result != 0)
                    code = EVTalken::Error;
            } else if (found == 0 && kind == EVTalkenKind::BuiltinX) {
                fIsVarXDef_ = false;
                removeItemFmDefTableWithTalkenName(EVTalken::BuiltinX);
                result = regUserDefVariable(p, c, true, kind, code);
            } else if (found == 0) {
                p = q;
            } else {
                result = regUserDefVariable(p, c, false, kind, code);
            }
        } else if (c == u'#') {
            result = findOtherFmDefTable(p, c, kind, code);
            if (result == 0)
                kind = EVTalkenKind::Word;
        } else if (c == u'_') {
            result = assignGlobalMemory(p, c, kind, code);
        } else {
            kind = singleCharKind(c);
            if (kind < 0) {
                kind = EVTalkenKind::Unknown;
                code = EVTalken::Error;
                result = EVCalcCode::kCharacterNotAccepted;
            } else {
                code = c;
            }
        }
        const int stored = storeTalken(n, kind, code, start, p - start, result);
        if (stored != 0)
            return stored;
        ++n;
    }
}

// Conversion of the engine's token sequence into reverse Polish code: a recursive descent
// with one token of look-ahead, recording for every code entry the token it came from.
#include "language/engine/EVCalcCodes.h"
#include "language/engine/EVCalcEngine.h"

#include <algorithm>

namespace {

// Operators of the comparison and logic levels, lowest (4) to highest (1).
bool isLevelOperator(qint64 level, quint16 t)
{
    switch (level) {
    case 4:
        return t == EVTalken::Or;
    case 3:
        return t == EVTalken::And;
    case 2:
        return t == EVTalken::Assign || t == EVTalken::NotEqual;
    case 1:
        return t == EVTalken::Less || t == EVTalken::Greater || t == EVTalken::LessEqual
            || t == EVTalken::GreaterEqual;
    default:
        return false;
    }
}

bool isHashWord(quint16 t)
{
    switch (t) {
    case EVTalken::Loop:
    case EVTalken::Param:
    case EVTalken::SParam:
    case EVTalken::FreadMax:
    case EVTalken::FreadStart:
    case EVTalken::NSegments:
    case EVTalken::DreadMax:
        return true;
    default:
        return false;
    }
}

} // namespace

// Every step below returns at the first nonzero code; this keeps that readable.
#define EV_TRY(expr)                                                                                         \
    do {                                                                                                     \
        if (const int evTryResult = (expr); evTryResult != 0)                                                \
            return evTryResult;                                                                              \
    } while (false)

void EVCalcEngine::advance(Cursor& cur) const
{
    // The end token is never passed, so no step reads beyond the sequence.
    if (cur.talken != EVTalken::End && cur.index + 1 < kTalkenMax)
        ++cur.index;
    cur.talken = fTalkenArray_[static_cast<std::size_t>(cur.index)];
}

int EVCalcEngine::failAt(qint64 talkenIndex, int code)
{
    fErrorCount_ = talkenIndex;
    return code;
}

int EVCalcEngine::writeCode(Cursor& cur, quint16 code, qint64 talkenIndex)
{
    // The code never outgrows the token sequence; the bound guards the table regardless.
    if (cur.revPCount >= kRevPolishMax)
        return failAt(talkenIndex, EVCalcCode::kTooManyTokens);
    const auto k = static_cast<std::size_t>(cur.revPCount++);
    fRevPolishArray_[k] = code;
    fRefTabTalkenRevP_[k] = talkenIndex;
    return 0;
}

int EVCalcEngine::convRevPolish()
{
    if (!fIsTypeP_ || fRevPolishArray_.empty())
        return failAt(0);
    fTurnOnLROperators_ = true;
    inSumBody_ = false;
    Cursor cur { fTalkenArray_[0], 0, 0 };
    return doGroup(cur);
}

int EVCalcEngine::doGroup(Cursor& cur)
{
    while (cur.talken != EVTalken::Y) {
        EV_TRY(doPerfectExpVar(cur));
        if (cur.talken != EVTalken::StatementEnd)
            return failAtCurrent(cur);
        EV_TRY(writeCode(cur, EVTalken::StatementEnd, cur.index));
        advance(cur);
    }
    EV_TRY(doPerfectExpY(cur));
    if (cur.talken != EVTalken::End)
        return failAtCurrent(cur);
    return writeCode(cur, EVTalken::End, cur.index);
}

int EVCalcEngine::doPerfectExpVar(Cursor& cur)
{
    const quint16 target = cur.talken;
    const qint64 targetIndex = cur.index;
    const bool isVar = EVTalken::isVariable(target);
    const bool isMem = EVTalken::isMemory(target);
    if (!isVar && !isMem)
        return failAt(targetIndex,
            EVTalken::isLiteral(target) ? EVCalcCode::kAssignToNonVariable : EVCalcCode::kNotAllowedHere);
    if (isVar)
        incremntUserDefVariableDefCountForTalken(target);
    advance(cur);
    if (cur.talken != EVTalken::Assign)
        return failAtCurrent(cur);
    const qint64 assignIndex = cur.index;
    advance(cur);
    if (cur.talken == EVTalken::OpenBrace || (cur.talken == EVTalken::OpenBracket && isVar)) {
        EV_TRY(doParamInPerfectExp(cur));
    } else if (cur.talken == EVTalken::Less && isVar) {
        fTurnOnLROperators_ = false;
        const int result = doVarInPerfectExpVar(cur);
        fTurnOnLROperators_ = true;
        EV_TRY(result);
    } else if (cur.talken == EVTalken::Ginit && isMem) {
        EV_TRY(doGlovalInitFunc(cur));
    } else {
        EV_TRY(doLargeExpression(cur, 4));
    }
    EV_TRY(writeCode(cur, EVTalken::Assign, assignIndex));
    return writeCode(cur, target, targetIndex);
}

int EVCalcEngine::doPerfectExpY(Cursor& cur)
{
    if (cur.talken != EVTalken::Y)
        return failAtCurrent(cur);
    const qint64 yIndex = cur.index;
    advance(cur);
    if (cur.talken != EVTalken::Assign)
        return failAtCurrent(cur);
    const qint64 assignIndex = cur.index;
    advance(cur);
    if (cur.talken == EVTalken::OpenBrace || cur.talken == EVTalken::OpenBracket)
        EV_TRY(doParamInPerfectExp(cur));
    else
        EV_TRY(doLargeExpression(cur, 4));
    EV_TRY(writeCode(cur, EVTalken::Assign, assignIndex));
    return writeCode(cur, EVTalken::Y, yIndex);
}

int EVCalcEngine::doParamInPerfectExp(Cursor& cur)
{
    const bool braces = cur.talken == EVTalken::OpenBrace;
    const qint64 openIndex = cur.index;
    const qint64 mode = braces ? 1 : 2;
    if (fParamMode_ == 0)
        fParamMode_ = mode;
    else if (fParamMode_ != mode)
        return failAt(openIndex, EVCalcCode::kBracesWithBrackets);
    advance(cur);
    EV_TRY(doLargeExpression(cur, 4));
    qint64 count = 1;
    while (cur.talken == EVTalken::Comma) {
        if (count >= fParamLimit_)
            return failAtCurrent(cur, EVCalcCode::kListTooLong);
        advance(cur);
        EV_TRY(doLargeExpression(cur, 4));
        ++count;
    }
    EV_TRY(writeCode(cur, braces ? EVTalken::ParamList : EVTalken::SerialList, openIndex));
    if (cur.talken != (braces ? EVTalken::CloseBrace : EVTalken::CloseBracket))
        return failAtCurrent(cur);
    advance(cur);
    qint64& longest = braces ? fParamMax_ : fSerialParamMax_;
    longest = std::max(longest, count);
    return 0;
}

int EVCalcEngine::doVarInPerfectExpVar(Cursor& cur)
{
    const qint64 lessIndex = cur.index;
    fVarXDefStartIndex_ = cur.revPCount;
    advance(cur);
    const qint64 firstIndex = cur.index;
    EV_TRY(doExpression(cur));
    for (int part = 0; part < 2; ++part) {
        if (cur.talken != EVTalken::Colon)
            return failAtCurrent(cur);
        advance(cur);
        EV_TRY(doExpression(cur));
    }
    EV_TRY(writeCode(cur, EVTalken::XRange, lessIndex));
    if (cur.talken != EVTalken::Greater)
        return failAtCurrent(cur);
    // An evaluation error of the range is shown over the text between the brackets.
    const EVErrorTable& first = fErrorTableArray_[static_cast<std::size_t>(firstIndex)];
    const EVErrorTable& last = fErrorTableArray_[static_cast<std::size_t>(cur.index - 1)];
    EVErrorTable& less = fErrorTableArray_[static_cast<std::size_t>(lessIndex)];
    less = { EVTalkenKind::XRange, EVTalken::XRange, first.start, last.start + last.byteCount - first.start };
    advance(cur);
    return 0;
}

int EVCalcEngine::doGlovalInitFunc(Cursor& cur)
{
    const qint64 ginitIndex = cur.index;
    advance(cur);
    if (cur.talken != EVTalken::Less)
        return failAtCurrent(cur);
    advance(cur);
    fTurnOnLROperators_ = false;
    const int result = doExpression(cur);
    fTurnOnLROperators_ = true;
    EV_TRY(result);
    EV_TRY(writeCode(cur, EVTalken::Ginit, ginitIndex));
    if (cur.talken != EVTalken::Greater)
        return failAtCurrent(cur);
    advance(cur);
    return 0;
}

int EVCalcEngine::doLargeExpression(Cursor& cur, qint64 depth)
{
    if (depth <= 0)
        return doExpression(cur);
    EV_TRY(doLargeExpression(cur, depth - 1));
    while (isLevelOperator(depth, cur.talken)) {
        const quint16 op = cur.talken;
        const qint64 opIndex = cur.index;
        advance(cur);
        EV_TRY(doLargeExpression(cur, depth - 1));
        EV_TRY(writeCode(cur, op == EVTalken::Assign ? EVTalken::Equal : op, opIndex));
    }
    return 0;
}

int EVCalcEngine::doExpression(Cursor& cur)
{
    const bool negative = cur.talken == EVTalken::Minus;
    const qint64 signIndex = cur.index;
    if (negative || cur.talken == EVTalken::Plus)
        advance(cur);
    EV_TRY(doTerm(cur));
    if (negative)
        EV_TRY(writeCode(cur, EVTalken::Inv, signIndex));
    while (cur.talken == EVTalken::Plus || cur.talken == EVTalken::Minus) {
        const quint16 op = cur.talken;
        const qint64 opIndex = cur.index;
        advance(cur);
        EV_TRY(doTerm(cur));
        EV_TRY(writeCode(cur, op, opIndex));
    }
    return 0;
}

int EVCalcEngine::doTerm(Cursor& cur)
{
    EV_TRY(doTerm2(cur));
    while (cur.talken == EVTalken::Times || cur.talken == EVTalken::Divide) {
        const quint16 op = cur.talken;
        const qint64 opIndex = cur.index;
        advance(cur);
        EV_TRY(doTerm2(cur));
        EV_TRY(writeCode(cur, op, opIndex));
    }
    return 0;
}

int EVCalcEngine::doTerm2(Cursor& cur)
{
    EV_TRY(doFactor(cur));
    while (cur.talken == EVTalken::Power) {
        const qint64 opIndex = cur.index;
        advance(cur);
        EV_TRY(doFactor(cur));
        EV_TRY(writeCode(cur, EVTalken::Power, opIndex));
    }
    return 0;
}

int EVCalcEngine::doFactor(Cursor& cur)
{
    const quint16 t = cur.talken;
    if (t == EVTalken::OpenParen) {
        advance(cur);
        EV_TRY(doLargeExpression(cur, fTurnOnLROperators_ ? 4 : 0));
        if (cur.talken != EVTalken::CloseParen)
            return failAtCurrent(cur);
        advance(cur);
        return 0;
    }
    if (EVTalken::isVariable(t) || EVTalken::isMemoryRead(t) || EVTalken::isLiteral(t)) {
        EV_TRY(writeCode(cur, t, cur.index));
        advance(cur);
        return 0;
    }
    if (EVTalken::isFunction(t))
        return doSingleOrTwoTermsFunc(cur);
    if (t == EVTalken::Sum)
        return doSumFunc(cur);
    if (t == EVTalken::Switch)
        return doConditionFunc(cur);
    if (isHashWord(t))
        return doLoopParamFreadmax(cur);
    if (t == EVTalken::Not && fTurnOnLROperators_)
        return doLogicalNotOperator(cur);
    return failAtCurrent(cur);
}

int EVCalcEngine::doSingleOrTwoTermsFunc(Cursor& cur)
{
    const quint16 function = cur.talken;
    const qint64 nameIndex = cur.index;
    advance(cur);
    if (cur.talken != EVTalken::OpenParen)
        return failAtCurrent(cur);
    advance(cur);
    EV_TRY(doLargeExpression(cur, 4));
    if (function == EVTalken::Fmod || function == EVTalken::Dread || function == EVTalken::Fread2) {
        if (cur.talken != EVTalken::Comma)
            return failAtCurrent(cur);
        advance(cur);
        EV_TRY(doLargeExpression(cur, 4));
    }
    EV_TRY(writeCode(cur, function, nameIndex));
    if (cur.talken != EVTalken::CloseParen)
        return failAtCurrent(cur);
    advance(cur);
    return 0;
}

int EVCalcEngine::doLoopParamFreadmax(Cursor& cur)
{
    quint16 word = cur.talken;
    const qint64 wordIndex = cur.index;
    advance(cur);
    if (cur.talken != EVTalken::OpenParen)
        return writeCode(cur, word, wordIndex);
    // Only #FREADMAX and #FREADSTART take a segment; an argument of another word would
    // stay on the value stack and be taken for a list element later.
    if (word != EVTalken::FreadMax && word != EVTalken::FreadStart)
        return failAtCurrent(cur);
    word = word == EVTalken::FreadMax ? EVTalken::FreadMaxOf : EVTalken::FreadStartOf;
    fErrorTableArray_[static_cast<std::size_t>(wordIndex)].talkenName = word;
    advance(cur);
    EV_TRY(doLargeExpression(cur, 4));
    EV_TRY(writeCode(cur, word, wordIndex));
    if (cur.talken != EVTalken::CloseParen)
        return failAtCurrent(cur);
    advance(cur);
    return 0;
}

int EVCalcEngine::doLogicalNotOperator(Cursor& cur)
{
    const qint64 notIndex = cur.index;
    advance(cur);
    EV_TRY(doFactor(cur));
    return writeCode(cur, EVTalken::Not, notIndex);
}

int EVCalcEngine::doSumFunc(Cursor& cur)
{
    // One sum register serves a program, so a sum inside another sum's body could not be
    // evaluated correctly; it is refused at its name.
    if (inSumBody_)
        return failAtCurrent(cur);
    const qint64 sumIndex = cur.index;
    advance(cur);
    if (cur.talken != EVTalken::OpenParen)
        return failAtCurrent(cur);
    const qint64 bodyStart = cur.revPCount;
    advance(cur);
    inSumBody_ = true;
    const int body = doLargeExpression(cur, 4);
    inSumBody_ = false;
    EV_TRY(body);
    if (cur.talken != EVTalken::Comma)
        return failAtCurrent(cur);
    advance(cur);
    if (!EVTalken::isVariable(cur.talken))
        return failAtCurrent(cur);
    const quint16 indexVar = cur.talken;
    const qint64 indexVarIndex = cur.index;
    advance(cur);
    if (cur.talken != EVTalken::Assign)
        return failAtCurrent(cur);
    const qint64 assignIndex = cur.index;
    advance(cur);

    struct Bound {
        quint16 code;
        qint64 index;
        quint16 sign; // "L" after a "-", " " otherwise
        qint64 signIndex;
    };
    auto readBound = [&](Bound& bound) {
        bound.sign = EVTalken::NoOperation;
        bound.signIndex = cur.index;
        if (cur.talken == EVTalken::Plus || cur.talken == EVTalken::Minus) {
            if (cur.talken == EVTalken::Minus)
                bound.sign = EVTalken::Inv;
            advance(cur);
        }
        if (!EVTalken::isLiteral(cur.talken) && !EVTalken::isVariable(cur.talken))
            return failAtCurrent(cur);
        bound.code = cur.talken;
        bound.index = cur.index;
        advance(cur);
        return 0;
    };
    Bound lower {};
    Bound upper {};
    EV_TRY(readBound(lower));
    if (cur.talken != EVTalken::Colon)
        return failAtCurrent(cur);
    advance(cur);
    EV_TRY(readBound(upper));
    if (cur.talken != EVTalken::CloseParen)
        return failAtCurrent(cur);
    advance(cur);

    constexpr qint64 kHead = 7;
    if (cur.revPCount + kHead + 1 > kRevPolishMax)
        return failAt(sumIndex, EVCalcCode::kTooManyTokens);
    const auto from = static_cast<std::ptrdiff_t>(bodyStart);
    const auto to = static_cast<std::ptrdiff_t>(cur.revPCount);
    std::move_backward(fRevPolishArray_.begin() + from, fRevPolishArray_.begin() + to,
        fRevPolishArray_.begin() + to + kHead);
    std::move_backward(fRefTabTalkenRevP_.begin() + from, fRefTabTalkenRevP_.begin() + to,
        fRefTabTalkenRevP_.begin() + to + kHead);
    const std::array<std::pair<quint16, qint64>, kHead> head { {
        { upper.code, upper.index },
        { upper.sign, upper.signIndex },
        { EVTalken::SumHead, sumIndex },
        { lower.code, lower.index },
        { lower.sign, lower.signIndex },
        { EVTalken::Assign, assignIndex },
        { indexVar, indexVarIndex },
    } };
    for (std::size_t i = 0; i < head.size(); ++i) {
        fRevPolishArray_[static_cast<std::size_t>(from) + i] = head[i].first;
        fRefTabTalkenRevP_[static_cast<std::size_t>(from) + i] = head[i].second;
    }
    cur.revPCount += kHead;
    return writeCode(cur, EVTalken::Sum, sumIndex);
}

int EVCalcEngine::doConditionFunc(Cursor& cur)
{
    const qint64 switchIndex = cur.index;
    advance(cur);
    if (cur.talken != EVTalken::OpenParen)
        return failAtCurrent(cur);
    advance(cur);
    EV_TRY(doLargeExpression(cur, 4));
    if (cur.talken != EVTalken::Comma)
        return failAtCurrent(cur);
    advance(cur);
    EV_TRY(doLargeExpression(cur, 4));
    if (cur.talken != EVTalken::Colon)
        return failAtCurrent(cur);
    advance(cur);
    EV_TRY(doLargeExpression(cur, 4));
    EV_TRY(writeCode(cur, EVTalken::Switch, switchIndex));
    if (cur.talken != EVTalken::CloseParen)
        return failAtCurrent(cur);
    advance(cur);
    return 0;
}

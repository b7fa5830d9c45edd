// The expression engine: its fixed tables, the token vocabulary, the tokenizer, the
// conversion of the token sequence to reverse Polish code, and the checks of numbers,
// data lines and constant names that other parts of the program run through it.
#pragma once

#include "language/engine/EVCalcEvaluator.h"
#include "language/engine/EVCalcStack.h"
#include "language/engine/EVExpHeader.h"
#include "platform/runtime/Range.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <memory>
#include <vector>

// Token codes. A token code is an unsigned 16-bit number; the same codes form the
// reverse Polish program, so the evaluator dispatches on them directly.
//
//  - operators and brackets are their own character: "=" "+" "-" "*" "/" "^" "(" ")" "{"
//    "}" "[" "]" "<" ">" "," ":" "@" "&" "|" "\" and U+2260 (not equal), U+2264 (less or
//    equal), U+2265 (greater or equal);
//  - "~" ends a token sequence and a program; "?" is the error token;
//  - functions "A" to "Q" (ln log sqrt exp abs sin cos tan asin acos atan inv fmod dread
//    fread fread2 round), sum "W", switch "Z", the built-in x "X", y "Y";
//  - the "#" words and ginit, "a" to "p" (see EVTalken below);
//  - only in reverse Polish code: "R" serial list, "S" parameter list, "T" x range, "U"
//    current x, "V" head of a sum, "_" equality, " " no operation;
//  - 128 + n memory n, 144 + n memory n with "(+)", 160 + n memory n with "(-)" (n < 16);
//  - 256 + i reserved constant i (definition table only: in a token sequence a constant
//    becomes a number literal);
//  - 512 + i user variable i (i < 512), 1024 + i number literal i (i < 512).
namespace EVTalken {
constexpr quint16 Assign = u'=';
constexpr quint16 Plus = u'+';
constexpr quint16 Minus = u'-';
constexpr quint16 Times = u'*';
constexpr quint16 Divide = u'/';
constexpr quint16 Power = u'^';
constexpr quint16 OpenParen = u'(';
constexpr quint16 CloseParen = u')';
constexpr quint16 OpenBrace = u'{';
constexpr quint16 CloseBrace = u'}';
constexpr quint16 OpenBracket = u'[';
constexpr quint16 CloseBracket = u']';
constexpr quint16 Less = u'<';
constexpr quint16 Greater = u'>';
constexpr quint16 Comma = u',';
constexpr quint16 Colon = u':';
constexpr quint16 StatementEnd = u'@';
constexpr quint16 And = u'&';
constexpr quint16 Or = u'|';
constexpr quint16 Not = u'\\';
constexpr quint16 NotEqual = 0x2260;
constexpr quint16 LessEqual = 0x2264;
constexpr quint16 GreaterEqual = 0x2265;
constexpr quint16 End = u'~';
constexpr quint16 Error = u'?';

constexpr quint16 Ln = u'A';
constexpr quint16 Log = u'B';
constexpr quint16 Sqrt = u'C';
constexpr quint16 Exp = u'D';
constexpr quint16 Abs = u'E';
constexpr quint16 Sin = u'F';
constexpr quint16 Cos = u'G';
constexpr quint16 Tan = u'H';
constexpr quint16 Asin = u'I';
constexpr quint16 Acos = u'J';
constexpr quint16 Atan = u'K';
constexpr quint16 Inv = u'L'; // also the negation written for a unary minus
constexpr quint16 Fmod = u'M';
constexpr quint16 Dread = u'N';
constexpr quint16 Fread = u'O';
constexpr quint16 Fread2 = u'P';
constexpr quint16 Round = u'Q';
constexpr quint16 SerialList = u'R';
constexpr quint16 ParamList = u'S';
constexpr quint16 XRange = u'T';
constexpr quint16 CurrentX = u'U';
constexpr quint16 SumHead = u'V';
constexpr quint16 Sum = u'W'; // the word "sum", and the tail of a sum in code
constexpr quint16 BuiltinX = u'X';
constexpr quint16 Y = u'Y';
constexpr quint16 Switch = u'Z';
constexpr quint16 Equal = u'_';
constexpr quint16 NoOperation = u' ';

constexpr quint16 Loop = u'a'; // #LOOP
constexpr quint16 Param = u'b'; // #PARAM
constexpr quint16 SParam = u'c'; // #SPARAM
constexpr quint16 Ginit = u'd';
constexpr quint16 FreadMax = u'e'; // #FREADMAX
constexpr quint16 FreadMaxOf = u'f'; // #FREADMAX(segment)
constexpr quint16 FreadStart = u'g'; // #FREADSTART
constexpr quint16 FreadStartOf = u'h'; // #FREADSTART(segment)
constexpr quint16 NSegments = u'i'; // #NSEGMENTS
constexpr quint16 DreadMax = u'p'; // #DREADMAX

constexpr quint16 Memory = 128;
constexpr quint16 MemoryAdd = 144;
constexpr quint16 MemorySubtract = 160;
constexpr quint16 ResConst = 256;
constexpr quint16 Variable = 512;
constexpr quint16 Literal = 1024;

constexpr bool isVariable(quint16 code)
{
    return code >= Variable && code < Literal;
}
constexpr bool isLiteral(quint16 code)
{
    return code >= Literal && code < Literal + 512;
}
// A plain memory (read or assign), 128 to 143.
constexpr bool isMemoryRead(quint16 code)
{
    return code >= Memory && code < MemoryAdd;
}
// Any memory target, 128 to 175.
constexpr bool isMemory(quint16 code)
{
    return code >= Memory && code < MemorySubtract + 16;
}
constexpr bool isFunction(quint16 code)
{
    return code >= Ln && code <= Round;
}
} // namespace EVTalken

// Token kinds, as kept in the error table and the definition table.
namespace EVTalkenKind {
constexpr qint64 BuiltinX = 0;
constexpr qint64 Y = 1;
constexpr qint64 Variable = 2;
constexpr qint64 Assign = 3;
constexpr qint64 Arithmetic = 4;
constexpr qint64 Bracket = 5;
constexpr qint64 Separator = 6;
constexpr qint64 Function = 7;
constexpr qint64 ResConst = 8;
constexpr qint64 Number = 9;
constexpr qint64 Unknown = 10; // the error token and free definition entries
constexpr qint64 StatementEnd = 11; // "@" and the end token
constexpr qint64 TableFunction = 12;
constexpr qint64 XRange = 13;
constexpr qint64 Memory = 15;
constexpr qint64 Comparison = 16;
constexpr qint64 Logical = 17;
constexpr qint64 Word = 18; // switch, ginit and the "#" words
} // namespace EVTalkenKind

// One token's record: kind, code and its text range (UTF-16 units, despite the name).
struct EVErrorTable {
    qint64 kind = EVTalkenKind::Unknown;
    quint16 talkenName = 0;
    qint64 start = 0;
    qint64 byteCount = 0;
};

struct EVDefineTable {
    qint64 kind = EVTalkenKind::Unknown;
    QString name;
    quint16 talkenName = 0;
};

// A program variable: the record the evaluator works on (name, code 512 + index, status,
// value, the number of statements that assign it, a text value).
using EVUserDefVarTable = EVUserDefVar;

struct EVResConstTable {
    double resConst = 0.0;
    quint16 talkenName = 0; // 256 + index
};

struct EVSumFuncRegister {
    quint16 talkenOfIndexVar = 0;
    qint64 indexMax = 0;
    qint64 loopHeadAddress = 0;
};

// One engine serves one job and is then released; it cannot tokenize twice (the name x
// leaves the definition table while tokenizing).
//
// Mode 1 (program): construct, setResConstantName, the header-line checks, makeTalkenTrain,
// checkFreadInTalken/checkFread2InTalken, setFreadDataArrary, convRevPolish, then the
// evaluation. The token sequence is fTalkenArray()[0 .. n], ending with EVTalken::End;
// fErrorTableArray()[i] holds token i's kind, code and text range.
//
// Reverse Polish program (after convRevPolish): fRevPolishArray()[0 ..] up to and
// including EVTalken::End, one code per entry, in the vocabulary above. Operands
// (literals, variables, memories) carry their index in their code, so the evaluator reads
// a literal as fNumericAt(code - 1024) and a variable as the record code - 512, with no
// search. An assignment is "=" followed by its target's code; "@" ends a statement; a sum
// is: upper bound, " " or "L", "V", lower bound, " " or "L", "=", index variable, body,
// "W". fRefTabTalkenRevP()[k] is the token index behind entry k, for error ranges.
//
// Modes 2 (constant name) and 3 (number scanning) serve the class operations below.
class EVCalcEngine {
public:
    static constexpr char16_t kEndMark = u'\u0004';
    static constexpr int kTalkenMax = 1024;
    static constexpr int kRevPolishMax = 1024;
    static constexpr int kDefineMax = 64;
    static constexpr int kBuiltinCount = 29;
    static constexpr int kUserVarMax = 512;
    static constexpr int kResConstMax = 32;
    static constexpr int kNumListMax = 512;
    static constexpr int kMemoryCount = 16;

    EVCalcEngine(const QString& expString, qint64 mode, bool typePFixed);
    EVCalcEngine(const EVCalcEngine&) = delete;
    EVCalcEngine& operator=(const EVCalcEngine&) = delete;

    void setFloatAsMaxValue() { }
    // Names go to the free definition entries with code 256 + i; in mode 1 each value
    // text's number becomes constant i. At most 32 constants are taken.
    void setResConstantName(const QStringList& names, const QStringList& num, qint64 count);

    // Tokenizer; 0 or an error code, fErrorCount() then naming the failing token.
    int makeTalkenTrain();
    bool checkFreadInTalken() const { return talkenPresent(EVTalken::Fread); }
    bool checkFread2InTalken() const { return talkenPresent(EVTalken::Fread2); }
    // The table is not copied: the caller keeps both lists alive while the engine lives.
    void setFreadDataArrary(const QVariantList* freadDataArray, qint64 nLine, qint64 nColumn,
        const QList<platform::Range>* segBlockArray);
    // Converts the token sequence to reverse Polish code; 0 or an error code.
    int convRevPolish();
    // The converted program as the evaluator takes it: the code through its end token,
    // the token of each entry, the literals, the variables in use and the list counts.
    EVEvalProgram evalProgram() const;
    // Evaluates the converted program through an EVCalcEvaluator over this engine's header
    // lines and fread table (EVCalcEngineRun.cpp); on failure fRevErrorCount() is the
    // failing code position.
    int doCalculateBuffer(EVCalcResults& buffer, qint64& nData, qint64& nParam,
        QList<platform::Range>& nSParamArray, bool& consistencyOfXDate,
        QList<qint64>* rowArrayForSourceOfData);
    // Points fErrorCount at the token behind the code position fRevErrorCount().
    void refTalkenRevPolish();
    // Copies the record that fErrorCount names.
    void errorFromErrorTable(qint64& kind, quint16& talken, qint64& start, qint64& byteCount) const;

    // Scanners. `index` stands one past `c` on entry and on the first unread unit on return.
    int numAtIndex(qint64& index, char16_t c, double& numConst, bool allowStartFromPeriod) const;
    int intNumAtIndex(qint64& index, char16_t c, qint64& intConst) const;
    int findOtherFmDefTable(qint64& index, char16_t c, qint64& kind, quint16& talkenName) const;
    int regUserDefVariable(qint64& index, char16_t c, bool isXChar, qint64& kind, quint16& takenName);
    int assignGlobalMemory(qint64& index, char16_t c, qint64& kind, quint16& talkenName) const;

    // Tables.
    int setNumList(double value, quint16& talkenName);
    double findNumericFromNumList(quint16 talkenName) const;
    double findResConstForTalkenName(quint16 talkenName) const;
    void setFDefineTableItemAtIndex(qint64 index, qint64 kind, const QString& name, quint16 talkenName);
    void removeItemFmDefTableWithTalkenName(quint16 talkenName);
    void incremntUserDefVariableDefCountForTalken(quint16 talkenName);
    qint64 userDefVariableDefCountForTalken(quint16 talkenName) const;

    // Mode 3: one line of a data file into numbers and texts; 0, -4, -2 or -19.
    int multiNumData(QVariantList& numArray, bool treatStr);
    // Mode 3: exactly one number; 0, -9, -2 or -19.
    int singleNumData(double& num);
    // Mode 2: a new constant's name; 0, -10 or -12.
    int checkResConst();

    static int pickUpNumericFromLineOfExpString(
        const QString& line, QVariantList& numArray, platform::Range& errRange, bool treatStr);
    static int pickUpNumericFromExpString(const QString& text, double& num, platform::Range& errRange);
    static int checkResConstWithExpString(
        const QString& text, const QStringList& refNameArray, platform::Range& errRange);

    // Header lines of a program, read through the engine while the source scans them.
    EVExpHeader& expHeader() { return header_; }
    const EVExpHeader& expHeader() const { return header_; }
    int checkFormatHeaderIndex(qsizetype& index) { return header_.checkFormatHeaderIndex(index); }
    int checkDataArrayHeaderIndex(qsizetype& index, platform::Range keywordPos)
    {
        return header_.checkDataArrayHeaderIndex(index, keywordPos);
    }
    int checkExternalHeaderIndex(qsizetype& index) { return header_.checkExternalHeaderIndex(index); }
    int checkOddCharIndex(qsizetype& index, int errCode) { return header_.checkOddCharIndex(index, errCode); }
    qint64 fDAColumns() const { return header_.fDAColumns(); }
    qint64 fDARows() const { return header_.fDARows(); }
    qint64 fFrom() const { return header_.fFrom(); }
    const QString& fFreadSourcePath() const { return header_.fFreadSourcePath(); }
    void setFFreadSourcePath(const QString& path) { header_.setFFreadSourcePath(path); }
    bool fUseDebug_58Mode() const { return header_.fUseDebug_58Mode(); }
    void setFUseDebug_58Mode(bool on) { header_.setFUseDebug_58Mode(on); }
    bool fUseDebug_59Mode() const { return header_.fUseDebug_59Mode(); }
    void setFUseDebug_59Mode(bool on) { header_.setFUseDebug_59Mode(on); }
    platform::Range fHeadErrRange() const { return header_.fHeadErrRange(); }
    void setFHeadErrRange(platform::Range range) { header_.setFHeadErrRange(range); }

    // Fields.
    qint64 fMode() const { return fMode_; }
    bool fIsTypeP() const { return fIsTypeP_; }
    bool fSuspendAlert() const { return fSuspendAlert_; }
    void setFSuspendAlert(bool on) { fSuspendAlert_ = on; }
    qint64 fParamLimit() const { return fParamLimit_; }
    qint64 fXLoopLimit() const { return fXLoopLimit_; }
    const QString& fExpString() const { return fExpString_; }
    void setFExpString(const QString& text);
    const std::vector<quint16>& fTalkenArray() const { return fTalkenArray_; }
    const std::vector<EVErrorTable>& fErrorTableArray() const { return fErrorTableArray_; }
    qint64 fErrorCount() const { return fErrorCount_; }
    void setFErrorCount(qint64 index) { fErrorCount_ = index; }
    const std::vector<EVDefineTable>& fDefineTableArray() const { return fDefineTableArray_; }
    bool fIsVarXDef() const { return fIsVarXDef_; }
    void setFIsVarXDef(bool on) { fIsVarXDef_ = on; }
    quint16 fUserVarXTalken() const { return fUserVarXTalken_; }
    std::vector<EVUserDefVarTable>& fUserDefVarTable() { return fUserDefVarTable_; }
    const std::vector<EVUserDefVarTable>& fUserDefVarTable() const { return fUserDefVarTable_; }
    qint64 fUserVarCount() const { return fUserVarCount_; }
    const std::array<EVResConstTable, kResConstMax>& fResConstTabArray() const { return fResConstTabArray_; }
    // Number literal i's value (code 1024 + i), for the evaluator's constant-time reads.
    double fNumericAt(qsizetype i) const { return fNumList_[static_cast<std::size_t>(i)]; }
    qsizetype fNumListCount() const { return static_cast<qsizetype>(fNumList_.size()); }
    std::vector<quint16>& fRevPolishArray() { return fRevPolishArray_; }
    const std::vector<quint16>& fRevPolishArray() const { return fRevPolishArray_; }
    const std::vector<qint64>& fRefTabTalkenRevP() const { return fRefTabTalkenRevP_; }
    qint64 fRevErrorCount() const { return fRevErrorCount_; }
    void setFRevErrorCount(qint64 position) { fRevErrorCount_ = position; }
    qint64 fParamMax() const { return fParamMax_; }
    qint64 fParamIndex() const { return fParamIndex_; }
    void setFParamIndex(qint64 index) { fParamIndex_ = index; }
    qint64 fSerialParamMax() const { return fSerialParamMax_; }
    qint64 fSerialParamIndex() const { return fSerialParamIndex_; }
    void setFSerialParamIndex(qint64 index) { fSerialParamIndex_ = index; }
    qint64 fParamMode() const { return fParamMode_; }
    qint64 fXCountMax() const { return fXCountMax_; }
    void setFXCountMax(qint64 count) { fXCountMax_ = count; }
    double fXStart() const { return fXStart_; }
    void setFXStart(double x) { fXStart_ = x; }
    double fXStep() const { return fXStep_; }
    void setFXStep(double step) { fXStep_ = step; }
    double fXRegister() const { return fXRegister_; }
    void setFXRegister(double x) { fXRegister_ = x; }
    qint64 fVarXDefStartIndex() const { return fVarXDefStartIndex_; }
    EVCalcStack* fCalcStack() { return fCalcStack_.get(); }
    qint64 fFreadRowN() const { return fFreadRowN_; }
    qint64 fFreadColumnN() const { return fFreadColumnN_; }
    const QVariantList* fFreadSourceDataArray() const { return fFreadSourceDataArray_; }
    const QList<platform::Range>* fSegBlockArray() const { return fSegBlockArray_; }
    std::array<std::array<double, kMemoryCount>, kMemoryCount>& fGlobalMemory() { return fGlobalMemory_; }
    EVSumFuncRegister& fSumFuncRegister() { return fSumFuncRegister_; }
    bool fTurnOnLROperators() const { return fTurnOnLROperators_; }
    void setFTurnOnLROperators(bool on) { fTurnOnLROperators_ = on; }

private:
    // Parser state of convRevPolish: the current token, the index of the next token and
    // the number of code entries written; `index` is the current token's index.
    struct Cursor {
        quint16 talken = 0;
        qint64 index = 0;
        qint64 revPCount = 0;
    };

    char16_t at(qint64 i) const;
    bool talkenPresent(quint16 code) const;
    int storeTalken(qint64 n, qint64 kind, quint16 code, qint64 start, qint64 length, int result);
    qint64 skipToLineEnd(qint64 p) const;
    qint64 skipBlanks(qint64 p) const;
    int failAtRecordZero(int code, qint64 start, qint64 length);

    // Recursive descent over the token sequence (conversion to reverse Polish code).
    void advance(Cursor& cur) const;
    int failAt(qint64 talkenIndex, int code = -3);
    int failAtCurrent(const Cursor& cur, int code = -3) { return failAt(cur.index, code); }
    int writeCode(Cursor& cur, quint16 code, qint64 talkenIndex);
    int doGroup(Cursor& cur);
    int doPerfectExpVar(Cursor& cur);
    int doPerfectExpY(Cursor& cur);
    int doParamInPerfectExp(Cursor& cur);
    int doVarInPerfectExpVar(Cursor& cur);
    int doGlovalInitFunc(Cursor& cur);
    int doExpression(Cursor& cur);
    int doLargeExpression(Cursor& cur, qint64 depth);
    int doTerm(Cursor& cur);
    int doTerm2(Cursor& cur);
    int doFactor(Cursor& cur);
    int doSingleOrTwoTermsFunc(Cursor& cur);
    int doLoopParamFreadmax(Cursor& cur);
    int doLogicalNotOperator(Cursor& cur);
    int doSumFunc(Cursor& cur);
    int doConditionFunc(Cursor& cur);

    qint64 fMode_ = 1;
    bool fIsTypeP_ = false;
    bool fSuspendAlert_ = false;
    qint64 fParamLimit_ = 16;
    qint64 fXLoopLimit_ = 32768;
    QString fExpString_;
    std::vector<quint16> fTalkenArray_;
    std::vector<EVErrorTable> fErrorTableArray_;
    qint64 fErrorCount_ = 0;
    std::vector<EVDefineTable> fDefineTableArray_;
    bool fIsVarXDef_ = false;
    quint16 fUserVarXTalken_ = 0;
    std::vector<EVUserDefVarTable> fUserDefVarTable_;
    qint64 fUserVarCount_ = 0;
    std::array<EVResConstTable, kResConstMax> fResConstTabArray_ {};
    qint64 fResConstCount_ = 0;
    // The literal list: literal i is entry i (code 1024 + i), so a read is an index.
    std::vector<double> fNumList_;
    std::vector<quint16> fRevPolishArray_;
    std::vector<qint64> fRefTabTalkenRevP_;
    qint64 fRevErrorCount_ = 0;
    qint64 fParamMax_ = 1;
    qint64 fParamIndex_ = 0;
    qint64 fSerialParamMax_ = 1;
    qint64 fSerialParamIndex_ = 0;
    qint64 fParamMode_ = 0;
    qint64 fXCountMax_ = 0;
    double fXStart_ = 0.0;
    double fXStep_ = 1.0;
    double fXRegister_ = 0.0;
    qint64 fVarXDefStartIndex_ = -1;
    std::unique_ptr<EVCalcStack> fCalcStack_;
    qint64 fFreadRowN_ = 0;
    qint64 fFreadColumnN_ = 0;
    const QVariantList* fFreadSourceDataArray_ = nullptr;
    const QList<platform::Range>* fSegBlockArray_ = nullptr;
    std::array<std::array<double, kMemoryCount>, kMemoryCount> fGlobalMemory_ {};
    EVSumFuncRegister fSumFuncRegister_;
    // Header-line state; it reads fExpString_, which is declared before it.
    EVExpHeader header_;
    bool fTurnOnLROperators_ = true;
    bool inSumBody_ = false;
};

// Compilation of fixed code into register operations, and their run over a block of x points.
// The walk over the code follows the interpreter entry by entry (the same stack, the same
// statement bases for lists, the same reads of variables), with registers in place of values.
#include "language/engine/EVCalcBatch.h"

#include "language/engine/EVCalcMath.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>

namespace {

const QList<platform::Range> kNoSegments;
// Beyond this many operations (a long sum written out) the interpreter runs the pass.
constexpr std::size_t kMaxOperations = 4096;

// The compiler's view of one register.
struct Reg {
    bool constant = false;
    double value = 0.0;
    bool perParam = false;
};

class Compiler {
public:
    explicit Compiler(const EVCalcBatch::Source& source)
        : s_(source)
    {
    }

    std::vector<Reg> regs;
    std::vector<EVCalcBatch::Op> ops;
    std::vector<quint32> choices;
    std::vector<double> choiceValues;

    quint32 constant(double value)
    {
        const auto key = std::bit_cast<quint64>(value);
        const auto it = constants_.find(key);
        if (it != constants_.end())
            return it->second;
        const quint32 r = quint32(regs.size());
        regs.push_back(Reg { true, value, false });
        constants_.emplace(key, r);
        return r;
    }
    quint32 fresh(bool perParam)
    {
        regs.push_back(Reg { false, 0.0, perParam });
        return quint32(regs.size() - 1);
    }
    // An operation on registers; on constants alone it is done here, with the same
    // arithmetic, so the code a sum unrolls to keeps only what varies from lane to lane. A
    // constant operation that fails sets `failed`: the interpreter then names the failure.
    quint32 add(EVCalcBatch::Kind kind, char16_t code, std::initializer_list<quint32> operands)
    {
        using Kind = EVCalcBatch::Kind;
        const quint32* in = operands.begin();
        const std::size_t n = operands.size();
        const bool foldable = n > 0 && kind != Kind::Dread && kind != Kind::Fread && kind != Kind::Choose
            && kind != Kind::ChooseValue && kind != Kind::Param
            && std::all_of(operands.begin(), operands.end(), [this](quint32 r) { return regs[r].constant; });
        if (foldable) {
            const double a = regs[in[0]].value;
            const double b = n > 1 ? regs[in[1]].value : 0.0;
            const double c = n > 2 ? regs[in[2]].value : 0.0;
            double out = 0.0;
            int status = EVCalcMath::kOk;
            switch (kind) {
            case Kind::Add:
            case Kind::Subtract:
            case Kind::Multiply:
            case Kind::Divide:
            case Kind::Power:
                status = EVCalcMath::arithmetic(code, a, b, out);
                break;
            case Kind::Modulo:
                status = EVCalcMath::modulo(a, b, out);
                break;
            case Kind::Compare:
                out = EVCalcMath::comparison(code, a, b);
                break;
            case Kind::Logic:
                out = EVCalcMath::logical(code, a, b);
                break;
            case Kind::Not:
                out = EVCalcMath::logicalNot(a);
                break;
            case Kind::Function:
                status = EVCalcMath::function(code, a, out);
                break;
            case Kind::Switch:
                out = EVCalcMath::isTrue(a) ? b : c;
                break;
            default:
                break;
            }
            if (status != EVCalcMath::kOk) {
                failed = true;
                return 0;
            }
            return constant(out);
        }
        bool perParam = false;
        for (const quint32 r : operands)
            perParam = perParam || regs[r].perParam;
        EVCalcBatch::Op op;
        op.kind = kind;
        op.code = code;
        op.perParam = perParam;
        op.dst = fresh(perParam);
        op.a = n > 0 ? in[0] : 0;
        op.b = n > 1 ? in[1] : 0;
        op.c = n > 2 ? in[2] : 0;
        ops.push_back(op);
        return op.dst;
    }

    bool failed = false;

private:
    const EVCalcBatch::Source& s_;
    std::map<quint64, quint32> constants_;
};

bool isMemoryCode(quint16 c)
{
    return c >= EVCode::kMemory && c < EVCode::kMemorySub + EVCode::kMemoryCount;
}

} // namespace

std::shared_ptr<const EVCalcBatch> EVCalcBatch::compile(const Source& s)
{
    using namespace EVCode;
    if (!s.code || !s.literals || !s.variables)
        return nullptr;
    const std::vector<quint16>& code = *s.code;
    const std::vector<EVUserDefVar>& variables = *s.variables;
    auto variableAt = [&variables](quint16 c) -> const EVUserDefVar* {
        const std::size_t i = std::size_t(c) - kVariable;
        return c >= kVariable && i < variables.size() ? &variables[i] : nullptr;
    };

    Compiler k(s);
    std::shared_ptr<EVCalcBatch> batch(new EVCalcBatch);
    batch->paramMax_ = std::max<qint64>(s.paramMax, 1);
    batch->xRegister_ = k.fresh(false);
    batch->loopRegister_ = k.fresh(false);
    const quint32 zero = k.constant(0.0);
    qint64 paramRegister = -1;

    // The register each variable was last assigned in the run (none before its statement).
    std::vector<qint64> assigned(variables.size(), -1);
    std::vector<quint32> stack;
    std::size_t stackBase = 0;
    int varying = 0;
    // The sum being unrolled: its index variable, rounded upper bound, first code entry of
    // its body and rounds so far; the rounds of every sum of a run, for the progress steps.
    struct Sum {
        quint16 index = 0;
        qint64 indexMax = 0;
        std::size_t loopHead = 0;
        qint64 rounds = 0;
    } sum;
    bool inSum = false;
    qint64 sumRounds = 0;
    auto pop = [&]() {
        if (stack.empty())
            return zero;
        const quint32 r = stack.back();
        stack.pop_back();
        return r;
    };

    const std::size_t size = code.size();
    for (std::size_t pos = 0; pos < size; ++pos) {
        if (k.failed || k.ops.size() > kMaxOperations)
            return nullptr;
        const quint16 c = code[pos];
        if (isLiteral(c)) {
            const std::size_t i = c - kLiteral;
            stack.push_back(k.constant(i < s.literals->size() ? (*s.literals)[i] : 0.0));
            continue;
        }
        if (isVariable(c)) {
            const EVUserDefVar* v = variableAt(c);
            if (!v)
                return nullptr;
            const qint64 in = assigned[std::size_t(c - kVariable)];
            if (in >= 0) {
                stack.push_back(quint32(in));
                if (!(inSum && c == sum.index))
                    ++varying;
            } else if (v->status == 2) {
                stack.push_back(k.constant(v->result));
            } else {
                // Read before it is assigned: the interpreter names the failure.
                return nullptr;
            }
            continue;
        }
        if (isMemoryCode(c))
            return nullptr;
        switch (c) {
        case kNop:
        case kY:
            break;
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'^':
        case u'M': {
            const quint32 b = pop();
            const quint32 a = pop();
            const Kind kind = c == u'+' ? Kind::Add
                : c == u'-'             ? Kind::Subtract
                : c == u'*'             ? Kind::Multiply
                : c == u'/'             ? Kind::Divide
                : c == u'^'             ? Kind::Power
                                        : Kind::Modulo;
            stack.push_back(k.add(kind, char16_t(c), { a, b }));
            break;
        }
        case u'_':
        case u'\u2260':
        case u'<':
        case u'>':
        case u'\u2264':
        case u'\u2265':
        case u'&':
        case u'|': {
            const quint32 b = pop();
            const quint32 a = pop();
            const Kind kind = c == u'&' || c == u'|' ? Kind::Logic : Kind::Compare;
            stack.push_back(k.add(kind, char16_t(c), { a, b }));
            break;
        }
        case u'\\':
            stack.push_back(k.add(Kind::Not, char16_t(c), { pop() }));
            break;
        case u'A':
        case u'B':
        case u'C':
        case u'D':
        case u'E':
        case u'F':
        case u'G':
        case u'H':
        case u'I':
        case u'J':
        case u'K':
        case u'L':
        case u'Q':
            stack.push_back(k.add(Kind::Function, char16_t(c), { pop() }));
            break;
        case u'N': {
            const quint32 column = pop();
            const quint32 row = pop();
            stack.push_back(k.add(Kind::Dread, char16_t(c), { row, column }));
            break;
        }
        case kFread: {
            // A fixed column only; the row is the x point's.
            const quint32 columnReg = pop();
            qint64 column = 0;
            if (!s.table || !k.regs[columnReg].constant
                || !EVCalcMath::roundedIndex(k.regs[columnReg].value, s.tableColumns, column))
                return nullptr;
            const quint32 r = k.add(Kind::Fread, char16_t(c), {});
            k.ops.back().a = quint32(column);
            batch->readsColumn0_ = batch->readsColumn0_ || column == 0;
            stack.push_back(r);
            ++varying;
            break;
        }
        case u'Z': {
            const quint32 no = pop();
            const quint32 yes = pop();
            const quint32 condition = pop();
            stack.push_back(k.add(Kind::Switch, char16_t(c), { condition, yes, no }));
            break;
        }
        case u'a':
            stack.push_back(batch->loopRegister_);
            ++varying;
            break;
        case u'b':
            if (paramRegister < 0) {
                paramRegister = k.add(Kind::Param, char16_t(c), {});
                k.regs[std::size_t(paramRegister)].perParam = true;
                k.ops.back().perParam = true;
            }
            stack.push_back(quint32(paramRegister));
            ++varying;
            break;
        case u'c':
            stack.push_back(k.constant(double(s.serialIndex)));
            break;
        case u'e':
        case u'g':
        case u'i': {
            double out = 0.0;
            if (EVCalcMath::freadConstant(
                    char16_t(c), s.tableRows, s.segments ? *s.segments : kNoSegments, 0.0, out)
                != EVCalcMath::kOk)
                return nullptr;
            stack.push_back(k.constant(out));
            break;
        }
        case u'p':
            stack.push_back(k.constant(double(s.dataRows)));
            break;
        case u'S':
        case u'R': {
            const std::size_t base = std::min(stackBase, stack.size());
            const std::size_t count = stack.size() - base;
            ++varying;
            if (count == 0)
                break;
            if (c == u'R' || count == 1) {
                const qint64 index = c == u'R' ? s.serialIndex : 0;
                const std::size_t chosen
                    = index >= 0 && std::size_t(index) < count ? std::size_t(index) : count - 1;
                const quint32 r = stack[base + chosen];
                stack.resize(base);
                stack.push_back(r);
                break;
            }
            const bool allConstant = std::all_of(
                stack.begin() + qsizetype(base), stack.end(), [&k](quint32 r) { return k.regs[r].constant; });
            const quint32 first = quint32(allConstant ? k.choiceValues.size() : k.choices.size());
            for (std::size_t i = base; i < stack.size(); ++i) {
                if (allConstant)
                    k.choiceValues.push_back(k.regs[stack[i]].value);
                else
                    k.choices.push_back(stack[i]);
            }
            stack.resize(base);
            const quint32 r = k.add(allConstant ? Kind::ChooseValue : Kind::Choose, char16_t(c), {});
            k.ops.back().a = first;
            k.ops.back().b = quint32(count);
            k.ops.back().perParam = true;
            k.regs[r].perParam = true;
            stack.push_back(r);
            break;
        }
        case kCurrentX:
            stack.push_back(batch->xRegister_);
            ++varying;
            break;
        case kAssign: {
            if (pos + 1 >= size)
                return nullptr;
            const quint16 target = code[pos + 1];
            ++pos;
            if (target == kY)
                break;
            if (isMemoryCode(target))
                return nullptr;
            const EVUserDefVar* v = variableAt(target);
            const quint32 value = pop();
            if (!v)
                break;
            // A statement the interpreter would still fold into a constant changes the code:
            // leave such a pass to it.
            if (pos + 1 < size && code[pos + 1] == kStatementEnd && varying == 0 && v->defCount == 1)
                return nullptr;
            if (k.failed)
                return nullptr;
            assigned[std::size_t(target - kVariable)] = value;
            break;
        }
        case kSumHead: {
            // Only bounds that are the same for every run: the rounds are then the same too,
            // and the body is written out once per round.
            const quint32 upper = pop();
            if (!k.regs[upper].constant
                || !(std::round(k.regs[upper].value) <= double(EVCalcEvaluator::kSumLimit))
                || pos + 5 >= size)
                return nullptr;
            sum = Sum { code[pos + 4], qint64(std::round(k.regs[upper].value)), pos + 5, 0 };
            stack.push_back(zero);
            inSum = true;
            break;
        }
        case kSumTail: {
            const quint32 body = pop();
            const quint32 total = pop();
            stack.push_back(k.add(Kind::Add, u'+', { total, body }));
            const qint64 in = isVariable(sum.index) ? assigned[std::size_t(sum.index - kVariable)] : -1;
            if (!inSum || in < 0 || !k.regs[std::size_t(in)].constant)
                return nullptr;
            const double r = k.regs[std::size_t(in)].value;
            if (!std::isfinite(r) || ++sum.rounds > EVCalcEvaluator::kSumLimit)
                return nullptr;
            ++sumRounds;
            const double rounded = std::round(r);
            if (double(sum.indexMax) > rounded) {
                assigned[std::size_t(sum.index - kVariable)] = k.constant(r + 1.0);
                pos = sum.loopHead - 1;
                continue;
            }
            if (rounded != double(sum.indexMax))
                return nullptr;
            break;
        }
        case kStatementEnd:
            varying = 0;
            stackBase = stack.size();
            inSum = false;
            break;
        case kEnd: {
            batch->yRegister_ = stack.empty() ? zero : stack.back();
            batch->sumRounds_ = sumRounds;
            if (s.isVarXDef) {
                batch->xFrom_ = XFrom::Register;
                batch->xColumnRegister_ = batch->xRegister_;
            } else {
                const EVUserDefVar* x = variableAt(s.userVarXTalken);
                const qint64 in = x ? assigned[std::size_t(s.userVarXTalken - kVariable)] : -1;
                if (in >= 0) {
                    batch->xFrom_ = XFrom::Register;
                    batch->xColumnRegister_ = quint32(in);
                } else {
                    batch->xFrom_ = XFrom::Constant;
                    batch->xConstant_ = x && x->status == 2 ? x->result : 0.0;
                }
            }
            // Operations that do not depend on the parameter first, each group in code order.
            std::stable_partition(k.ops.begin(), k.ops.end(), [](const Op& op) { return !op.perParam; });
            batch->invariantCount_ = std::size_t(
                std::count_if(k.ops.begin(), k.ops.end(), [](const Op& op) { return !op.perParam; }));
            batch->ops_ = std::move(k.ops);
            batch->choices_ = std::move(k.choices);
            batch->choiceValues_ = std::move(k.choiceValues);
            batch->registerCount_ = quint32(k.regs.size());
            batch->constants_.assign(k.regs.size(), 0.0);
            for (std::size_t r = 0; r < k.regs.size(); ++r)
                batch->constants_[r] = k.regs[r].constant ? k.regs[r].value : 0.0;
            batch->constantRegisters_.clear();
            for (std::size_t r = 0; r < k.regs.size(); ++r) {
                if (k.regs[r].constant)
                    batch->constantRegisters_.push_back(quint32(r));
            }
            batch->table_ = s.table;
            batch->tableRows_ = s.tableRows;
            batch->tableColumns_ = s.tableColumns;
            batch->data_ = s.data;
            batch->dataRows_ = s.dataRows;
            batch->dataColumns_ = s.dataColumns;
            return batch;
        }
        default:
            // ginit, fread2, the fread constants of a segment, a second x range.
            return nullptr;
        }
    }
    return nullptr;
}

std::size_t EVCalcBatch::perParameterCount() const
{
    return ops_.size() - invariantCount_;
}

namespace {

const QList<double> kNoData;
constexpr qint64 kLanes = EVCalcBatch::kRows;

// Every loop below runs over all kLanes lanes, a count the compiler knows, so the plain
// arithmetic is done several lanes at a time. Lanes past a short block's rows repeat its
// first row (see run()), so they fail only where that row fails.

// Two lanes at a time, in the compiler's vector types (the width every x86-64 and ARM64
// processor has). The arithmetic is the same IEEE arithmetic as one
// lane at a time, so the values are the same to the bit.
using Lanes = double __attribute__((vector_size(16)));
using LaneMask = long long __attribute__((vector_size(16)));
constexpr qint64 kWidth = 2;
static_assert(kLanes % kWidth == 0);

[[gnu::always_inline]] inline Lanes load(const double* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store(double* p, Lanes v)
{
    std::memcpy(p, &v, sizeof v);
}

// std::fabs of two lanes: the sign bit cleared, -0.0 and NaNs included.
[[gnu::always_inline]] inline Lanes magnitude(Lanes x)
{
    LaneMask bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= std::numeric_limits<long long>::max();
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// `f` combines two lanes of `a` and `b` (or of `a` alone); false when any result is out of
// range: EVCalcMath::bounded's test, |r| not below the largest double or r no number. On the
// bits: |r| as an integer is at least that of the largest double exactly when adding
// 0x0010000000000001 to it sets the top bit, so the test is integer arithmetic alone.
template <class F>
[[gnu::always_inline]] inline bool inRange(
    double* __restrict out, const double* __restrict a, const double* __restrict b, F f)
{
    using Bits = unsigned long long __attribute__((vector_size(16)));
    constexpr unsigned long long kMagnitude = 0x7fffffffffffffffULL;
    constexpr unsigned long long kPastMax = 0x0010000000000001ULL;
    static_assert(std::bit_cast<unsigned long long>(EVCalcMath::kMaxValue) + kPastMax == 1ULL << 63);
    Bits seen = { 0, 0 };
    for (qint64 i = 0; i < kLanes; i += kWidth) {
        const Lanes r = f(load(a + i), load(b + i));
        store(out + i, r);
        Bits bits;
        std::memcpy(&bits, &r, sizeof bits);
        seen |= (bits & kMagnitude) + kPastMax;
    }
    return ((seen[0] | seen[1]) >> 63) == 0;
}

// One lane at a time through EVCalcMath, for what calls the C library (its functions and
// their domains), so every value and every failure is the interpreter's. Only the block's
// `n` rows are computed; the lanes past them get the first row's value.
template <class F> [[gnu::always_inline]] inline bool lanes(qint64 n, double* __restrict out, F f)
{
    bool bad = false;
    for (qint64 i = 0; i < n; ++i) {
        double value = 0.0;
        bad |= f(i, value) != EVCalcMath::kOk;
        out[i] = value;
    }
    std::fill(out + n, out + kLanes, out[0]);
    return !bad;
}

template <char16_t Op>
[[gnu::always_inline]] inline void compare(
    double* __restrict o, const double* __restrict a, const double* __restrict b)
{
    for (qint64 i = 0; i < kLanes; ++i)
        o[i] = EVCalcMath::comparison(Op, a[i], b[i]);
}

template <char16_t Code>
[[gnu::always_inline]] inline bool function(qint64 n, double* __restrict o, const double* __restrict a)
{
    return lanes(n, o, [&](qint64 i, double& v) { return EVCalcMath::function(Code, a[i], v); });
}

} // namespace

bool EVCalcBatch::runOps(
    std::size_t first, std::size_t last, qint64 n, qint64 param, qint64 firstRow, double* regs) const
{
    using namespace EVCalcMath;
    auto reg = [regs](quint32 r) { return regs + std::size_t(r) * kRows; };
    for (std::size_t k = first; k < last; ++k) {
        const Op& op = ops_[k];
        double* __restrict o = reg(op.dst);
        const double* __restrict a = reg(op.a);
        const double* __restrict b = reg(op.b);
        bool ok = true;
        switch (op.kind) {
        case Kind::Add:
            ok = inRange(o, a, b, [](Lanes x, Lanes y) { return x + y; });
            break;
        case Kind::Subtract:
            ok = inRange(o, a, b, [](Lanes x, Lanes y) { return x - y; });
            break;
        case Kind::Multiply:
            ok = inRange(o, a, b, [](Lanes x, Lanes y) { return x * y; });
            break;
        case Kind::Divide: {
            bool zero = false;
            for (qint64 i = 0; i < kLanes; ++i)
                zero |= b[i] == 0.0;
            ok = !zero && inRange(o, a, b, [](Lanes x, Lanes y) { return x / y; });
            break;
        }
        case Kind::Power:
            ok = lanes(n, o, [&](qint64 i, double& v) { return arithmetic(u'^', a[i], b[i], v); });
            break;
        case Kind::Modulo:
            ok = lanes(n, o, [&](qint64 i, double& v) { return modulo(a[i], b[i], v); });
            break;
        case Kind::Compare:
            switch (op.code) {
            case u'_':
                compare<u'_'>(o, a, b);
                break;
            case u'\u2260':
                compare<u'\u2260'>(o, a, b);
                break;
            case u'<':
                compare<u'<'>(o, a, b);
                break;
            case u'>':
                compare<u'>'>(o, a, b);
                break;
            case u'\u2264':
                compare<u'\u2264'>(o, a, b);
                break;
            default:
                compare<u'\u2265'>(o, a, b);
                break;
            }
            break;
        case Kind::Logic:
            if (op.code == u'&') {
                for (qint64 i = 0; i < kLanes; ++i)
                    o[i] = logical(u'&', a[i], b[i]);
            } else {
                for (qint64 i = 0; i < kLanes; ++i)
                    o[i] = logical(u'|', a[i], b[i]);
            }
            break;
        case Kind::Not:
            for (qint64 i = 0; i < kLanes; ++i)
                o[i] = logicalNot(a[i]);
            break;
        case Kind::Function:
            switch (op.code) {
            case u'A':
                ok = function<u'A'>(n, o, a);
                break;
            case u'B':
                ok = function<u'B'>(n, o, a);
                break;
            case u'C':
                ok = function<u'C'>(n, o, a);
                break;
            case u'D':
                ok = function<u'D'>(n, o, a);
                break;
            case u'E':
                ok = inRange(o, a, a, [](Lanes x, Lanes) { return magnitude(x); });
                break;
            case u'F':
                ok = function<u'F'>(n, o, a);
                break;
            case u'G':
                ok = function<u'G'>(n, o, a);
                break;
            case u'H':
                ok = function<u'H'>(n, o, a);
                break;
            case u'I':
                ok = function<u'I'>(n, o, a);
                break;
            case u'J':
                ok = function<u'J'>(n, o, a);
                break;
            case u'K':
                ok = function<u'K'>(n, o, a);
                break;
            case u'L':
                ok = inRange(o, a, a, [](Lanes x, Lanes) { return -x; });
                break;
            default:
                ok = function<u'Q'>(n, o, a);
                break;
            }
            break;
        case Kind::Switch: {
            const double* __restrict c = reg(op.c);
            for (qint64 i = 0; i < kLanes; ++i)
                o[i] = isTrue(a[i]) ? b[i] : c[i];
            break;
        }
        case Kind::Dread: {
            const QList<double>& data = data_ ? *data_ : kNoData;
            ok = lanes(n, o,
                [&](qint64 i, double& v) { return dread(dataColumns_, dataRows_, data, a[i], b[i], v); });
            break;
        }
        case Kind::Fread: {
            const qint64 column = qint64(op.a);
            const qsizetype tableSize = table_ ? table_->size() : 0;
            ok = lanes(n, o, [&](qint64 i, double& v) {
                const qint64 row = firstRow + i;
                const qint64 at = row * tableColumns_ + column;
                if (row >= tableRows_ || at >= tableSize)
                    return kDomain;
                cellNumber((*table_)[qsizetype(at)], v);
                return kOk;
            });
            break;
        }
        case Kind::Choose: {
            const qint64 chosen = param < qint64(op.b) ? param : qint64(op.b) - 1;
            const double* from = reg(choices_[op.a + std::size_t(chosen)]);
            std::copy(from, from + kLanes, o);
            break;
        }
        case Kind::ChooseValue: {
            const qint64 chosen = param < qint64(op.b) ? param : qint64(op.b) - 1;
            std::fill(o, o + kLanes, choiceValues_[op.a + std::size_t(chosen)]);
            break;
        }
        case Kind::Param:
            std::fill(o, o + kLanes, double(param));
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool EVCalcBatch::run(Block& block, std::vector<double>& scratch) const
{
    const qint64 n = block.rows;
    if (n <= 0)
        return true;
    if (n > kRows)
        return false;
    scratch.resize(std::size_t(registerCount_) * kRows);
    double* regs = scratch.data();
    auto reg = [regs](quint32 r) { return regs + std::size_t(r) * kRows; };
    for (const quint32 r : constantRegisters_)
        std::fill(reg(r), reg(r) + kRows, constants_[r]);
    double x = block.firstX;
    double* xs = reg(xRegister_);
    double* loops = reg(loopRegister_);
    for (qint64 i = 0; i < n; ++i) {
        if (i != 0)
            x += block.step;
        xs[i] = x;
        loops[i] = double(block.firstRow + i);
    }
    // The lanes past a short block's rows repeat its first row.
    std::fill(xs + n, xs + kRows, xs[0]);
    std::fill(loops + n, loops + kRows, loops[0]);
    if (!runOps(0, invariantCount_, n, 0, block.firstRow, regs))
        return false;
    const qint64 width = paramMax_ + 1;
    block.firstMismatch = -1;
    for (qint64 p = 0; p < paramMax_; ++p) {
        if (!runOps(invariantCount_, ops_.size(), n, p, block.firstRow, regs))
            return false;
        const double* y = reg(yRegister_);
        double* cell = block.cells + 1 + p;
        for (qint64 i = 0; i < n; ++i)
            cell[i * width] = y[i];
        if (p != 0)
            continue;
        const double* xColumn = xFrom_ == XFrom::Register ? reg(xColumnRegister_) : nullptr;
        for (qint64 i = 0; i < n; ++i) {
            const double value = xColumn ? xColumn[i] : xConstant_;
            block.cells[i * width] = value;
            const qint64 row = block.firstRow + i;
            if (readsColumn0_) {
                double column0 = 0.0;
                EVCalcMath::cellNumber((*table_)[qsizetype(row * tableColumns_)], column0);
                if (value != column0 && block.firstMismatch < 0)
                    block.firstMismatch = row;
            } else if (block.firstMismatch < 0) {
                block.firstMismatch = row;
            }
            if (block.sourceRows)
                block.sourceRows[i] = readsColumn0_ ? row : -1;
        }
    }
    return true;
}

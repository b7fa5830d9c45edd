// Least-squares fits for the regression kinds. Sums are centred (lines) or taken in a
// centred, scaled x (polynomials) and solved in extended precision, so that year-valued x
// at degree 9 still yields the coefficients of ascending powers of x to double accuracy;
// singular systems are judged against the size of the data, never against exact zero.
#include "graph/regression/PLRegressionAnalysis.h"

#include "shared/PLAlerts.h"
#include "shared/PLNumberFormat.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

using Real = long double;

// A spread of the fitted variable below one part in 10^12 of its size cannot be told
// from rounding; squared sums are compared with the square of it.
constexpr Real kRelativeSpread = 1e-12L;
constexpr Real kRelativeSquares = kRelativeSpread * kRelativeSpread;
// A pivot of the normal equations this small against its diagonal entry leaves no
// significant digit of the solution.
constexpr Real kRelativePivot = 1e-12L;

constexpr qint64 kMaxCoefficients = 10;

bool isGroupA(qint64 kind)
{
    return kind >= 1 && kind <= 4;
}
bool isPolynomial(qint64 kind)
{
    return kind >= 5 && kind <= 12;
}

double coefficientAt(const QVariantList& values, qsizetype i)
{
    return i < values.size() ? values[i].toDouble() : 0.0;
}

double clampToDoubleRange(double v)
{
    return std::fabs(v) > DBL_MAX ? std::copysign(DBL_MAX, v) : v;
}

// Mean with one correction pass, so that constant data give exactly zero deviations.
Real meanOf(const std::vector<Real>& v)
{
    const Real n = static_cast<Real>(v.size());
    Real sum = 0;
    for (Real e : v)
        sum += e;
    Real mean = sum / n;
    Real correction = 0;
    for (Real e : v)
        correction += e - mean;
    return mean + correction / n;
}

bool allFinite(const QVariantList& values)
{
    for (const QVariant& v : values) {
        if (!std::isfinite(v.toDouble()))
            return false;
    }
    return true;
}

} // namespace

qint16 PLRegressionAnalysis::fail(qint16 code)
{
    fErr_ = code;
    showErrOnRegression(code);
    return code;
}

std::optional<QVariantList> PLRegressionAnalysis::doRegressionAnalysisOfPoints(
    qint64 kind, std::span<const double> x, std::span<const double> y)
{
    fKind_ = kind;
    qint64 count = 0;
    QVariantList coefficient;
    qint16 code = 0;
    if (isGroupA(kind)) {
        code = doGroupAAnalysisOfPoints(x, y, count, coefficient);
    } else if (isPolynomial(kind)) {
        code = doGroupCAnalysisOfPoints(x, y, count, coefficient, false);
    } else if (kind == 13) {
        // The Gaussian is fitted as the quadratic (kind 5) in ln y.
        fKind_ = 5;
        code = doGroupCAnalysisOfPoints(x, y, count, coefficient, true);
    } else {
        return QVariantList { 0.0 };
    }
    if (code != 0)
        return std::nullopt;
    return coefficient;
}

qint16 PLRegressionAnalysis::doGroupAAnalysisOfPoints(
    std::span<const double> x, std::span<const double> y, qint64& nRegress, QVariantList& coefficient)
{
    nRegress = 0;
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 2)
        return fail(kTooFewPoints);
    const bool lnX = fKind_ == 3 || fKind_ == 4;
    const bool lnY = fKind_ == 2 || fKind_ == 4;
    std::vector<Real> X(n), Y(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (lnX && !(x[i] > 0))
            return fail(kLogOfNonPositive);
        if (lnY && !(y[i] > 0))
            return fail(kLogOfNonPositive);
        X[i] = lnX ? std::log(static_cast<Real>(x[i])) : x[i];
        Y[i] = lnY ? std::log(static_cast<Real>(y[i])) : y[i];
        if (!std::isfinite(X[i]) || !std::isfinite(Y[i]))
            return fail(kFactorOutOfRange);
    }
    const Real mx = meanOf(X);
    const Real my = meanOf(Y);
    Real sxx = 0, syy = 0, sxy = 0, sumX2 = 0, sumY2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Real dx = X[i] - mx;
        const Real dy = Y[i] - my;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
        sumX2 += X[i] * X[i];
        sumY2 += Y[i] * Y[i];
    }
    if (!(sxx > kRelativeSquares * sumX2))
        return fail(kSingular);
    // Constant y fits a horizontal line exactly; its slope is noise of rounding.
    const bool constantY = syy <= kRelativeSquares * sumY2;
    const Real b = constantY ? 0 : sxy / sxx;
    Real a = my - b * mx;
    if (lnY) {
        a = std::exp(a);
        const Real magnitude = std::fabs(a);
        if (!(magnitude >= DBL_MIN && magnitude <= DBL_MAX))
            return fail(kFactorOutOfRange);
    }
    Real r2 = 1;
    if (!constantY) {
        const Real r = sxy / std::sqrt(sxx * syy);
        r2 = std::min<Real>(r * r, 1);
    }
    QVariantList result { static_cast<double>(a), static_cast<double>(b), static_cast<double>(r2) };
    if (!allFinite(result))
        return fail(kFactorOutOfRange);
    coefficient = result;
    nRegress = 3;
    return 0;
}

qint16 PLRegressionAnalysis::doGroupCAnalysisOfPoints(std::span<const double> x, std::span<const double> y,
    qint64& nRegress, QVariantList& coefficient, bool gaussian)
{
    nRegress = 0;
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 3)
        return fail(kTooFewPoints);
    const qint64 m = std::clamp<qint64>(fKind_ - 2, 1, kMaxCoefficients);

    std::vector<Real> Y(n);
    Real lo = x[0], hi = x[0];
    for (std::size_t i = 0; i < n; ++i) {
        if (gaussian && !(y[i] > 0))
            return fail(kLogOfNonPositive);
        Y[i] = gaussian ? std::log(static_cast<Real>(y[i])) : y[i];
        if (!std::isfinite(x[i]) || !std::isfinite(Y[i]))
            return fail(kFactorOutOfRange);
        lo = std::min<Real>(lo, x[i]);
        hi = std::max<Real>(hi, x[i]);
    }
    // Powers of t = (x - centre) / scale stay within [-1, 1], which keeps the normal
    // equations well conditioned whatever the size of x.
    const Real centre = (lo + hi) / 2;
    const Real scale = (hi - lo) / 2;
    if (!(scale > kRelativeSpread * std::fabs(centre)) || !std::isfinite(static_cast<double>(scale)))
        return fail(kSingular);
    std::vector<Real> t(n);
    for (std::size_t i = 0; i < n; ++i)
        t[i] = (static_cast<Real>(x[i]) - centre) / scale;

    std::array<Real, 2 * kMaxCoefficients - 1> S {};
    std::array<Real, kMaxCoefficients> T {};
    for (std::size_t i = 0; i < n; ++i) {
        Real power = 1;
        for (qint64 j = 0; j <= 2 * (m - 1); ++j) {
            S[j] += power;
            if (j < m)
                T[j] += power * Y[i];
            power *= t[i];
        }
    }

    // Doolittle decomposition without pivoting: the matrix is a Gram matrix, so a pivot
    // that is small against its diagonal entry means the points do not determine the
    // polynomial.
    std::array<std::array<Real, kMaxCoefficients>, kMaxCoefficients> U {};
    std::array<std::array<Real, kMaxCoefficients>, kMaxCoefficients> L {};
    for (qint64 i = 0; i < m; ++i) {
        for (qint64 j = 0; j < m; ++j)
            U[i][j] = S[i + j];
        L[i][i] = 1;
    }
    for (qint64 i = 0; i < m; ++i) {
        if (!(U[i][i] > kRelativePivot * S[2 * i]))
            return fail(kSingular);
        for (qint64 r = i + 1; r < m; ++r) {
            const Real f = U[r][i] / U[i][i];
            L[r][i] = f;
            U[r][i] = 0;
            for (qint64 j = i + 1; j < m; ++j)
                U[r][j] -= f * U[i][j];
        }
    }
    std::array<Real, kMaxCoefficients> z {};
    for (qint64 i = 0; i < m; ++i) {
        z[i] = T[i];
        for (qint64 j = 0; j < i; ++j)
            z[i] -= L[i][j] * z[j];
    }
    std::array<Real, kMaxCoefficients> d {};
    for (qint64 i = m - 1; i >= 0; --i) {
        Real v = z[i];
        for (qint64 j = i + 1; j < m; ++j)
            v -= U[i][j] * d[j];
        d[i] = v / U[i][i];
    }

    // r² of the fit in t, which is the same polynomial as the one in x.
    Real sumY = 0, sumY2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sumY += Y[i];
        sumY2 += Y[i] * Y[i];
    }
    const Real mean = sumY / static_cast<Real>(n);
    Real ssf = 0, ssy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Real f = 0;
        for (qint64 j = m - 1; j >= 0; --j)
            f = f * t[i] + d[j];
        ssf += (f - mean) * (f - mean);
        ssy += (Y[i] - mean) * (Y[i] - mean);
    }
    const Real r2 = ssy <= kRelativeSquares * sumY2 ? 1 : std::min<Real>(ssf / ssy, 1);

    QVariantList result;
    if (gaussian) {
        // ln y = d0 + d1 t + d2 t² has its vertex at t = -d1 / (2 d2); a flat quadratic
        // term has no vertex.
        const Real largest = std::max({ std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2]) });
        if (!(std::fabs(d[2]) > kRelativeSpread * largest))
            return fail(kSingular);
        const Real a = std::exp(d[0] - d[1] * d[1] / (4 * d[2]));
        if (!(std::fabs(a) >= DBL_MIN && std::fabs(a) <= DBL_MAX))
            return fail(kFactorOutOfRange);
        const Real b = centre + scale * (-d[1] / (2 * d[2]));
        const Real c2 = -scale * scale / (2 * d[2]);
        result = { static_cast<double>(a), static_cast<double>(b), static_cast<double>(c2) };
    } else {
        // Expand p(t) with t = (x - centre) / scale into ascending powers of x (Horner).
        std::array<Real, kMaxCoefficients> c {};
        qint64 degree = 0;
        c[0] = d[m - 1];
        for (qint64 j = m - 2; j >= 0; --j) {
            // c(x) <- c(x) * (x - centre) / scale + d[j]
            ++degree;
            for (qint64 k = degree; k >= 1; --k)
                c[k] = (c[k - 1] - centre * c[k]) / scale;
            c[0] = -centre * c[0] / scale + d[j];
        }
        for (qint64 k = 0; k < m; ++k)
            result << static_cast<double>(c[k]);
    }
    result << static_cast<double>(r2);
    if (!allFinite(result))
        return fail(kFactorOutOfRange);
    coefficient = result;
    nRegress = result.size();
    return 0;
}

double PLRegressionAnalysis::regressYpAtXp(qint64 kind, const QVariantList& regCoeffArray, double x)
{
    const double c0 = coefficientAt(regCoeffArray, 0);
    const double c1 = coefficientAt(regCoeffArray, 1);
    double value = 0.0;
    switch (kind) {
    case 1:
        value = c0 + c1 * x;
        break;
    case 3:
        value = c0 + c1 * std::log(x);
        break;
    case 2:
    case 4: {
        const double t = clampToDoubleRange(kind == 2 ? std::exp(c1 * x) : std::pow(x, c1));
        value = c0 * t;
        break;
    }
    case 13: {
        const double c2 = coefficientAt(regCoeffArray, 2);
        value = c0 * std::exp((x - c1) * (x - c1) / (-2 * c2));
        break;
    }
    default:
        if (isPolynomial(kind)) {
            Real v = 0;
            for (qint64 j = kind - 3; j >= 0; --j)
                v = v * x + coefficientAt(regCoeffArray, j);
            value = static_cast<double>(v);
        }
        break;
    }
    return clampToDoubleRange(value);
}

QString PLRegressionAnalysis::coeffStrOfKind(qint64 kind, const QVariantList& regCoeffArray)
{
    static const char* const kModels[] = {
        "(None)",
        "y=a+b*x",
        "y=a*exp(b*x)",
        "y=a+b*ln(x)",
        "y=a*x^b",
        "y=a+b*x+c*x^2",
        "y=a+b*x+c*x^2+d*x^3",
        "y=a+b*x+c*x^2+d*x^3+e*x^4",
        "y=a+b*x+c*x^2+\u2026+f*x^5",
        "y=a+b*x+c*x^2+\u2026+g*x^6",
        "y=a+b*x+c*x^2+\u2026+h*x^7",
        "y=a+b*x+c*x^2+\u2026+i*x^8",
        "y=a+b*x+c*x^2+\u2026+j*x^9",
        "y=a*exp(-(x-b)^2/(2*c^2))",
    };
    static const char* const kLabels[]
        = { "a=", ", b=", ",\nc=", ", d=", ",\ne=", ", f=", ",\ng=", ", h=", ",\ni=", ", j=" };
    QString text = (kind >= 0 && kind <= 13) ? QString::fromUtf8(kModels[kind]) : QStringLiteral("??");
    text += u'\n';
    if (kind == 0)
        return text;
    const qsizetype count = regCoeffArray.size();
    for (qsizetype i = 0; i < count; ++i) {
        const double v = regCoeffArray[i].toDouble();
        const bool last = i == count - 1;
        if (last)
            text += QStringLiteral(",\nr2=");
        else if (i == 2 && kind == 13)
            text += QStringLiteral(",\nc^2=");
        else if (i < qsizetype(std::size(kLabels)))
            text += QLatin1String(kLabels[i]);
        text += stringWithNumberFormat(getProperFormat2(last ? 3 : 6, v), v);
    }
    return text;
}

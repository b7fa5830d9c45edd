// Regression fits: the documented examples and codes, known coefficients recovered from
// exact data for every kind, an ill-conditioned polynomial case against a reference in
// extended precision, evaluation limits and the coefficient text.
#include "graph/regression/PLRegressionAnalysis.h"

#include "platform/runtime/Alerts.h"
#include "platform/runtime/Strings.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Points {
    std::vector<double> x, y;
};

std::vector<double> values(const QVariantList& list)
{
    std::vector<double> v;
    for (const QVariant& e : list)
        v.push_back(e.toDouble());
    return v;
}

struct FitCase {
    const char* name;
    qint64 kind;
    Points points;
    qint16 code;
    std::vector<double> expected; // coefficients then r², on success
};

TEST(PLRegressionAnalysis, DocumentedFitsAndCodes)
{
    const double h = std::exp(-0.5);
    const FitCase cases[] = {
        { "line", 1, { { 1, 2, 3 }, { 3, 5, 7 } }, 0, { 1, 2, 1 } },
        { "line constant y", 1, { { 1, 2, 3 }, { 5, 5, 5 } }, 0, { 5, 0, 1 } },
        { "line constant fraction y", 1, { { 1, 2, 3 }, { 0.3, 0.3, 0.3 } }, 0, { 0.3, 0, 1 } },
        { "line one x", 1, { { 2, 2, 2 }, { 1, 2, 3 } }, -4, {} },
        // Rounding leaves a tiny nonzero spread in the sums: still singular.
        { "line one fractional x", 1, { { 0.1, 0.1, 0.1 }, { 1, 2, 3 } }, -4, {} },
        { "line x one ulp apart", 1, { { 0.1, std::nextafter(0.1, 1.0), 0.1 }, { 1, 2, 3 } }, -4, {} },
        { "line y one ulp apart", 1, { { 1, 2, 3 }, { 0.3, std::nextafter(0.3, 1.0), 0.3 } }, 0,
            { 0.3, 0, 1 } },
        { "line one point", 1, { { 1 }, { 1 } }, -2, {} },
        { "exponential y zero", 2, { { 1, 2, 3 }, { 1, 0, 3 } }, -3, {} },
        { "logarithmic x negative", 3, { { 1, -1, 3 }, { 1, 2, 3 } }, -3, {} },
        { "power x then y", 4, { { -1, 2, 3 }, { 0, 2, 3 } }, -3, {} },
        { "power", 4, { { 1, 2, 3 }, { 2, 8, 18 } }, 0, { 2, 2, 1 } },
        { "exponential factor overflows", 2,
            { { 1000, 1001, 1002 }, { std::exp(700), std::exp(699), std::exp(698) } }, 34, {} },
        { "exponential factor underflows", 2,
            { { 1000, 1001, 1002 }, { std::exp(-700), std::exp(-699), std::exp(-698) } }, 34, {} },
        { "infinite data", 1, { { 1, kInf, 3 }, { 1, 2, 3 } }, 34, {} },
        { "quadratic two points", 5, { { 0, 1 }, { 1, 2 } }, -2, {} },
        { "quadratic", 5, { { 0, 1, 2 }, { 1, 2, 5 } }, 0, { 1, 0, 1, 1 } },
        { "quadratic constant y", 5, { { 0, 1, 2, 3 }, { 0.3, 0.3, 0.3, 0.3 } }, 0, { 0.3, 0, 0, 1 } },
        { "quadratic two distinct x", 5, { { 1, 1, 2 }, { 1, 2, 3 } }, -4, {} },
        { "quadratic x one ulp apart", 5, { { 1, std::nextafter(1.0, 2.0), 2 }, { 1, 2, 3 } }, -4, {} },
        { "degree 9 from three points", 12, { { 0, 1, 2 }, { 1, 2, 5 } }, -4, {} },
        { "gaussian", 13, { { -1, 0, 1 }, { h, 1, h } }, 0, { 1, 0, 1, 1 } },
        { "gaussian y zero", 13, { { -1, 0, 1 }, { 1, 0, 1 } }, -3, {} },
        { "gaussian without quadratic term", 13, { { 0, 1, 2, 3 }, { 1, M_E, M_E * M_E, M_E * M_E * M_E } },
            -4, {} },
        { "gaussian flat", 13, { { 0, 1, 2 }, { 2, 2, 2 } }, -4, {} },
    };
    const std::pair<qint16, const char*> alertKeys[] = {
        { -2, "errOnRegression_0101" },
        { -3, "errOnRegression_0102" },
        { -4, "errOnRegression_0103" },
        { 34, "errOnRegression_0104" },
    };
    for (const auto& c : cases) {
        platform::ScopedScriptedAlerts alerts;
        PLRegressionAnalysis analysis;
        const auto result = analysis.doRegressionAnalysisOfPoints(c.kind, c.points.x, c.points.y);
        EXPECT_EQ(analysis.fErr(), c.code) << c.name;
        ASSERT_EQ(result.has_value(), c.code == 0) << c.name;
        if (!result) {
            // One alert per failed fit, worded for its code.
            ASSERT_EQ(alerts->shown().size(), 1u) << c.name;
            for (const auto& [code, key] : alertKeys) {
                if (code == c.code) {
                    EXPECT_EQ(alerts->shown()[0].text, platform::localizedString(key, "PLErrorLocalizable"))
                        << c.name;
                }
            }
            continue;
        }
        EXPECT_TRUE(alerts->shown().empty()) << c.name;
        const auto got = values(*result);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-12) << c.name << " entry " << i;
    }
}

TEST(PLRegressionAnalysis, KindsWithoutFitAnswerZeroAlone)
{
    for (const qint64 kind : { 0, 14, -1 }) {
        PLRegressionAnalysis analysis;
        const auto result
            = analysis.doRegressionAnalysisOfPoints(kind, std::vector<double> {}, std::vector<double> {});
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, QVariantList { 0.0 });
    }
}

TEST(PLRegressionAnalysis, GaussianIsFittedAsAQuadratic)
{
    PLRegressionAnalysis analysis;
    const std::vector<double> x { -1, 0, 1 }, y { 0.5, 1, 0.5 };
    ASSERT_TRUE(analysis.doRegressionAnalysisOfPoints(13, x, y).has_value());
    EXPECT_EQ(analysis.fKind(), 5);
}

// y = model(x) on exact data, for each kind with its own coefficients.
struct KnownCase {
    qint64 kind;
    std::vector<double> coefficients;
};

long double exactModel(qint64 kind, const std::vector<double>& c, long double x)
{
    switch (kind) {
    case 1:
        return c[0] + c[1] * x;
    case 2:
        return c[0] * std::exp(c[1] * x);
    case 3:
        return c[0] + c[1] * std::log(x);
    case 4:
        return c[0] * std::pow(x, static_cast<long double>(c[1]));
    case 13:
        return c[0] * std::exp(-(x - c[1]) * (x - c[1]) / (2 * c[2]));
    default: {
        long double v = 0;
        for (std::size_t j = c.size(); j-- > 0;)
            v = v * x + c[j];
        return v;
    }
    }
}

TEST(PLRegressionAnalysis, EveryKindRecoversKnownCoefficientsFromExactData)
{
    const KnownCase cases[] = {
        { 1, { -1.5, 0.75 } },
        { 2, { 2.5, -0.4 } },
        { 3, { 0.5, 3.25 } },
        { 4, { 1.75, 1.5 } },
        { 5, { 1, -2, 0.5 } },
        { 6, { 1, -2, 0.5, 0.25 } },
        { 7, { -1, 2, 0.5, -0.25, 0.125 } },
        { 8, { 1, 1, -1, 0.5, 0.25, -0.125 } },
        { 9, { 2, -1, 1, 0.5, -0.5, 0.25, 0.125 } },
        { 10, { 1, 2, 3, -1, -2, 0.5, 0.25, -0.125 } },
        { 11, { -1, 1, 2, -3, 0.5, 1, -0.5, 0.25, 0.125 } },
        { 12, { 1, -1, 2, 0.5, -1.5, 0.25, 1, -0.5, 0.125, 0.0625 } },
        { 13, { 2, 1.5, 0.5 } },
    };
    for (const auto& c : cases) {
        std::vector<double> x, y;
        for (int i = 0; i <= 16; ++i) {
            // Positive x for the logarithmic kinds, spread around 0 for the others.
            const double xi = (c.kind == 3 || c.kind == 4) ? 0.5 + 0.25 * i : -1.6 + 0.2 * i;
            x.push_back(xi);
            y.push_back(static_cast<double>(exactModel(c.kind, c.coefficients, xi)));
        }
        PLRegressionAnalysis analysis;
        const auto result = analysis.doRegressionAnalysisOfPoints(c.kind, x, y);
        ASSERT_TRUE(result.has_value()) << c.kind;
        const auto got = values(*result);
        ASSERT_EQ(got.size(), c.coefficients.size() + 1) << c.kind;
        for (std::size_t i = 0; i < c.coefficients.size(); ++i)
            EXPECT_NEAR(got[i], c.coefficients[i], 1e-9 * (1 + std::fabs(c.coefficients[i])))
                << c.kind << " " << i;
        EXPECT_NEAR(got.back(), 1.0, 1e-12) << c.kind;
    }
}

// Reference least squares in extended precision by modified Gram-Schmidt on the
// Vandermonde columns of u = (x - x0) / w, then expanded into powers of x.
std::vector<long double> referencePolynomialFit(
    const std::vector<double>& x, const std::vector<double>& y, int m, long double x0, long double w)
{
    const std::size_t n = x.size();
    std::vector<std::vector<long double>> q(m, std::vector<long double>(n));
    for (int j = 0; j < m; ++j)
        for (std::size_t i = 0; i < n; ++i)
            q[j][i] = std::pow((x[i] - x0) / w, static_cast<long double>(j));
    std::vector<std::vector<long double>> r(m, std::vector<long double>(m, 0));
    for (int j = 0; j < m; ++j) {
        for (int k = 0; k < j; ++k) {
            long double dot = 0;
            for (std::size_t i = 0; i < n; ++i)
                dot += q[k][i] * q[j][i];
            r[k][j] = dot;
            for (std::size_t i = 0; i < n; ++i)
                q[j][i] -= dot * q[k][i];
        }
        long double norm = 0;
        for (std::size_t i = 0; i < n; ++i)
            norm += q[j][i] * q[j][i];
        norm = std::sqrt(norm);
        r[j][j] = norm;
        for (std::size_t i = 0; i < n; ++i)
            q[j][i] /= norm;
    }
    std::vector<long double> qty(m, 0), d(m, 0);
    for (int j = 0; j < m; ++j)
        for (std::size_t i = 0; i < n; ++i)
            qty[j] += q[j][i] * y[i];
    for (int j = m - 1; j >= 0; --j) {
        long double v = qty[j];
        for (int k = j + 1; k < m; ++k)
            v -= r[j][k] * d[k];
        d[j] = v / r[j][j];
    }
    // Σ d_j ((x - x0) / w)^j in powers of x: binomial expansion term by term.
    std::vector<long double> c(m, 0);
    for (int j = 0; j < m; ++j) {
        long double binomial = 1;
        for (int k = 0; k <= j; ++k) {
            c[k] += d[j] * binomial * std::pow(-x0, static_cast<long double>(j - k)) / std::pow(w, j);
            binomial = binomial * (j - k) / (k + 1);
        }
    }
    return c;
}

TEST(PLRegressionAnalysis, YearValuedPolynomialsAgreeWithExtendedPrecision)
{
    std::vector<double> x, y;
    for (int i = 0; i < 15; ++i) {
        x.push_back(2000 + i);
        y.push_back(100 * std::sin(0.4 * i) + 3 * i);
    }
    for (qint64 kind = 5; kind <= 12; ++kind) {
        PLRegressionAnalysis analysis;
        const auto result = analysis.doRegressionAnalysisOfPoints(kind, x, y);
        ASSERT_TRUE(result.has_value()) << kind;
        const auto got = values(*result);
        const int m = static_cast<int>(kind - 2);
        const auto reference = referencePolynomialFit(x, y, m, 2000.0L, 14.0L);
        for (int k = 0; k < m; ++k) {
            const double expected = static_cast<double>(reference[k]);
            EXPECT_NEAR(got[k], expected, 1e-8 * std::fabs(expected)) << "kind " << kind << " c" << k;
        }
        EXPECT_GT(got.back(), 0.0);
        EXPECT_LE(got.back(), 1.0);
    }
}

struct EvalCase {
    const char* name;
    qint64 kind;
    QVariantList coefficients;
    double x;
    double expected;
};

TEST(PLRegressionAnalysis, EvaluationStaysWithinTheRangeOfDoubles)
{
    const EvalCase cases[] = {
        { "line", 1, { 1.0, 2.0, 1.0 }, 3, 7 },
        { "logarithmic", 3, { 1.0, 2.0, 1.0 }, M_E, 3 },
        { "exponential", 2, { 2.0, 0.5, 1.0 }, 2, 2 * M_E },
        { "power", 4, { 2.0, 2.0, 1.0 }, 3, 18 },
        { "quadratic", 5, { 1.0, 0.0, 1.0, 1.0 }, 2, 5 },
        { "degree 9", 12, { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0 }, 2, 512 },
        { "gaussian", 13, { 2.0, 1.0, 0.5, 1.0 }, 2, 2 * std::exp(-1.0) },
        { "exponential past range", 2, { 0.5, 1.0, 1.0 }, 1000, 0.5 * DBL_MAX },
        { "exponential product past range", 2, { 2.0, 1.0, 1.0 }, 1000, DBL_MAX },
        { "negative factor past range", 2, { -3.0, 1.0, 1.0 }, 1000, -DBL_MAX },
        { "power past range", 4, { 1.0, 400.0, 1.0 }, 1e10, DBL_MAX },
        { "polynomial past range", 5, { 0.0, 0.0, -1.0, 1.0 }, 1e200, -DBL_MAX },
        { "damaged short array", 6, { 1.0 }, 5, 1 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PLRegressionAnalysis::regressYpAtXp(c.kind, c.coefficients, c.x), c.expected)
            << c.name;
    EXPECT_TRUE(std::isnan(PLRegressionAnalysis::regressYpAtXp(3, { 1.0, 1.0, 1.0 }, -1)));
}

TEST(PLRegressionAnalysis, CoefficientTextLabelsEveryValue)
{
    const std::pair<qint64, QVariantList> cases[] = {
        { 1, { 2.0, 3.0, 0.98 } },
        { 0, { 0.0 } },
        { 13, { 1.0, 0.0, 1.0, 1.0 } },
        { 12, { 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.5 } },
        { 4, { 12345.678, -0.000123456, 0.99999 } },
        { 20, { 0.0 } },
    };
    const QString expected[] = {
        "y=a+b*x\na=2.00000, b=3.00000,\nr2=0.980",
        "(None)\n",
        "y=a*exp(-(x-b)^2/(2*c^2))\na=1.00000, b=0,\nc^2=1.00000,\nr2=1.00",
        QString::fromUtf8(
            "y=a+b*x+c*x^2+\u2026+j*x^9\na=1.00000, b=1.00000,\nc=1.00000, d=1.00000,\ne=1.00000, "
            "f=1.00000,\ng=1.00000, h=1.00000,\ni=1.00000, j=1.00000,\nr2=0.500"),
        "y=a*x^b\na=12345.7, b=-1.23456e-04,\nr2=1.00",
        "??\n,\nr2=0",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(PLRegressionAnalysis::coeffStrOfKind(cases[i].first, cases[i].second), expected[i]) << i;
}

} // namespace

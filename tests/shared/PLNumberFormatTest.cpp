// Number and format helpers: the documented results at decade boundaries and in the
// digit walk, and defined, prompt answers for infinite, NaN and extreme values.
#include "shared/PLNumberFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ExponentCase {
    double x;
    qint64 expected;
};

TEST(PLNumberFormat, AbcIsTheDecimalExponentWithSlack)
{
    const ExponentCase cases[] = {
        { 0.1, -1 },
        { 0.99995, 0 },
        { 999.95, 3 },
        { 1000, 3 },
        { 1e-5, -5 },
        { 9.9995, 1 },
        { 9.99, 0 },
        { 1.0, 0 },
        { 12.5, 1 },
        { 0.0, -99 },
        { -5.0, -99 },
        { kNaN, -99 },
        { -kInf, -99 },
        // Extremes: the product with the slack overflows, or 10^n would.
        { kInf, 308 },
        { DBL_MAX, 308 },
        { 1e308, 308 },
        { 1e300, 300 },
        { DBL_MIN, -308 },
        { 1e-310, -310 },
        { std::numeric_limits<double>::denorm_min(), -324 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(abc(c.x), c.expected) << c.x;
}

struct FormatCase {
    double x;
    const char* format;
    qint64 decimals;
};

TEST(PLNumberFormat, ProperFormatShowsTheSignificantDecimals)
{
    const FormatCase cases[] = {
        { 12.5, "%.1f", 1 },
        { 12.05, "%.2f", 2 },
        { 12.345, "%.2f", 2 },
        { 1.2034, "%.3f", 3 },
        { 1.2003, "%.1f", 1 },
        { 5, "%.0f", 0 },
        { 0.001234, "%.4f", 4 },
        { 0.0010034, "%.3f", 3 },
        { 1234.56, "%.2f", 2 },
        { 1234.05, "%.0f", 0 },
        { 0, "%.0f", 0 },
        { 12.0, "%.0f", 0 },
        { -12.5, "%.1f", 1 },
        { 1.05, "%.2f", 2 },
        { 0.5, "%.1f", 1 },
        // Non-finite and extreme values end with a defined format.
        { kInf, "%.0f", 0 },
        { -kInf, "%.0f", 0 },
        { kNaN, "%.0f", 0 },
        { DBL_MAX, "%.0f", 0 },
        { -DBL_MAX, "%.0f", 0 },
    };
    for (const auto& c : cases) {
        qint64 n = -1;
        EXPECT_EQ(getProperFormat(c.x, n), QString::fromLatin1(c.format)) << c.x;
        EXPECT_EQ(n, c.decimals) << c.x;
    }
}

struct Format2Case {
    qint64 n;
    double x;
    const char* format;
};

TEST(PLNumberFormat, ProperFormat2ShowsSignificantDigits)
{
    const Format2Case cases[] = {
        { 3, 1234.5, "%.2e" },
        { 3, 0.012345, "%.4f" },
        { 3, 0, "%.0f" },
        { 3, 123.4, "%.0f" },
        { 3, 12.34, "%.1f" },
        { 3, 0.001234, "%.5f" },
        { 3, 0.0001234, "%.2e" },
        { 6, -2.0, "%.5f" },
        { 3, 1e-310, "%.0f" },
        { 3, kInf, "%.2e" },
        { 3, -kInf, "%.2e" },
        { 3, kNaN, "%.2e" },
        { 3, DBL_MAX, "%.2e" },
        { 0, 1234.5, "%.0e" },
        // Absurd digit counts: at most every decimal a double can have, no overflow.
        { qint64(1) << 40, 1234.5, "%.1074f" },
        { std::numeric_limits<qint64>::max(), 1e-300, "%.1074e" },
        { std::numeric_limits<qint64>::max(), 1e-310, "%.0f" },
        { std::numeric_limits<qint64>::min(), 1234.5, "%.0e" },
        { -4, 0.5, "%.0e" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(getProperFormat2(c.n, c.x), QString::fromLatin1(c.format)) << c.n << " " << c.x;
}

TEST(PLNumberFormat, ConvertNumToStrPicksFixedOrExponentText)
{
    const std::pair<double, const char*> cases[] = {
        { 12345.0, "1.23e+04" },
        { 0.5, "0.5" },
        { 12.5, "12.5" },
        { -1234.05, "-1234" },
        { 0.0, "0" },
        { 1e-100, "0" },
        { 0.00005, "5.00e-05" },
        { 10000.0, "1.00e+04" },
        { -0.0, "-0" },
        { kInf, "inf" },
        { kNaN, "nan" },
        { DBL_MAX, "1.80e+308" },
    };
    for (const auto& [x, text] : cases)
        EXPECT_EQ(convertNumToStr(x), QString::fromLatin1(text)) << x;
}

TEST(PLNumberFormat, ExactTextReadsBackAsTheNumber)
{
    // The readable text where it reads back, else the shortest exact one.
    const std::pair<double, const char*> cases[] = {
        { 123456.0, "123456" },
        { 12345.0, "12345" },
        { 1e10, "1.00e+10" },
        { 0.5, "0.5" },
        { -1234.05, "-1234.05" },
        { 0.00005, "5.00e-05" },
        { 0.000051234, "5.1234e-05" },
        { kInf, "inf" },
    };
    for (const auto& [x, text] : cases)
        EXPECT_EQ(convertNumToExactStr(x), QString::fromLatin1(text)) << x;
}

TEST(PLNumberFormat, EngineeringPrefixFollowsTruncatedThirds)
{
    const std::pair<qint64, char16_t> cases[] = {
        { -15, u'f' },
        { -12, u'p' },
        { -9, u'n' },
        { -6, u'\u00B5' },
        { -7, u'\u00B5' },
        { -3, u'm' },
        { -2, 0 },
        { 0, 0 },
        { 3, u'k' },
        { 6, u'M' },
        { 9, u'G' },
        { 12, u'T' },
        { 14, u'T' },
        { 15, 0 },
        { 18, 0 },
        { -18, 0 },
    };
    for (const auto& [e, prefix] : cases)
        EXPECT_EQ(getAppendingCharForEngineering("1.5", e), prefix) << e;
    EXPECT_EQ(getAppendingCharForEngineering("0", 3), 0);
    EXPECT_EQ(getAppendingCharForEngineering("0", -6), 0);
}

TEST(PLNumberFormat, CompareRealValuesToleratesOneTenThousandth)
{
    struct Case {
        double a, b;
        bool same;
    } const cases[] = {
        { 1.0, 1.00009, true },
        { 1.00009, 1.0, true },
        { 1.0, 1.0002, false },
        { -2.0, 2.0, true },
        { 0.0, 0.0, true },
        { 0.0, 1e-300, false },
        { DBL_MAX, DBL_MAX, true },
        { kNaN, 1.0, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareRealValues(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(PLNumberFormat, DigitWalkIgnoresACommaLocale)
{
    // The format choice reads the decimals after the point of its own number text, which
    // a German locale would write with a comma.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    QLocale::setDefault(QLocale(QLocale::German));
    qint64 n = 0;
    EXPECT_EQ(getProperFormat(12.05, n), "%.2f");
    EXPECT_EQ(convertNumToStr(1.2034), "1.203");
    EXPECT_EQ(convertNumToStr(12345.0), "1.23e+04");
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(QLocale::c());
}

TEST(PLNumberFormat, RectFromPointsSpansEitherCornerOrder)
{
    const platform::Rect expected(2, 1, 3, 3);
    EXPECT_EQ(rectFromPoints(5, 1, 2, 4), expected);
    EXPECT_EQ(rectFromPoints(2, 4, 5, 1), expected);
    EXPECT_EQ(rectFromPoints(2, 1, 5, 4), expected);
    EXPECT_EQ(rectFromPoints(-1, -1, -1, -1), platform::Rect(-1, -1, 0, 0));
}

} // namespace

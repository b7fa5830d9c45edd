// The number and format helpers: exponent search, the digit walk that picks a format's
// decimals, and the SI prefix table. Formatting goes through the locale-free layer.
#include "shared/PLNumberFormat.h"

#include "platform/runtime/NumberText.h"

#include <QLocale>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kSlack = 1.0001;

// Every double is a multiple of 2^-1074, so no decimal text of one needs more decimals:
// a longer precision adds only zeros, and the bound keeps an absurd count of digits from
// making a text of that length.
constexpr qint64 kMostDecimals = 1074;

QString fixedFormat(qint64 decimals)
{
    return QString::asprintf(
        "%%.%lldf", static_cast<long long>(std::clamp<qint64>(decimals, 0, kMostDecimals)));
}

QString exponentFormat(qint64 decimals)
{
    return QString::asprintf(
        "%%.%llde", static_cast<long long>(std::clamp<qint64>(decimals, 0, kMostDecimals)));
}

// The exponent of a positive finite y by repeated powers of ten, which settles decade
// boundaries the way the format choice expects. 10^n stays finite: a subnormal y is
// scaled up first, since 10^n would overflow before reaching it.
qint64 exponentOfScaled(double y)
{
    if (y < 1.0) {
        qint64 offset = 0;
        if (y < DBL_MIN) {
            y *= 1e300;
            offset = -300;
        }
        for (qint64 n = 1; n <= 400; ++n) {
            if (std::pow(10.0, static_cast<double>(n)) * y >= 1.0)
                return offset - n;
        }
        return offset - 400;
    }
    if (y >= 10.0) {
        for (qint64 n = 1; n <= 400; ++n) {
            if (y / std::pow(10.0, static_cast<double>(n)) < 10.0)
                return n;
        }
        return 400;
    }
    return 0;
}

} // namespace

qint64 abc(double x)
{
    if (!(x > 0.0))
        return -99;
    if (std::isinf(x))
        return DBL_MAX_10_EXP;
    const double y = x * kSlack;
    if (std::isinf(y)) {
        // x is within the slack of the largest double: take one decade out first.
        return exponentOfScaled(x / 10.0 * kSlack) + 1;
    }
    return exponentOfScaled(y);
}

QString getProperFormat(double x, qint64& N)
{
    const double a = std::fabs(x);
    const qint64 c = std::clamp<qint64>(abc(a), -2, 3);
    const QString s = stringWithNumberFormat(fixedFormat(6 - c), x);

    N = 0;
    int k = 0;
    const qsizetype point = s.indexOf(u'.');
    if (point >= 0) {
        const QStringView decimals = QStringView(s).mid(point + 1);
        const qsizetype count = decimals.size();
        bool stopped = false;
        for (qsizetype j = 1; j <= count && !stopped; ++j) {
            N = j;
            const bool zero = decimals[j - 1] == u'0';
            const bool nextIsZero = j < count && decimals[j] == u'0';
            if (!zero) {
                if (k == 0)
                    k = 1;
                else
                    stopped = true;
            } else if (a < 1.0) {
                if (k != 0) {
                    N = nextIsZero ? j - 1 : j + 1;
                    stopped = true;
                }
            } else if (c == 3) {
                N = j - 1;
                stopped = true;
            } else {
                if (nextIsZero) {
                    N = j - 1;
                } else {
                    N = j + 1;
                    ++k;
                }
                stopped = true;
            }
        }
    }
    if (k == 0)
        N = 0;
    return fixedFormat(N);
}

QString getProperFormat2(qint64 n, double x)
{
    // Counts beyond these give the same formats (no fixed range below -3, precisions
    // past the bound), and the sums below cannot overflow.
    n = std::clamp<qint64>(n, -5, 2 * kMostDecimals);
    if (std::fabs(x) < DBL_MIN)
        return QStringLiteral("%.0f");
    const qint64 e = abc(std::fabs(x));
    if (e >= -3 && e <= n - 1)
        return fixedFormat(n - 1 - e);
    // A count of digits below one still shows the leading digit.
    return exponentFormat(std::max<qint64>(n - 1, 0));
}

QString convertNumToStr(double x)
{
    const double a = std::fabs(x);
    if (a < 1e-99 || (a >= 0.0001 && a < 10000.0)) {
        qint64 unused = 0;
        return stringWithNumberFormat(getProperFormat(x, unused), x);
    }
    return platform::formatDouble("%.2e", x);
}

QString convertNumToExactStr(double x)
{
    const QString text = convertNumToStr(x);
    bool ok = false;
    const double back = text.toDouble(&ok);
    if ((ok && back == x) || !std::isfinite(x))
        return text;
    return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

char16_t getAppendingCharForEngineering(const QString& t, qint64 e)
{
    static constexpr char16_t kPrefixes[] = { u'f', u'p', u'n', u'\u00B5', u'm', 0, u'k', u'M', u'G', u'T' };
    const qint64 q = e / 3;
    if (t == QLatin1String("0") || q < -5 || q > 4)
        return 0;
    return kPrefixes[q + 5];
}

bool compareRealValues(double a, double b)
{
    const double fa = std::fabs(a);
    const double fb = std::fabs(b);
    return fa >= fb / kSlack && fb * kSlack >= fa;
}

platform::Rect rectFromPoints(double x1, double y1, double x2, double y2)
{
    const double x = std::min(x1, x2);
    const double y = std::min(y1, y2);
    return { x, y, std::max(x1, x2) - x, std::max(y1, y2) - y };
}

QString stringWithNumberFormat(const QString& format, double value)
{
    return platform::formatDouble(format.toLatin1().constData(), value);
}

// Regression curves: sampling the fitted function, mapping each sample to the view and
// joining the samples with the series' line code, with the area flag's drops to the base
// line at both ends.
#include "graph/series/PLRegressionCurve.h"

#include "shared/PLNumberFormat.h"
#include "graph/series/PLPBlock.h"
#include "graph/regression/PLRegressionAnalysis.h"

#include <cmath>
#include <vector>

namespace {

constexpr qint64 kLogScale = 0;

// A curve point can be many thousand grid points away on a damaged axis; this many
// samples are more than any plot can show.
constexpr qint64 kMaxSamples = 100000;

bool isDrawnLine(qint64 line)
{
    return line >= 1 && line <= 12;
}

// Joins the samples of one curve into a path, skipping samples without a view position.
class CurveWriter {
public:
    CurveWriter(
        const PLPBlock& block, platform::BezierPath& path, const platform::Rect& enableRect, double baseLine)
        : block_(block)
        , path_(path)
        , enableRect_(enableRect)
        , baseLine_(baseLine)
        , line_(std::abs(block.fLine()))
        , area_(block.fPlaneAppearance())
    {
    }

    void add(platform::Point p)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        if (!drawn_) {
            if (isDrawnLine(line_)) {
                if (area_) {
                    path_.moveTo(platform::Point(p.x, baseLine_));
                    path_.lineTo(p);
                } else {
                    path_.moveTo(p);
                }
            }
        } else if (isDrawnLine(line_)) {
            block_.createFLineOnPath(path_, last_, p, line_, enableRect_, false);
        }
        drawn_ = true;
        last_ = p;
    }

    void finish()
    {
        if (drawn_ && area_ && isDrawnLine(line_))
            path_.lineTo(platform::Point(last_.x, baseLine_));
    }

private:
    const PLPBlock& block_;
    platform::BezierPath& path_;
    platform::Rect enableRect_;
    double baseLine_;
    qint64 line_;
    bool area_;
    bool drawn_ = false;
    platform::Point last_;
};

double viewY(qint64 scaleY, double y0, double ys, double ydei, double yClogspn, double yexp, double y)
{
    const double t = scaleY == kLogScale ? std::log(y / yexp) - std::log(ydei) : y / yexp - ydei;
    return y0 + ys * (1 - t / yClogspn);
}

} // namespace

double PLRegressionCurve::regressYpAtXp(const PLPBlock& block, double x)
{
    return PLRegressionAnalysis::regressYpAtXp(block.fKindRegress(), block.fRegCoeffArray(), x);
}

std::optional<QVariantList> PLRegressionCurve::doRegressionAnalysis(qint64 kind, const PLPBlock& block)
{
    const QVector<platform::Point>& points = block.fXyDataArray();
    const qsizetype n = std::clamp<qsizetype>(block.fNSample(), 0, points.size());
    std::vector<double> x(n), y(n);
    for (qsizetype i = 0; i < n; ++i) {
        x[i] = points[i].x;
        y[i] = points[i].y;
    }
    PLRegressionAnalysis analysis;
    return analysis.doRegressionAnalysisOfPoints(kind, x, y);
}

void PLRegressionCurve::createRegressLineOnPath(const PLPBlock& block, platform::BezierPath& path,
    qint64 scaleX, qint64 scaleY, double x0, double y0, double xs, double ys, double xdei, double ydei,
    double xClogspn, double yClogspn, double xexp, double yexp, qint64 decade,
    const platform::Rect& enableRect, double xOffset, double baseLine)
{
    const QVector<platform::Point>& points = block.fXyDataArray();
    const qsizetype count = std::min<qsizetype>(std::max<qint64>(block.fNSample(), 0), points.size());
    if (count == 0)
        return;
    double xmin = points[0].x;
    double xmax = points[0].x;
    for (qsizetype i = 1; i < count; ++i) {
        xmin = std::min(xmin, points[i].x);
        xmax = std::max(xmax, points[i].x);
    }
    if (scaleX != kLogScale) {
        const qint64 n = (block.fKindRegress() == 1 && scaleY != kLogScale) ? 20 : 200;
        createRegressLnOnPath(block, path, scaleY, x0, y0, xs, ys, xdei, ydei, xClogspn, yClogspn, xexp, yexp,
            n, xmin, xmax, enableRect, xOffset, baseLine);
        return;
    }
    const qint64 div = decade < 2 ? 100 : decade < 5 ? 50 : decade < 10 ? 20 : 10;
    createRegressLgOnPath(block, path, scaleY, x0, y0, xs, ys, xdei, ydei, xClogspn, yClogspn, xexp, yexp,
        div, xmin, xmax, enableRect, baseLine);
}

void PLRegressionCurve::createRegressLnOnPath(const PLPBlock& block, platform::BezierPath& path,
    qint64 scaleY, double x0, double y0, double xs, double ys, double xdei, double ydei, double xClogspn,
    double yClogspn, double xexp, double yexp, qint64 n, double xPltMin, double xPltMax,
    const platform::Rect& enableRect, double xOffset, double baseLine)
{
    if (n < 1)
        return;
    n = std::min(n, kMaxSamples);
    CurveWriter writer(block, path, enableRect, baseLine);
    for (qint64 i = 0; i <= n; ++i) {
        const double x = xPltMin + static_cast<double>(i) * (xPltMax - xPltMin) / static_cast<double>(n);
        const double y = regressYpAtXp(block, x);
        // A value at or below 0 has no place on a logarithmic Y axis: the curve joins the
        // samples on either side of it, as on a logarithmic X axis.
        if (scaleY == kLogScale && !(y > 0))
            continue;
        const double vx = x0 + xs * (x / xexp - xdei) / xClogspn + xOffset;
        writer.add(platform::Point(vx, viewY(scaleY, y0, ys, ydei, yClogspn, yexp, y)));
    }
    writer.finish();
}

void PLRegressionCurve::createRegressLgOnPath(const PLPBlock& block, platform::BezierPath& path,
    qint64 scaleY, double x0, double y0, double xs, double ys, double xdei, double ydei, double xClogspn,
    double yClogspn, double xexp, double yexp, qint64 div, double xPltMin, double xPltMax,
    const platform::Rect& enableRect, double baseLine)
{
    if (div < 1 || !(xPltMin > 0) || !std::isfinite(xPltMax))
        return;
    qint64 e = abc(xPltMin);
    const auto gridPoint = [&](qint64 j) {
        return std::pow(10.0, static_cast<double>(e))
            * std::pow(10.0, static_cast<double>(j) / static_cast<double>(div));
    };
    qint64 j = div;
    while (j > 0 && gridPoint(j) > xPltMin)
        --j;

    CurveWriter writer(block, path, enableRect, baseLine);
    for (qint64 samples = 0; samples < kMaxSamples; ++samples) {
        const double x = gridPoint(j);
        const double y = regressYpAtXp(block, x);
        if (y > 0) {
            const double vx = x0 + xs * (std::log(x / xexp) - std::log(xdei)) / xClogspn;
            writer.add(platform::Point(vx, viewY(scaleY, y0, ys, ydei, yClogspn, yexp, y)));
        }
        if (x >= xPltMax)
            break;
        if (j >= div) {
            ++e;
            j = 1;
        } else {
            ++j;
        }
    }
    writer.finish();
}

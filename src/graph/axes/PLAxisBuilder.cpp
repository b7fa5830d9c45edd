// Axis origins, the linear and logarithmic X, Y and Y2 axes, tick and frame geometry, and
// the grid. Date and text-label X axes are in PLAxisBuilderSpecialX.cpp.
#include "graph/axes/PLAxisBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

// The position of zero between min and max, 0 when the span is zero or not a number.
double zeroFraction(double min, double max)
{
    const double f = (0.0 - min) / (max - min);
    return std::isfinite(f) ? f : 0.0;
}

} // namespace

PLAxisBuilder::PLAxisBuilder(PLAxisContext& context, PLAxisLabelMaker& labels, ProperStep properStep)
    : c_(context)
    , labels_(labels)
    , properStep_(std::move(properStep))
{
}

void PLAxisBuilder::calcXYOrigin()
{
    const bool crossing = c_.axis == 0;
    // X
    {
        scaleParameters& sp = c_.spX;
        const double min = sp.dei;
        const double max = sp.dea;
        if (sp.isLog()) {
            c_.kXPos = 0;
            c_.xOrigin = c_.x0;
            sp.orgLine = 0.0;
        } else {
            const bool spans = max >= 0.0 && 0.0 >= min;
            const double zero = c_.x0 + c_.xspan * zeroFraction(min, max);
            const double edge = spans ? zero : max < 0.0 ? c_.x0 + c_.xspan : c_.x0;
            if (crossing) {
                c_.kXPos = spans ? (max == 0.0 ? 1 : min == 0.0 ? 0 : 2) : max < 0.0 ? 1 : 0;
                c_.xOrigin = edge;
                sp.orgLine = c_.xOrigin;
            } else {
                c_.kXPos = 0;
                c_.xOrigin = c_.x0;
                sp.orgLine = edge;
            }
        }
    }
    // Y
    {
        scaleParameters& sp = c_.spY;
        const double oY = c_.offsetY();
        const double min = sp.dei;
        const double max = sp.dea;
        if (sp.isLog()) {
            c_.kYPos = 0;
            c_.yOrigin = c_.y0 + c_.yspan;
            sp.orgLine = 0.0;
        } else {
            const bool spans = max >= 0.0 && 0.0 >= min;
            const double z = c_.y0 + oY + (1.0 - zeroFraction(min, max)) * (c_.yspan - oY);
            const double edge = spans ? z : max < 0.0 ? c_.y0 + oY : c_.y0 + c_.yspan;
            if (crossing) {
                c_.kYPos = spans ? (max == 0.0 ? 1 : min == 0.0 ? 0 : 2) : max < 0.0 ? 1 : 0;
                c_.yOrigin = edge;
                sp.orgLine = c_.yOrigin;
            } else {
                c_.kYPos = 0;
                c_.yOrigin = c_.y0 + c_.yspan;
                sp.orgLine = edge;
            }
        }
    }
    // Y2
    {
        scaleParameters& sp = c_.spY2;
        sp.orgLine = 0.0;
        if (c_.isDoubleY && !sp.isLog()) {
            const double oY2 = c_.offsetY2();
            const double min = sp.dei;
            const double max = sp.dea;
            if (max >= 0.0 && 0.0 >= min)
                sp.orgLine = c_.y0 + (1.0 - zeroFraction(min, max)) * (c_.yspan - oY2);
            else if (max < 0.0)
                sp.orgLine = c_.y0;
            else
                sp.orgLine = c_.y0 + c_.yspan - oY2;
        }
    }
}

double PLAxisBuilder::tickLengthX() const
{
    return c_.kYPos == 2 ? kTickCrossing : kTick;
}

double PLAxisBuilder::tickLengthY() const
{
    return c_.kXPos == 2 ? kTickCrossing : kTick;
}

void PLAxisBuilder::xTick(
    platform::BezierPath& path, double p, TickRole role, bool withGrid, QVector<double>& gridArray) const
{
    const double s = tickLengthX();
    if (c_.axis == 0) {
        const double a = c_.kYPos == 0 ? 0.0 : s;
        const double b = c_.kYPos == 1 ? 0.0 : s;
        path.moveTo({ p, c_.yOrigin + a });
        path.lineTo({ p, c_.yOrigin - b });
        return;
    }
    const double bottom = c_.y0 + c_.yspan;
    const double top = c_.y0;
    if (role != TickRole::Interior) {
        path.moveTo({ p, bottom });
        path.lineTo({ p, top });
        return;
    }
    path.moveTo({ p, bottom });
    path.lineTo({ p, bottom - s });
    path.moveTo({ p, top + s });
    path.lineTo({ p, top });
    if (withGrid && (c_.gridPattern == 0 || c_.gridPattern == 1))
        gridArray.append(p);
}

void PLAxisBuilder::yTick(
    platform::BezierPath& path, double q, TickRole role, bool withGrid, QVector<double>& gridArray) const
{
    const double s = tickLengthY();
    if (c_.axis == 0) {
        const double a = c_.kXPos == 0 ? 0.0 : s;
        const double b = c_.kXPos == 1 ? 0.0 : s;
        path.moveTo({ c_.xOrigin - a, q });
        path.lineTo({ c_.xOrigin + b, q });
        return;
    }
    const double left = c_.x0;
    const double right = c_.x0 + c_.xspan;
    switch (role) {
    case TickRole::First:
    case TickRole::ZeroLine:
        path.moveTo({ left, q });
        path.lineTo({ right, q });
        return;
    case TickRole::Last:
        path.moveTo({ left, q });
        path.lineTo({ left + s, q });
        path.moveTo({ left, c_.y0 });
        path.lineTo({ right, c_.y0 });
        return;
    case TickRole::Interior:
        break;
    }
    path.moveTo({ left, q });
    path.lineTo({ left + s, q });
    if (!c_.isDoubleY) {
        path.moveTo({ right - s, q });
        path.lineTo({ right, q });
    }
    if (withGrid && (c_.gridPattern == 0 || c_.gridPattern == 2))
        gridArray.append(q);
}

double PLAxisBuilder::y2LineX() const
{
    const double setBack = c_.setBackY2 ? kSetBackY2 : 0.0;
    if (c_.axis != 0)
        return c_.x0 + c_.xspan;
    return c_.kXPos == 1 ? c_.x0 - setBack : c_.x0 + c_.xspan + setBack;
}

void PLAxisBuilder::y2Tick(platform::BezierPath& path, double q, bool last) const
{
    const double x2 = y2LineX();
    if (c_.axis == 0 && c_.kXPos == 1) {
        path.moveTo({ x2, q });
        path.lineTo({ x2 + kTickY2, q });
    } else if (c_.axis == 0 || !last) {
        path.moveTo({ x2 - kTickY2, q });
        path.lineTo({ x2, q });
    }
}

void PLAxisBuilder::xAxisLine(platform::BezierPath& path) const
{
    if (c_.axis != 0)
        return;
    path.moveTo({ c_.x0, c_.yOrigin });
    path.lineTo({ c_.x0 + c_.xspan, c_.yOrigin });
}

void PLAxisBuilder::yAxisLine(platform::BezierPath& path) const
{
    if (c_.axis != 0)
        return;
    path.moveTo({ c_.xOrigin, c_.y0 + c_.yspan });
    path.lineTo({ c_.xOrigin, c_.y0 + c_.offsetY() });
}

void PLAxisBuilder::y2AxisLine(platform::BezierPath& path) const
{
    if (c_.axis != 0)
        return;
    const double x2 = y2LineX();
    path.moveTo({ x2, c_.y0 + c_.yspan - c_.offsetY2() });
    path.lineTo({ x2, c_.y0 });
}

bool PLAxisBuilder::xLabelLeftOut(double p) const
{
    return c_.kYPos == 2 && std::fabs(p - c_.xOrigin) < kCrossingTolerance;
}

bool PLAxisBuilder::yLabelLeftOut(double q) const
{
    return c_.kXPos == 2 && std::fabs(q - c_.yOrigin) < kCrossingTolerance;
}

void PLAxisBuilder::linearLabel(double xp, double yp, bool normPos, double v, qint64 xy)
{
    switch (c_.scaleOfAxis(xy).numLType) {
    case PLLabelType::kNormal:
    case PLLabelType::kExponent:
        labels_.putNormLabelIntoArrayXp(xp, yp, normPos, v, xy, false);
        break;
    case PLLabelType::kEngineering:
        labels_.put10kLabelIntoArrayXp(xp, yp, normPos, v, xy, false);
        break;
    case PLLabelType::kGrouped:
        labels_.putYenLabelIntoArrayXp(xp, yp, normPos, v, xy);
        break;
    default:
        break;
    }
}

void PLAxisBuilder::createLinOnPath(
    platform::BezierPath& path, bool withGrid, QVector<double>& gridArray, qint64 xy)
{
    const scaleParameters& sp = c_.scaleOfAxis(xy);
    // A decoded record may hold any division count; the builders draw 1 to 100.
    const qint64 n = std::clamp<qint64>(sp.div, 1, kPLMaxDivisions);
    const double step = sp.clogspn / double(n);
    const double m = std::max(std::fabs(sp.dei), std::fabs(sp.dea));
    const bool labelled = sp.numLType != PLLabelType::kNone;
    qint64 start = 0;
    qint64 k = 1;
    if (labelled && properStep_)
        k = std::max<qint64>(properStep_(start, sp.opt, sp.dea, sp.dei, n), 1);
    qint64 next = start;
    const double sY = tickLengthY();
    const double sX = tickLengthX();
    double v = sp.dei - step;
    for (qint64 i = 0; i <= n; ++i) {
        v += step;
        if (m > 0.0 && std::fabs(v) / m < kZeroSnap)
            v = 0.0;
        const TickRole edgeRole = i == 0 ? TickRole::First : i == n ? TickRole::Last : TickRole::Interior;
        const bool candidate
            = sp.opt != PLLabelOption::kEndsAndZero ? i == next : (i == 0 || i == k || i == n);
        if (candidate)
            next += k;
        if (xy == 0) {
            const double p = c_.canvasX(v);
            TickRole role = edgeRole;
            if (role == TickRole::Interior && c_.drawZeroLine
                && std::fabs(p - sp.orgLine) < kCrossingTolerance)
                role = TickRole::ZeroLine;
            xTick(path, p, role, withGrid, gridArray);
            if (candidate && labelled && !xLabelLeftOut(p))
                linearLabel(p, c_.kYPos == 2 ? c_.yOrigin + sX : c_.yOrigin, c_.kYPos != 1, v, xy);
        } else if (xy == 1) {
            const double q = c_.canvasY(v);
            TickRole role = edgeRole;
            if (role == TickRole::Interior && c_.drawZeroLine
                && std::fabs(q - sp.orgLine) < kCrossingTolerance
                && (!c_.isDoubleY || std::fabs(q - c_.spY2.orgLine) < kCrossingTolerance))
                role = TickRole::ZeroLine;
            yTick(path, q, role, withGrid, gridArray);
            if (candidate && labelled && !yLabelLeftOut(q))
                linearLabel(c_.kXPos == 2 ? c_.xOrigin - sY : c_.xOrigin, q, c_.kXPos != 1, v, xy);
        } else {
            const double q = c_.canvasY2(v);
            y2Tick(path, q, i == n);
            if (candidate && labelled)
                linearLabel(y2LineX(), q, c_.kXPos == 1, v, xy);
        }
    }
    axisLine(path, xy);
}

void PLAxisBuilder::axisLine(platform::BezierPath& path, qint64 xy) const
{
    if (xy == 0)
        xAxisLine(path);
    else if (xy == 1)
        yAxisLine(path);
    else
        y2AxisLine(path);
}

void PLAxisBuilder::createLinXOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray)
{
    createLinOnPath(path, withGrid, gridArray, 0);
}

void PLAxisBuilder::createLinYOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray)
{
    createLinOnPath(path, withGrid, gridArray, 1);
}

void PLAxisBuilder::createLinY2OnPath(platform::BezierPath& path)
{
    QVector<double> unused;
    createLinOnPath(path, false, unused, 2);
}

void PLAxisBuilder::createLogOnPath(
    platform::BezierPath& path, bool withGrid, QVector<double>& gridArray, qint64 xy)
{
    const scaleParameters& sp = c_.scaleOfAxis(xy);
    // Only a positive, increasing range has logarithmic ticks.
    if (!(sp.dei > 0.0) || !(sp.dea > sp.dei) || !std::isfinite(sp.dea)) {
        axisLine(path, xy);
        return;
    }
    qint64 d = std::clamp<qint64>(sp.di, 1, 9);
    qint64 e = sp.nei;
    const qint64 decades = sp.nea - sp.nei;
    const qint64 digits = sp.da - sp.di;
    // Nine ticks a decade; beyond the cap every stride-th tick is drawn (and the last).
    const double expected = 9.0 * std::ceil(std::log10(sp.dea / sp.dei) + 1.0) + 1.0;
    const qint64 stride = expected > double(kMaxTicks) ? qint64(std::ceil(expected / double(kMaxTicks))) : 1;
    const double sX = tickLengthX();
    const double sY = tickLengthY();
    for (qint64 i = 0;; ++i) {
        const double x = double(d) * std::pow(10.0, double(e));
        const bool last = x * kLogStepTolerance >= sp.dea || !std::isfinite(x);
        if (i % stride == 0 || last) {
            const TickRole role = i == 0 ? TickRole::First : last ? TickRole::Last : TickRole::Interior;
            if (xy == 0) {
                const double p = c_.canvasX(x);
                xTick(path, p, role, withGrid, gridArray);
                if (!xLabelLeftOut(p))
                    labels_.putLogLabelIntoArrayXp(p, c_.kYPos == 2 ? c_.yOrigin + sX : c_.yOrigin,
                        c_.kYPos != 1, x, d, e, sp.exp, sp.numLType, sp.opt, decades, digits, xy);
            } else if (xy == 1) {
                const double q = c_.canvasY(x);
                yTick(path, q, role, withGrid, gridArray);
                if (!yLabelLeftOut(q))
                    labels_.putLogLabelIntoArrayXp(c_.kXPos == 2 ? c_.xOrigin - sY : c_.xOrigin, q,
                        c_.kXPos != 1, x, d, e, sp.exp, sp.numLType, sp.opt, decades, digits, xy);
            } else {
                const double q = c_.canvasY2(x);
                y2Tick(path, q, last);
                labels_.putLogLabelIntoArrayXp(
                    y2LineX(), q, c_.kXPos == 1, x, d, e, sp.exp, sp.numLType, sp.opt, decades, digits, xy);
            }
        }
        if (last)
            break;
        if (++d == 10) {
            d = 1;
            ++e;
        }
    }
    axisLine(path, xy);
}

void PLAxisBuilder::createLogXOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray)
{
    createLogOnPath(path, withGrid, gridArray, 0);
}

void PLAxisBuilder::createLogYOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray)
{
    createLogOnPath(path, withGrid, gridArray, 1);
}

void PLAxisBuilder::createLogY2OnPath(platform::BezierPath& path)
{
    QVector<double> unused;
    createLogOnPath(path, false, unused, 2);
}

void PLAxisBuilder::createGridOnPath(
    platform::BezierPath& gridPath, const QVector<double>& xArray, const QVector<double>& yArray)
{
    const double left = c_.x0;
    const double right = c_.x0 + c_.xspan;
    const double bottom = c_.y0 + c_.yspan;
    const double top = c_.y0;
    if (c_.axis != 3) {
        for (double x : xArray) {
            gridPath.moveTo({ x, bottom });
            gridPath.lineTo({ x, top });
        }
        for (double y : yArray) {
            gridPath.moveTo({ left, y });
            gridPath.lineTo({ right, y });
        }
        return;
    }
    // Checkerboard from the bottom-left cell, which is filled.
    QVector<double> rows { bottom };
    rows += yArray;
    rows.append(top);
    QVector<double> columns { left };
    columns += xArray;
    columns.append(right);
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        for (qsizetype j = 0; j + 1 < columns.size(); ++j) {
            if ((i + j) % 2 != 0)
                continue;
            gridPath.moveTo({ columns[j], rows[i] });
            gridPath.lineTo({ columns[j], rows[i + 1] });
            gridPath.lineTo({ columns[j + 1], rows[i + 1] });
            gridPath.lineTo({ columns[j + 1], rows[i] });
            gridPath.lineTo({ columns[j], rows[i] });
        }
    }
}

// Gesture arithmetic.
#include "document/editing/PLGestureGeometry.h"

#include <algorithm>
#include <cmath>

qint64 PLGestureGeometry::rotationAngle(
    const platform::Point& pivot, const platform::Point& pointer, qint64 currentAngle)
{
    const double dx = pointer.x - pivot.x;
    const double dy = pointer.y - pivot.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (!(d > 0.0) || !std::isfinite(d))
        return currentAngle;
    // Single precision and this value of pi give the angles users have always seen; the
    // cosine is clamped since rounding may carry it just past 1.
    const float cosine = std::clamp(float(dx / d), -1.0f, 1.0f);
    const qint64 a = std::lround(std::acos(cosine) * 180.0f / 3.14159f);
    const qint64 angle = dy <= 0.0 ? a : 360 - a;
    return angle == 360 ? 0 : angle;
}

bool PLGestureGeometry::moveStarted(const platform::Point& press, const platform::Point& pointer)
{
    return std::fabs(pointer.x - press.x) >= kMoveThreshold
        || std::fabs(pointer.y - press.y) >= kMoveThreshold;
}

platform::Rect PLGestureGeometry::textBoxBand(
    const platform::Point& press, const platform::Point& pointer, double lineHeight)
{
    const double left = std::min(press.x, pointer.x);
    return platform::Rect(left, press.y, std::fabs(pointer.x - press.x), lineHeight);
}

platform::Rect PLGestureGeometry::textBoxRect(
    const platform::Rect& band, const platform::Point& press, double lineHeight)
{
    return platform::Rect(
        band.x(), press.y - 2.0, std::max(band.width(), kMinTextBoxWidth), lineHeight + 2.0);
}

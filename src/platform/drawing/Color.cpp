// Colour construction with components clamped to [0, 1], so decoded or computed values
// never reach QColor out of range.
#include "platform/drawing/Color.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
double unit(double v)
{
    if (!std::isfinite(v))
        return 0.0;
    return std::clamp(v, 0.0, 1.0);
}
} // namespace

Color::Color(Space s, double r, double g, double b, double a)
    : space_(s)
    , r_(unit(r))
    , g_(unit(g))
    , b_(unit(b))
    , a_(std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 1.0)
{
}

Color Color::calibratedRGB(double red, double green, double blue, double alpha)
{
    return { Space::CalibratedRGB, red, green, blue, alpha };
}

Color Color::deviceRGB(double red, double green, double blue, double alpha)
{
    return { Space::DeviceRGB, red, green, blue, alpha };
}

Color Color::calibratedWhite(double white, double alpha)
{
    return { Space::CalibratedWhite, white, white, white, alpha };
}

Color Color::deviceWhite(double white, double alpha)
{
    return { Space::DeviceWhite, white, white, white, alpha };
}

Color Color::fromQColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return calibratedRGB(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

double Color::whiteComponent() const
{
    return isGrey() ? r_ : (r_ + g_ + b_) / 3.0;
}

Color Color::withAlpha(double alpha) const
{
    return { space_, r_, g_, b_, alpha };
}

QColor Color::toQColor() const
{
    return QColor::fromRgbF(
        static_cast<float>(r_), static_cast<float>(g_), static_cast<float>(b_), static_cast<float>(a_));
}

} // namespace platform

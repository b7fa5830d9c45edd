// Bounds of a drawing area.
#include "document/panels/PLDrawAreaLimits.h"

#include <algorithm>
#include <cmath>

std::optional<double> PLDrawAreaLimits::clampedSide(double value, double minimum)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return std::clamp(value, minimum, kMaxSide);
}

std::optional<double> PLDrawAreaLimits::sideOfText(const QString& text, double minimum)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return clampedSide(value, minimum);
}

std::optional<platform::Size> PLDrawAreaLimits::clampedSize(const platform::Size& size)
{
    const auto width = clampedSide(size.width, kMinWidth);
    const auto height = clampedSide(size.height, kMinHeight);
    if (!width || !height)
        return std::nullopt;
    return platform::Size(*width, *height);
}

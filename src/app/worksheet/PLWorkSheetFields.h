// The worksheet's thirteen text fields and the parameter-record keys that mirror them.
#pragma once

#include <QString>

#include <array>

enum class PLWSField {
    Title,
    XLabel,
    YLabel,
    Y2Label,
    XMin,
    XMax,
    XDiv,
    YMin,
    YMax,
    YDiv,
    Y2Min,
    Y2Max,
    Y2Div
};

inline constexpr int kPLWSFieldCount = 13;

// Record key of each field, in the order of PLWSField.
inline const std::array<QString, kPLWSFieldCount> kPLWSFieldKeys { QStringLiteral("sTitle"),
    QStringLiteral("sXLabel"), QStringLiteral("sYLabel"), QStringLiteral("sY2Label"), QStringLiteral("sXMin"),
    QStringLiteral("sXMax"), QStringLiteral("sXDiv"), QStringLiteral("sYMin"), QStringLiteral("sYMax"),
    QStringLiteral("sYDiv"), QStringLiteral("sY2Min"), QStringLiteral("sY2Max"), QStringLiteral("sY2Div") };

// Record keys of the axes' scale types, X, Y, Y2.
inline const std::array<QString, 3> kPLWSScaleTypeKeys { QStringLiteral("sScaleX"), QStringLiteral("sScaleY"),
    QStringLiteral("sScaleY2") };

inline const QString& fieldKey(PLWSField field)
{
    return kPLWSFieldKeys[std::size_t(field)];
}

// The minimum, maximum and division field of an axis (0 X, 1 Y, 2 Y2).
inline PLWSField minFieldOfAxis(int axis)
{
    return PLWSField(int(PLWSField::XMin) + 3 * axis);
}
inline PLWSField maxFieldOfAxis(int axis)
{
    return PLWSField(int(PLWSField::XMax) + 3 * axis);
}
inline PLWSField divFieldOfAxis(int axis)
{
    return PLWSField(int(PLWSField::XDiv) + 3 * axis);
}

// Encoding of the font description kept by the preferences, and the user's default fonts.
#include "shared/PLFontSpec.h"

#include <QCborMap>
#include <QCborValue>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cmath>

namespace {
constexpr double kLargestFontSize = 1000.0;
}

QByteArray PLFontSpec::toData() const
{
    QCborMap map;
    map.insert(QStringLiteral("name"), name);
    map.insert(QStringLiteral("size"), size);
    return QCborValue(map).toCbor();
}

std::optional<PLFontSpec> PLFontSpec::fromData(const QByteArray& data)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(data, &error);
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    const QCborMap map = value.toMap();
    const QCborValue name = map.value(QStringLiteral("name"));
    const QCborValue size = map.value(QStringLiteral("size"));
    if (!name.isString() || !(size.isDouble() || size.isInteger()))
        return std::nullopt;
    PLFontSpec decoded { name.toString(), size.toDouble() };
    if (decoded.name.isEmpty() || !std::isfinite(decoded.size) || decoded.size <= 0.0
        || decoded.size > kLargestFontSize)
        return std::nullopt;
    return decoded;
}

PLFontSpec PLFontSpec::userFont(double size)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return { QStringLiteral("Sans Serif"), size };
    return { QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(), size };
}

PLFontSpec PLFontSpec::userFixedPitchFont(double size)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return { QStringLiteral("Monospace"), size };
    return { QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), size };
}

QFont PLFontSpec::toQFont(double fallbackSize) const
{
    QFont font(name);
    font.setPointSizeF(size > 0.0 ? size : fallbackSize);
    return font;
}

// Conversion of the plot request's scale dictionary between its typed record and the
// QVariantMap in which the worksheet and the notifications carry it.
#include "graph/axes/PLScaleDictionary.h"

#include <cmath>

namespace {

void readInteger(const QVariantMap& map, const QString& key, std::optional<qint64>& out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return;
    // Reals (and texts of reals) are truncated, as an integer read of a number is.
    bool ok = false;
    const bool isReal = it->typeId() == QMetaType::Double || it->typeId() == QMetaType::Float;
    qint64 value = isReal ? 0 : it->toLongLong(&ok);
    if (!ok) {
        const double real = it->toDouble(&ok);
        value = ok && std::isfinite(real) && std::fabs(real) < 9.0e18 ? qint64(real) : 0;
    }
    out = value;
}

void readReal(const QVariantMap& map, const QString& key, std::optional<double>& out)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return;
    bool ok = false;
    const double value = it->toDouble(&ok);
    out = ok ? value : 0.0;
}

template <class T> void write(QVariantMap& map, const QString& key, const std::optional<T>& value)
{
    if (value)
        map.insert(key, QVariant::fromValue(*value));
}

} // namespace

PLScaleDictionary PLScaleDictionary::fromVariantMap(const QVariantMap& map)
{
    PLScaleDictionary d;
    readInteger(map, kScaleXKey, d.scaleX);
    readReal(map, kXMinKey, d.xMin);
    readReal(map, kXMaxKey, d.xMax);
    readInteger(map, kXDivKey, d.xDiv);
    readInteger(map, kScaleYKey, d.scaleY);
    readReal(map, kYMinKey, d.yMin);
    readReal(map, kYMaxKey, d.yMax);
    readInteger(map, kYDivKey, d.yDiv);
    readInteger(map, kScaleY2Key, d.scaleY2);
    readReal(map, kY2MinKey, d.y2Min);
    readReal(map, kY2MaxKey, d.y2Max);
    readInteger(map, kY2DivKey, d.y2Div);
    readInteger(map, kXAxisLabelTypeKey, d.xAxisLabelType);
    readInteger(map, kXStrLabelOptionKey, d.xStrLabelOption);
    readInteger(map, kBarArrangementTypeKey, d.barArrangementType);
    readInteger(map, kNGraphKey, d.nGraph);
    return d;
}

QVariantMap PLScaleDictionary::toVariantMap() const
{
    QVariantMap map;
    write(map, kScaleXKey, scaleX);
    write(map, kXMinKey, xMin);
    write(map, kXMaxKey, xMax);
    write(map, kXDivKey, xDiv);
    write(map, kScaleYKey, scaleY);
    write(map, kYMinKey, yMin);
    write(map, kYMaxKey, yMax);
    write(map, kYDivKey, yDiv);
    write(map, kScaleY2Key, scaleY2);
    write(map, kY2MinKey, y2Min);
    write(map, kY2MaxKey, y2Max);
    write(map, kY2DivKey, y2Div);
    write(map, kXAxisLabelTypeKey, xAxisLabelType);
    write(map, kXStrLabelOptionKey, xStrLabelOption);
    write(map, kBarArrangementTypeKey, barArrangementType);
    write(map, kNGraphKey, nGraph);
    return map;
}

// The values of one plot request as a typed record: axis scale types, ends and division
// counts, the X label settings and the bar arrangement. Whether an entry is present
// carries meaning (an axis without its scale type is left as it is), so every entry is
// optional. The worksheet and the notifications carry it as a QVariantMap.
#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>

struct PLScaleDictionary {
    // The keys of the QVariantMap form.
    static inline const QString kScaleXKey = QStringLiteral("sScaleX");
    static inline const QString kXMinKey = QStringLiteral("sXMin");
    static inline const QString kXMaxKey = QStringLiteral("sXMax");
    static inline const QString kXDivKey = QStringLiteral("sXDiv");
    static inline const QString kScaleYKey = QStringLiteral("sScaleY");
    static inline const QString kYMinKey = QStringLiteral("sYMin");
    static inline const QString kYMaxKey = QStringLiteral("sYMax");
    static inline const QString kYDivKey = QStringLiteral("sYDiv");
    static inline const QString kScaleY2Key = QStringLiteral("sScaleY2");
    static inline const QString kY2MinKey = QStringLiteral("sY2Min");
    static inline const QString kY2MaxKey = QStringLiteral("sY2Max");
    static inline const QString kY2DivKey = QStringLiteral("sY2Div");
    static inline const QString kXAxisLabelTypeKey = QStringLiteral("sXAxisLabelType");
    static inline const QString kXStrLabelOptionKey = QStringLiteral("sXStrLabelOption");
    static inline const QString kBarArrangementTypeKey = QStringLiteral("sBarArrangementType");
    static inline const QString kNGraphKey = QStringLiteral("sNGraph");

    std::optional<qint64> scaleX;
    std::optional<double> xMin;
    std::optional<double> xMax;
    std::optional<qint64> xDiv;
    std::optional<qint64> scaleY;
    std::optional<double> yMin;
    std::optional<double> yMax;
    std::optional<qint64> yDiv;
    // Present only in double-Y mode.
    std::optional<qint64> scaleY2;
    std::optional<double> y2Min;
    std::optional<double> y2Max;
    std::optional<qint64> y2Div;
    std::optional<qint64> xAxisLabelType;
    std::optional<qint64> xStrLabelOption;
    std::optional<qint64> barArrangementType;
    std::optional<qint64> nGraph;

    // Reads the entries that are present. A present entry whose value is not a number
    // (or a text holding one) stays present with the value 0, as a missing number reads.
    static PLScaleDictionary fromVariantMap(const QVariantMap& map);
    // Integers as qint64, reals as double; absent entries are left out.
    QVariantMap toVariantMap() const;

    friend bool operator==(const PLScaleDictionary&, const PLScaleDictionary&) = default;
};

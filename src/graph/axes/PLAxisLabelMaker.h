// The tick labels of a graph's axes as label dictionaries: making the text of every label
// type, placing it beside its tick, measuring all labels after a build and drawing them.
// The dictionaries are the graph's archived form of its labels, so their keys are fixed.
#pragma once

#include "graph/axes/PLAxisContext.h"

#include "platform/drawing/AffineTransform.h"
#include "platform/drawing/AttributedString.h"
#include "platform/drawing/Geometry.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class PLDrawingTextBuffer;

namespace platform {
class DrawingContext;
}

// Keys of a label dictionary.
namespace PLAxisLabelKey {
inline const QString kNumLabelType = QStringLiteral("sNumLabelType");
inline const QString kPositionX = QStringLiteral("sPosition_x");
inline const QString kPositionY = QStringLiteral("sPosition_y");
inline const QString kRLeft90Dx = QStringLiteral("sRLeft90_dx");
inline const QString kRLeft90Dy = QStringLiteral("sRLeft90_dy");
inline const QString kModX = QStringLiteral("sMod_x");
inline const QString kModY = QStringLiteral("sMod_y");
inline const QString kLabelAttString = QStringLiteral("sLabelAttString");
inline const QString kKindAxisOfLabel = QStringLiteral("sKindAxisOfLabel");
inline const QString kIsNormPosOfLabel = QStringLiteral("sIsNormPosOfLabel");
inline const QString kLabelSizeWidth = QStringLiteral("sLabelSize_width");
inline const QString kLabelSizeHeight = QStringLiteral("sLabelSize_height");
inline const QString kLabelXOffset = QStringLiteral("sLabelXOffset");
inline const QString kLabelYOffset = QStringLiteral("sLabelYOffset");
} // namespace PLAxisLabelKey

// Values of "sNumLabelType".
namespace PLAxisLabelKind {
inline constexpr qint64 kOrdinary = 0;
inline constexpr qint64 kPowerOfTenPart = 3;
inline constexpr qint64 kXString = 8;
} // namespace PLAxisLabelKind

class PLAxisLabelMaker {
public:
    // Appends to `labels`; reads the fonts, colour, exponents and X option of `context`
    // as they are when each label is made.
    PLAxisLabelMaker(const PLAxisContext& context, QList<QVariantMap>& labels);

    // --- Label operations (anchor xp, yp; isNormPos: the normal side; xy: 0 X, 1 Y, 2 Y2)
    void putNormLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, double dn, qint64 xy, bool isSub);
    void put10kLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, double dn, qint64 xy, bool isSub);
    void putYenLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, double dn, qint64 xy);
    void putLogLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, double dd, qint64 di, qint64 nei,
        qint64 exp, qint64 numLType, qint64 lblOpt, qint64 decade, qint64 defDaDi, qint64 xy);
    void putExpLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, qint64 en, qint64 xy, bool isSub);
    void putSubLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, qint64 n, qint64 xy);
    void putDateLabelIntoArrayXp(double xp, double yp, qint64 isNormPos, const QString& dStr);
    void putXStringsLabelIntoArrayXp(
        double xp, double yp, qint64 isNormPos, const QString& dStr, bool shifted);
    // The placement shared by numbers, grouped integers and small digits.
    void putParamIntoArrayXp(double xp, double yp, qint64 xy, bool normPos,
        const platform::AttributedString& dAttStr, double strWidth, qint64 sub, double subStrWidth,
        double subAscent, double curAscent, double curDescent);
    // The X axis breaks this x-string into lines (option 1 and a break point inside).
    bool isMultipleLineWithStr(const QString& str) const;

    // Texts of the label types, as the labels show them.
    static QString plainNumberText(double value);
    static QString engineeringNumberText(double value, qint64 exp);
    static QString groupedIntegerText(double value);

    // --- Measuring and drawing -------------------------------------------------------
    // Measures every label in `buffer`, stores the four measurement keys in each and
    // answers the rectangle they cover (the zero rectangle when there is none).
    static platform::Rect rectIncludingAxisLabels(
        QList<QVariantMap>& labels, PLDrawingTextBuffer& buffer, bool turned, qint64 xOpt);
    // Draws every label with its stored measurements, clipped to `clip`. A turned graph
    // passes its transform: the caller has undone it, so the labels stand upright.
    static void drawAxisLabel(platform::DrawingContext& ctx, const QList<QVariantMap>& labels,
        PLDrawingTextBuffer& buffer, const platform::Rect& clip, bool turned,
        const platform::AffineTransform& xform, qint64 xOpt);

private:
    platform::Font smallFont() const;
    platform::AttributedString textIn(const QString& text, const platform::Font& font) const;
    // A dictionary of the keys every label operation writes.
    static QVariantMap labelDictionary(qint64 kind, const platform::AttributedString& text, qint64 xy,
        bool normPos, double px, double py, double dx, double dy, double modX, double modY);
    void putNumberText(double xp, double yp, qint64 isNormPos, const QString& text, qint64 xy, bool isSub);

    const PLAxisContext& context_;
    QList<QVariantMap>& labels_;
};

// The graph's keyed archive, with the fallbacks for keys older documents lack (some of
// them preference values, which the preview fixes), and its document-version conversions.
#include "graph/graph/PLGraphObject.h"

#include "graph/objects/PLDrawAreaProvider.h"
#include "graph/objects/PLObjectBounds.h"
#include "graph/render/PLDrawingTextBuffer.h"
#include "shared/PLPrefKeys.h"

#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <QVariant>

#include <algorithm>
#include <array>

namespace {

const QString kTopPBlockKey = QStringLiteral("sTopPBlock");
const QString kAxisKey = QStringLiteral("sAxis");
const QString kDrawZeroLineKey = QStringLiteral("sDrawZeroLine");
const QString kSetBackY2Key = QStringLiteral("sSetBackY2");
const QString kGridPatternKey = QStringLiteral("sGridPattern");
const QString kBarWidthCoeffKey = QStringLiteral("sBarWidthCoeff");
const QString kIsDoubleYKey = QStringLiteral("sIsDoubleY");
const QString kColorAxisKey = QStringLiteral("sColorAxis");
const QString kGraphFontKey = QStringLiteral("sGraphFont");
const QString kLineWidthKey = QStringLiteral("sLineWidthOfGraph");
const QString kShowPTextAsKey = QStringLiteral("sShowPTextAs");
const QString kPlotBarLabelKey = QStringLiteral("sPlotBarLabel");
const QString kBrokenGridKey = QStringLiteral("sBrokenGrid");
const QString kYearIndependentKey = QStringLiteral("sYearIndependent");
const QString kX0Key = QStringLiteral("sX0");
const QString kY0Key = QStringLiteral("sY0");
const QString kXspanKey = QStringLiteral("sXspan");
const QString kYspanKey = QStringLiteral("sYspan");
const QString kShowRegendDataLabelKey = QStringLiteral("sShowRegendDataLabel");
const QString kShowRegendKey = QStringLiteral("sShowRegend"); // the older bool
const QString kUseOnlyFirstSegDataLabelKey = QStringLiteral("sUseOnlyFirstSegDataLabel");
const QString kBarArrangementKey = QStringLiteral("sBarArrangement");
const QString kYMaxOffsetRateKey = QStringLiteral("sYMaxOffsetRate");
const QString kY2MinOffsetRateKey = QStringLiteral("sY2MinOffsetRate");
const QString kAxisLabelDateFormatKey = QStringLiteral("sAxisLabelDateFormat");
const QString kMultiGraphModeKey = QStringLiteral("sMultiGraphMode");
const QString kSpacingInMultiGraphKey = QStringLiteral("sSpacingInMultiGraph");
const QString kKXPosKey = QStringLiteral("sKXPos");
const QString kKYPosKey = QStringLiteral("sKYPos");
const QString kXOriginKey = QStringLiteral("sXOrigin");
const QString kYOriginKey = QStringLiteral("sYOrigin");
const QString kGraphPathKey = QStringLiteral("sGraphPath");
const QString kGridPathKey = QStringLiteral("sGridPath");
const QString kAxisLabelDicContainerKey = QStringLiteral("sAxisLabelDicContainer");

// The keys of one scale field for the X, Y and Y2 axes (the Y2 suffixes are irregular).
using AxisKeys = std::array<QString, 3>;
const AxisKeys kScaleKeys { QStringLiteral("sScaleX"), QStringLiteral("sScaleY"),
    QStringLiteral("sScaleY2") };
const AxisKeys kNumLTypeKeys { QStringLiteral("sXNumLType"), QStringLiteral("sYNumLType"),
    QStringLiteral("sYNumLType2") };
const AxisKeys kOptKeys { QStringLiteral("sXOpt"), QStringLiteral("sYOpt"), QStringLiteral("sYOpt2") };
const AxisKeys kCurMagKeys { QStringLiteral("sCurMagX"), QStringLiteral("sCurMagY"),
    QStringLiteral("sCurMagY2") };
const AxisKeys kDivKeys { QStringLiteral("sXdiv"), QStringLiteral("sYdiv"), QStringLiteral("sYdiv2") };
const AxisKeys kExpKeys { QStringLiteral("sXexp"), QStringLiteral("sYexp"), QStringLiteral("sYexp2") };
const AxisKeys kNeiKeys { QStringLiteral("sXnei"), QStringLiteral("sYnei"), QStringLiteral("sYnei2") };
const AxisKeys kDiKeys { QStringLiteral("sXdi"), QStringLiteral("sYdi"), QStringLiteral("sYdi2") };
const AxisKeys kDeiKeys { QStringLiteral("sXdei"), QStringLiteral("sYdei"), QStringLiteral("sYdei2") };
const AxisKeys kNeaKeys { QStringLiteral("sXnea"), QStringLiteral("sYnea"), QStringLiteral("sYnea2") };
const AxisKeys kDaKeys { QStringLiteral("sXda"), QStringLiteral("sYda"), QStringLiteral("sYda2") };
const AxisKeys kDeaKeys { QStringLiteral("sXdea"), QStringLiteral("sYdea"), QStringLiteral("sYdea2") };
const AxisKeys kClogspnKeys { QStringLiteral("sXclogspn"), QStringLiteral("sYclogspn"),
    QStringLiteral("sYclogspn2") };
const AxisKeys kOMinKeys { QStringLiteral("sOXMin"), QStringLiteral("sOYMin"), QStringLiteral("sOYMin2") };
const AxisKeys kOMaxKeys { QStringLiteral("sOXMax"), QStringLiteral("sOYMax"), QStringLiteral("sOYMax2") };
const AxisKeys kOrgLineKeys { QStringLiteral("sXOrgLine"), QStringLiteral("sYOrgLine"),
    QStringLiteral("sY2OrgLine") };

// Integer and real fields of the records, in archive order.
using IntField = qint64 scaleParameters::*;
using RealField = double scaleParameters::*;
struct IntEntry {
    const AxisKeys* keys;
    IntField field;
};
struct RealEntry {
    const AxisKeys* keys;
    RealField field;
};
const std::array<IntEntry, 5> kLeadingIntFields { { { &kScaleKeys, &scaleParameters::scale },
    { &kNumLTypeKeys, &scaleParameters::numLType }, { &kOptKeys, &scaleParameters::opt },
    { &kCurMagKeys, &scaleParameters::curMag }, { &kDivKeys, &scaleParameters::div } } };

} // namespace

void PLGraphObject::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    PLRotatableObject::encodeWithCoder(coder);

    PLPBlock::encodeChain(coder, fPBlocks_, kTopPBlockKey);
    coder.encodeInt64(fAxis_, kAxisKey);
    coder.encodeBool(fDrawZeroLine_, kDrawZeroLineKey);
    coder.encodeBool(fSetBackY2_, kSetBackY2Key);
    coder.encodeInt64(fGridPattern_, kGridPatternKey);
    coder.encodeDouble(fBarWidthCoeff_, kBarWidthCoeffKey);
    coder.encodeBool(fIsDoubleY_, kIsDoubleYKey);
    platform::encodeColor(coder, fColorAxis_, kColorAxisKey);
    platform::encodeFont(coder, fGraphFont_, kGraphFontKey);
    coder.encodeDouble(fLineWidth_, kLineWidthKey);
    coder.encodeInt64(fShowPTextAs_, kShowPTextAsKey);
    coder.encodeBool(fPlotBarLabel_, kPlotBarLabelKey);
    coder.encodeBool(fBrokenGrid_, kBrokenGridKey);

    const std::array<const scaleParameters*, 3> records { &fSpX_, &fSpY_, &fSpY2_ };
    const auto encodeInts = [&](const AxisKeys& keys, IntField field) {
        for (size_t a = 0; a < 3; ++a)
            coder.encodeInt64(records[a]->*field, keys[a]);
    };
    const auto encodeReals = [&](const AxisKeys& keys, RealField field) {
        for (size_t a = 0; a < 3; ++a)
            coder.encodeDouble(records[a]->*field, keys[a]);
    };
    for (const IntEntry& entry : kLeadingIntFields)
        encodeInts(*entry.keys, entry.field);
    encodeInts(kExpKeys, &scaleParameters::exp);
    encodeInts(kNeiKeys, &scaleParameters::nei);
    encodeInts(kDiKeys, &scaleParameters::di);
    encodeReals(kDeiKeys, &scaleParameters::dei);
    encodeInts(kNeaKeys, &scaleParameters::nea);
    encodeInts(kDaKeys, &scaleParameters::da);
    encodeReals(kDeaKeys, &scaleParameters::dea);
    encodeReals(kClogspnKeys, &scaleParameters::clogspn);
    encodeReals(kOMinKeys, &scaleParameters::oMin);
    encodeReals(kOMaxKeys, &scaleParameters::oMax);
    encodeReals(kOrgLineKeys, &scaleParameters::orgLine);

    coder.encodeBool(fYearIndependent_, kYearIndependentKey);
    coder.encodeDouble(fX0_, kX0Key);
    coder.encodeDouble(fY0_, kY0Key);
    coder.encodeDouble(fXspan_, kXspanKey);
    coder.encodeDouble(fYspan_, kYspanKey);
    coder.encodeInt64(fShowRegendDataLabel_, kShowRegendDataLabelKey);
    coder.encodeBool(fUseOnlyFirstSegDataLabel_, kUseOnlyFirstSegDataLabelKey);
    coder.encodeInt64(fBarArrangement_, kBarArrangementKey);
    coder.encodeInt64(fYMaxOffsetRate_, kYMaxOffsetRateKey);
    coder.encodeInt64(fY2MinOffsetRate_, kY2MinOffsetRateKey);
    coder.encodeInt64(fAxisLabelDateFormat_, kAxisLabelDateFormatKey);
    coder.encodeInt64(fMultiGraphMode_, kMultiGraphModeKey);
    coder.encodeInt64(fSpacingInMultiGraph_, kSpacingInMultiGraphKey);
    coder.encodeInt64(fKXPos_, kKXPosKey);
    coder.encodeInt64(fKYPos_, kKYPosKey);
    coder.encodeDouble(fXOrigin_, kXOriginKey);
    coder.encodeDouble(fYOrigin_, kYOriginKey);
    platform::encodeBezierPath(coder, fGraphPath_, kGraphPathKey);
    platform::encodeBezierPath(coder, fGridPath_, kGridPathKey);
    coder.encodeArray(QVariantList(fAxisLabelDicContainer_.cbegin(), fAxisLabelDicContainer_.cend()),
        kAxisLabelDicContainerKey);
}

PLGraphObject::PLGraphObject(platform::KeyedUnarchiver& coder, const PLGraphDefaults& defaults)
    : PLRotatableObject(coder)
{
    fPBlocks_ = PLPBlock::decodeChain(coder, kTopPBlockKey);
    fAxis_ = coder.decodeInt64ForKey(kAxisKey);
    fDrawZeroLine_
        = coder.containsValueForKey(kDrawZeroLineKey) ? coder.decodeBoolForKey(kDrawZeroLineKey) : true;
    if (coder.containsValueForKey(kSetBackY2Key)) {
        fSetBackY2_ = coder.decodeBoolForKey(kSetBackY2Key);
        fGridPattern_ = coder.decodeInt64ForKey(kGridPatternKey);
        fBarWidthCoeff_ = coder.decodeDoubleForKey(kBarWidthCoeffKey);
    } else {
        fSetBackY2_ = true;
        fGridPattern_ = 0;
        fBarWidthCoeff_ = kBarWidthCoeff;
    }
    fIsDoubleY_ = coder.decodeBoolForKey(kIsDoubleYKey);
    fColorAxis_ = platform::decodeColorForKey(coder, kColorAxisKey);
    fGraphFont_ = platform::decodeFontForKey(coder, kGraphFontKey);
    fLineWidth_ = coder.decodeDoubleForKey(kLineWidthKey);
    fShowPTextAs_ = coder.containsValueForKey(kShowPTextAsKey) ? coder.decodeInt64ForKey(kShowPTextAsKey) : 1;
    if (coder.containsValueForKey(kPlotBarLabelKey)) {
        fPlotBarLabel_ = coder.decodeBoolForKey(kPlotBarLabelKey);
        fBrokenGrid_ = coder.decodeBoolForKey(kBrokenGridKey);
    } else {
        fPlotBarLabel_ = false;
        fBrokenGrid_ = false;
    }

    std::array<scaleParameters*, 3> records { &fSpX_, &fSpY_, &fSpY2_ };
    const auto decodeInts = [&](const AxisKeys& keys, IntField field) {
        for (size_t a = 0; a < 3; ++a)
            records[a]->*field = coder.decodeInt64ForKey(keys[a]);
    };
    const auto decodeReals = [&](const AxisKeys& keys, RealField field) {
        for (size_t a = 0; a < 3; ++a)
            records[a]->*field = coder.decodeDoubleForKey(keys[a]);
    };
    for (const IntEntry& entry : kLeadingIntFields)
        decodeInts(*entry.keys, entry.field);
    decodeInts(kExpKeys, &scaleParameters::exp);
    decodeInts(kNeiKeys, &scaleParameters::nei);
    decodeInts(kDiKeys, &scaleParameters::di);
    decodeReals(kDeiKeys, &scaleParameters::dei);
    decodeInts(kNeaKeys, &scaleParameters::nea);
    decodeInts(kDaKeys, &scaleParameters::da);
    decodeReals(kDeaKeys, &scaleParameters::dea);
    decodeReals(kClogspnKeys, &scaleParameters::clogspn);
    decodeReals(kOMinKeys, &scaleParameters::oMin);
    decodeReals(kOMaxKeys, &scaleParameters::oMax);
    decodeReals(kOrgLineKeys, &scaleParameters::orgLine);
    // The division count drives the tick and label walks: keep a damaged one in range.
    for (scaleParameters* sp : records)
        sp->div = std::clamp<qint64>(sp->div, 0, kPLMaxDivisions);

    fYearIndependent_ = coder.decodeBoolForKey(kYearIndependentKey);
    // The plot rectangle places the children and the repaint: within the frame's bounds.
    fX0_ = PLBoundedCanvasCoordinate(coder.decodeDoubleForKey(kX0Key));
    fY0_ = PLBoundedCanvasCoordinate(coder.decodeDoubleForKey(kY0Key));
    fXspan_ = PLBoundedCanvasCoordinate(coder.decodeDoubleForKey(kXspanKey));
    fYspan_ = PLBoundedCanvasCoordinate(coder.decodeDoubleForKey(kYspanKey));
    if (coder.containsValueForKey(kShowRegendDataLabelKey)) {
        fShowRegendDataLabel_ = coder.decodeInt64ForKey(kShowRegendDataLabelKey);
        fUseOnlyFirstSegDataLabel_ = coder.decodeBoolForKey(kUseOnlyFirstSegDataLabelKey);
        fMultiGraphMode_ = coder.decodeInt64ForKey(kMultiGraphModeKey);
        fSpacingInMultiGraph_ = coder.decodeInt64ForKey(kSpacingInMultiGraphKey);
    } else {
        fShowRegendDataLabel_ = coder.decodeBoolForKey(kShowRegendKey) ? PLRegendMode::kLegend
                                                                       : PLRegendMode::kCurveLabelsAtCurves;
        fUseOnlyFirstSegDataLabel_ = defaults.prefsBoolForKey(PLUseOnlyFirstSegmentDataLabelKey);
        fMultiGraphMode_ = PLMultiGraphMode::kOff;
        fSpacingInMultiGraph_ = kDefaultSpacingInMultiGraph;
    }
    if (coder.containsValueForKey(kBarArrangementKey)) {
        fBarArrangement_ = coder.decodeInt64ForKey(kBarArrangementKey);
        fYMaxOffsetRate_ = coder.decodeInt64ForKey(kYMaxOffsetRateKey);
        fY2MinOffsetRate_ = coder.decodeInt64ForKey(kY2MinOffsetRateKey);
    } else {
        fBarArrangement_ = 0;
        fYMaxOffsetRate_ = 0;
        fY2MinOffsetRate_ = 0;
    }
    fAxisLabelDateFormat_ = coder.containsValueForKey(kAxisLabelDateFormatKey)
        ? coder.decodeInt64ForKey(kAxisLabelDateFormatKey)
        : defaults.prefsIntForKey(PLAxisLabelDateFormatKey);
    fKXPos_ = coder.decodeInt64ForKey(kKXPosKey);
    fKYPos_ = coder.decodeInt64ForKey(kKYPosKey);
    fXOrigin_ = coder.decodeDoubleForKey(kXOriginKey);
    fYOrigin_ = coder.decodeDoubleForKey(kYOriginKey);
    fGraphPath_ = platform::decodeBezierPathForKey(coder, kGraphPathKey);
    fGridPath_ = platform::decodeBezierPathForKey(coder, kGridPathKey);
    // Entries that are not dictionaries are damage and are left out.
    for (const QVariant& entry : coder.decodeArrayForKey(kAxisLabelDicContainerKey))
        if (entry.metaType() == QMetaType::fromType<QVariantMap>())
            fAxisLabelDicContainer_.append(entry.toMap());

    fTextBuff_ = std::make_unique<PLDrawingTextBuffer>();
    // The pivot is the plot rectangle's corner, known only now.
    changeAngle(fAngleByDeg());
}

platform::KeyedUnarchiver::Decoder PLGraphObject::decoder(const PLGraphDefaults& defaults)
{
    return [&defaults](platform::KeyedUnarchiver& coder) -> platform::CodablePtr {
        return std::make_shared<PLGraphObject>(coder, defaults);
    };
}

void PLGraphObject::registerDecoder(const PLGraphDefaults& defaults)
{
    platform::KeyedUnarchiver::registerDecoder(kClassName, decoder(defaults));
}

void PLGraphObject::convertObjectsToV1_3ones(const PLDrawAreaProvider& doc)
{
    // Unflipped coordinates become flipped: the frame is mirrored in the drawing area and
    // the plot rectangle keeps its place inside the frame.
    const platform::Rect old = fObjectRect();
    const double height = doc.drawArea().height;
    const double newY = height - (old.y() + old.height());
    setFObjectRect(platform::Rect(old.x(), newY, old.width(), old.height()));
    fY0_ = newY + old.height() - (fY0_ - old.y() + fYspan_);
}

void PLGraphObject::convertObjectsToV1_4ones(const PLDrawAreaProvider&) { }

void PLGraphObject::convertObjectsToV1_7ones(const PLDrawAreaProvider&)
{
    for (const auto& block : fPBlocks_)
        block->convertPBlockToV1_7one();
}

void PLGraphObject::convertObjectsToV1_8ones(const PLDrawAreaProvider&)
{
    fBarWidthCoeff_ = PLLabelType::isXStrings(fSpX_.numLType) ? kBarWidthCoeffOfXStrings : kBarWidthCoeff;
}

// Auto-scale, the scale-type switches, the range and axis-label headers of the sources
// and the stacked-bar feedback: everything that fills the worksheet's scale fields.
#include "app/worksheet/PLWorkSheetController.h"

#include "platform/runtime/NumberText.h"
#include "shared/PLAlerts.h"
#include "language/datasource/PLDataSource.h"
#include "shared/PLNumberFormat.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"
#include "graph/axes/PLScalePart.h"
#include "app/worksheet/PLWorkSheetView.h"
#include "platform/runtime/Progress.h"

#include <cmath>

namespace {

const std::array<QString, 3> kRangeTypeKeys { QStringLiteral("sRangeScaleXType"),
    QStringLiteral("sRangeScaleYType"), QStringLiteral("sRangeScaleY2Type") };
const std::array<QString, 3> kRangeMinKeys { QStringLiteral("sRangeScaleXMin"),
    QStringLiteral("sRangeScaleYMin"), QStringLiteral("sRangeScaleY2Min") };
const std::array<QString, 3> kRangeMaxKeys { QStringLiteral("sRangeScaleXMax"),
    QStringLiteral("sRangeScaleYMax"), QStringLiteral("sRangeScaleY2Max") };
const std::array<QString, 3> kRangeDivKeys { QStringLiteral("sRangeScaleXDiv"),
    QStringLiteral("sRangeScaleYDiv"), QStringLiteral("sRangeScaleY2Div") };

// The -25 retry makes the axis linear, after which the scaling cannot answer -25 again;
// the bound only guards against a scaling operation that would.
constexpr int kMaxScalingTries = 3;

QString dateText(qint64 year, qint64 month, qint64 day)
{
    return QStringLiteral("%1/%2/%3").arg(year).arg(month).arg(day);
}

} // namespace

QString PLWorkSheetController::scaleValueText(double value)
{
    return convertNumToExactStr(value);
}

bool PLWorkSheetController::canSetXRangeFree() const
{
    const qint64 t = PLSourceSurvey::dataTypeConsideringAllDataSourceHst(sources()).type;
    return t != 3 && t != 4 && t != 5;
}

bool PLWorkSheetController::detectWrongValuesAboutScaleX() const
{
    if (!fTargetDocument_)
        return true;
    for (const PLWSField f : { PLWSField::XMin, PLWSField::XMax }) {
        const QString text = fTargetDocument_->paramRecStrKey(fieldKey(f));
        double value = 0.0;
        platform::Range range;
        if (text.isEmpty() || PLDataSource::numWithString(text, value, range) != 0)
            return true;
    }
    return false;
}

bool PLWorkSheetController::autoScaleRetryDecisionErrCode(qint16 code, bool& prevDecision, int axis)
{
    if (code == 0)
        return true;
    if (code != PLScalePart::kLogRangeNotPositive) {
        // An overflowing bound would otherwise leave the Plot button off without a word.
        showErrOnAutoScale(code);
        return false;
    }
    if (!prevDecision && showErrOnAutoScale(code) != 1)
        return false;
    setScaleType(axis, 1);
    state_.setDivisionFieldEnabled(axis, true);
    markEdited();
    prevDecision = true;
    return true;
}

bool PLWorkSheetController::scaleAxis(
    int axis, const PLDataExtremes& e, bool stackedBars, bool& asked, qint16& lastCode)
{
    PloriaDoc* doc = fTargetDocument_;
    const double dataMin = axis == 0 ? e.xMin : axis == 1 ? e.yMin : e.y2Min;
    const double dataMax = axis == 0 ? e.xMax : axis == 1 ? e.yMax : e.y2Max;
    for (int tries = 0; tries < kMaxScalingTries; ++tries) {
        const qint64 type = doc->paramRecIntKey(kPLWSScaleTypeKeys[std::size_t(axis)]) == 0 ? 0 : 1;
        double min = dataMin;
        double max = dataMax;
        qint64 div = 0;
        if (stackedBars && type != 0) {
            double pMin = 0.0;
            double pMax = 0.0;
            PLSourceSurvey::calcPiledBarYMin(sources(), pMin, pMax, axis == 1 ? 0 : 1);
            min = std::min(min, pMin);
            max = std::max(max, pMax);
        }
        const qint16 code = PLScalePart::autoScaleAxisMin(min, max, div, type, axis == 0);
        lastCode = code;
        if (!autoScaleRetryDecisionErrCode(code, asked, axis))
            return false;
        if (code == PLScalePart::kLogRangeNotPositive)
            continue;
        setField(minFieldOfAxis(axis), scaleValueText(min));
        setField(maxFieldOfAxis(axis), scaleValueText(max));
        if (type != 0)
            setField(divFieldOfAxis(axis), QString::number(div));
        return true;
    }
    return false;
}

void PLWorkSheetController::doAutoScale(PLWSSender sender)
{
    PloriaDoc* doc = fTargetDocument_;
    if (!doc)
        return;
    const PLDocSourceArray all = sources();
    auto finish = [this](bool plotOn) {
        state_.setPlotEnabled(plotOn);
        const PLWorkSheetFacts f = facts();
        state_.keepAttCtrlEnable(f);
        state_.scaleClearCtrlEnable(f);
        applyControls();
    };
    for (const auto& s : all) {
        if (s && (s->fSyntaxStatus() == 2 || s->fSyntaxStatus() == 3)) {
            if (showAlertOnAutoScale() != 1) {
                finish(false);
                return;
            }
            break;
        }
    }
    bool asked = sender == PLWSSender::Controller;
    const PLXAxisFacts x = PLSourceSurvey::dataTypeConsideringAllDataSourceHst(all);
    const bool stackedPref
        = gPrefs && gPrefs->prefsIntForKey(QString(PLDefaultBarArrgtInXStringsGraphKey)) == 1;
    const PLDataExtremes e = PLSourceSurvey::calcTatalXMin(all);
    if (!e.defined) {
        // Nothing takes part, so there is nothing to scale from (an import may get here).
        state_.refreshAfterSourceChange(facts());
        applyControls();
        return;
    }
    platform::ProgressScope scope(view_->progressMonitor());
    qint16 lastCode = 0;
    const bool button = sender == PLWSSender::AutoScaleButton;
    auto empty = [doc](PLWSField f) { return doc->paramRecStrKey(fieldKey(f)).isEmpty(); };
    auto linear = [doc](int axis) { return doc->paramRecIntKey(kPLWSScaleTypeKeys[std::size_t(axis)]) != 0; };

    if (x.type == 3 || x.type == 4 || x.type == 5) {
        setScaleType(0, 1);
        if (x.type == 3) {
            setField(PLWSField::XMin, x.startStr);
            setField(PLWSField::XMax, x.endStr);
            setField(PLWSField::XDiv, QString::number(x.xDiv));
        } else if (x.type == 4) {
            setField(PLWSField::XMin, scaleValueText(x.hstXMin));
            setField(PLWSField::XMax, scaleValueText(x.hstXMax));
            setField(PLWSField::XDiv, QString::number(x.xDiv));
        } else {
            qint64 type = 0, sy = 0, sm = 0, sd = 0, ey = 0, em = 0, ed = 0, div = 0;
            PLScalePart::judgeDateLabelDistributeType(type, sy, sm, sd, ey, em, ed, div, e.xMin, e.xMax);
            setField(PLWSField::XMin, dateText(sy, sm, sd));
            setField(PLWSField::XMax, dateText(ey, em, ed));
            setField(PLWSField::XDiv, QString::number(div));
        }
    } else if (button || detectWrongValuesAboutScaleX() || (linear(0) && empty(PLWSField::XDiv))) {
        if (!scaleAxis(0, e, false, asked, lastCode)) {
            finish(false);
            return;
        }
    }
    const bool stackedMode = stackedPref && x.type == 3;
    for (int axis = 1; axis <= 2; ++axis) {
        if (axis == 2 && !e.anyOnY2)
            break;
        const bool redo = button || empty(minFieldOfAxis(axis)) || empty(maxFieldOfAxis(axis))
            || (linear(axis) && empty(divFieldOfAxis(axis)));
        if (redo && !scaleAxis(axis, e, stackedMode, asked, lastCode)) {
            finish(false);
            return;
        }
        if (platform::progressCancelled())
            break;
    }
    markEdited();
    finish(lastCode == 0);
}

void PLWorkSheetController::setKindOfScale(int axis, qint64 column)
{
    if (!fTargetDocument_ || axis < 0 || axis > 2)
        return;
    const qint64 c = column == 0 ? 0 : 1;
    setField(minFieldOfAxis(axis), QString());
    setField(maxFieldOfAxis(axis), QString());
    setField(divFieldOfAxis(axis), QString());
    state_.setDivisionFieldEnabled(axis, c == 1 && (axis != 2 || checkDoubleYPart2()));
    setScaleType(axis, c);
    markEdited();
    state_.setPlotEnabled(false);
    const PLWorkSheetFacts f = facts();
    state_.keepAttCtrlEnable(f);
    state_.scaleClearCtrlEnable(f);
    applyControls();
}

void PLWorkSheetController::setRangeValueFromRangeDictionary()
{
    if (!fTargetDocument_)
        return;
    const PLDocSourceArray all = sources();
    bool anySet = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == 0 && !canSetXRangeFree())
            continue;
        const PLDataSource* found = nullptr;
        bool several = false;
        for (const auto& s : all) {
            if (!s || s->fSyntaxStatus() != 1
                || !s->fRangeDictionary().contains(kRangeTypeKeys[std::size_t(axis)]))
                continue;
            if (found) {
                several = true;
                break;
            }
            found = s.get();
        }
        if (!found || several)
            continue;
        const QVariantMap& range = found->fRangeDictionary();
        const qint64 t = range.value(kRangeTypeKeys[std::size_t(axis)]).toLongLong() == 0 ? 0 : 1;
        setScaleType(axis, t);
        if (range.contains(kRangeMinKeys[std::size_t(axis)])) {
            setField(minFieldOfAxis(axis),
                scaleValueText(range.value(kRangeMinKeys[std::size_t(axis)]).toDouble()));
            setField(maxFieldOfAxis(axis),
                scaleValueText(range.value(kRangeMaxKeys[std::size_t(axis)]).toDouble()));
            if (t == 1) {
                setField(divFieldOfAxis(axis),
                    QString::number(range.value(kRangeDivKeys[std::size_t(axis)]).toLongLong()));
                state_.setDivisionFieldEnabled(axis, axis != 2 || checkDoubleYPart2());
            } else {
                setField(divFieldOfAxis(axis), QString());
                state_.setDivisionFieldEnabled(axis, false);
            }
        } else {
            // The record follows the fields, so no hidden old values can enable Plot.
            setField(minFieldOfAxis(axis), QString());
            setField(maxFieldOfAxis(axis), QString());
            setField(divFieldOfAxis(axis), QString());
            if (t == 0)
                state_.setDivisionFieldEnabled(axis, false);
        }
        anySet = true;
    }
    if (anySet) {
        markEdited();
        applyControls();
    }
}

void PLWorkSheetController::setAxisLabelFromAxisLabelDictionaryIndex(int slot)
{
    const PLDataSource* s = sourceAt(slot);
    if (!s)
        return;
    static const std::array<std::pair<QString, PLWSField>, 4> labels { {
        { QStringLiteral("sAxisLableTitle"), PLWSField::Title },
        { QStringLiteral("sAxisLableX"), PLWSField::XLabel },
        { QStringLiteral("sAxisLableY"), PLWSField::YLabel },
        { QStringLiteral("sAxisLableY2"), PLWSField::Y2Label },
    } };
    bool any = false;
    for (const auto& [key, field] : labels) {
        const auto it = s->fAxisLabelDictionary().constFind(key);
        if (it == s->fAxisLabelDictionary().constEnd())
            continue;
        setField(field, it->toString());
        any = true;
    }
    if (any)
        markEdited();
}

void PLWorkSheetController::scaleChangedOnGraphAttribute(const QVariantMap& userInfo)
{
    if (!fTargetDocument_)
        return;
    for (int f = int(PLWSField::XMin); f <= int(PLWSField::Y2Div); ++f) {
        const PLWSField field = PLWSField(f);
        const auto it = userInfo.constFind(fieldKey(field));
        if (it == userInfo.constEnd())
            continue;
        QString text;
        if (it->typeId() == QMetaType::QString)
            text = it->toString();
        else if (field == PLWSField::XDiv || field == PLWSField::YDiv || field == PLWSField::Y2Div)
            text = QString::number(it->toLongLong());
        else
            text = scaleValueText(it->toDouble());
        setField(field, text);
    }
}

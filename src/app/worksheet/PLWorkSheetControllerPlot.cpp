// The plot request: scale checks, the logarithmic-range test, renew or new, the
// multiple-graph refusals, the scale dictionary and its hand-over to the canvas.
#include "app/worksheet/PLWorkSheetController.h"

#include "platform/runtime/NotificationCenter.h"
#include "shared/PLAlerts.h"
#include "shared/PLCoreDataSta.h"
#include "language/datasource/PLDataSource.h"
#include "document/building/PLGraphBuilder.h"
#include "graph/graph/PLGraphObject.h"
#include "app/worksheet/PLPlotCanvas.h"
#include "app/worksheet/PLPlotDecision.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"
#include "app/worksheet/PLScaleCheck.h"
#include "app/worksheet/PLWorkSheetView.h"
#include "platform/runtime/Progress.h"

namespace {

int prefInt(QLatin1StringView key, int fallback)
{
    return gPrefs ? gPrefs->prefsIntForKey(QString(key)) : fallback;
}

// Visible objects that belong to no graph and are not graphs: what the user drew.
bool showsFreeDrawings(const PloriaDoc& doc)
{
    for (const auto& o : doc.fObjectArray()) {
        if (o && o->fSelectState() != -1 && o->fSign() != 0 && o->fMotherObjectId() == -1)
            return true;
    }
    return false;
}

} // namespace

bool PLWorkSheetController::checkDoubleYPart2() const
{
    return PLSourceSurvey::checkDoubleYPart2(sources());
}

qint64 PLWorkSheetController::dataTypeConsideringAllDataSource() const
{
    return PLSourceSurvey::dataTypeConsideringAllDataSource(sources());
}

PLGraphObject* PLWorkSheetController::renewableGraphObject()
{
    PLPlotCanvas* canvas = canvasOf_ && fTargetDocument_ ? canvasOf_(fTargetDocument_) : nullptr;
    if (!canvas)
        return nullptr;
    const QVariantMap info = PLSourceSurvey::identificationDictionary(sources());
    return info.isEmpty() ? nullptr : canvas->searchGraphObjectWithFileInfo(info);
}

int PLWorkSheetController::checkZeroMinusValue()
{
    if (!fTargetDocument_)
        return 0;
    const bool doubleY = checkDoubleYPart2();
    const bool xLog = fTargetDocument_->paramRecIntKey(kPLWSScaleTypeKeys[0]) == 0;
    const bool yLog = fTargetDocument_->paramRecIntKey(kPLWSScaleTypeKeys[1]) == 0;
    const bool y2Log = doubleY && fTargetDocument_->paramRecIntKey(kPLWSScaleTypeKeys[2]) == 0;
    if (!xLog && !yLog && !y2Log)
        return 0;
    const PLDataExtremes e = PLSourceSurvey::calcTatalXMin(sources());
    const bool refused
        = e.defined && ((xLog && e.xMin <= 0.0) || (yLog && e.yMin <= 0.0) || (y2Log && e.y2Min <= 0.0));
    if (!refused)
        return 0;
    showErrOnRePlot(-25);
    return -25;
}

void PLWorkSheetController::clearY2Fields()
{
    PloriaDoc* doc = fTargetDocument_;
    if (!doc)
        return;
    // Not an edit of the user's: the document is not marked edited.
    for (const PLWSField f : { PLWSField::Y2Label, PLWSField::Y2Min, PLWSField::Y2Max }) {
        if (!doc->paramRecStrKey(fieldKey(f)).isEmpty())
            setField(f, QString());
    }
    if (doc->paramRecIntKey(kPLWSScaleTypeKeys[2]) != 0
        && !doc->paramRecStrKey(fieldKey(PLWSField::Y2Div)).isEmpty())
        setField(PLWSField::Y2Div, QString());
}

void PLWorkSheetController::doScaleClear()
{
    if (!fTargetDocument_)
        return;
    for (int f = int(PLWSField::XMin); f <= int(PLWSField::Y2Div); ++f)
        setField(PLWSField(f), QString());
    markEdited();
    state_.setPlotEnabled(false);
    const PLWorkSheetFacts f = facts();
    state_.keepAttCtrlEnable(f);
    state_.scaleClearCtrlEnable(f);
    applyControls();
}

void PLWorkSheetController::doPlot()
{
    PloriaDoc* doc = fTargetDocument_;
    if (!doc)
        return;
    const PLDocSourceArray all = sources();
    const bool doubleY = PLSourceSurvey::checkDoubleYPart2(all);

    // 1. Scale checks.
    const PLScaleCheckResult checked
        = PLScaleCheck::checkAllScale([doc](const QString& key) { return doc->paramRecStrKey(key); },
            [doc](const QString& key) { return doc->paramRecIntKey(key); }, doubleY,
            PLSourceSurvey::dataTypeConsideringAllDataSource(all));
    if (checked.code != 0) {
        if (checked.field)
            view_->selectFieldText(*checked.field);
        showErrOnCheckScale(checked.code);
        return;
    }
    // 2. Logarithmic axes over data at or below zero.
    if (checkZeroMinusValue() != 0)
        return;

    // 3. Renew or new.
    PLPlotCanvas* canvas = canvasOf_ ? canvasOf_(doc) : nullptr;
    PLGraphObject* selected = canvas ? canvas->searchSelectedGraphObject() : nullptr;
    PLGraphObject* matching = renewableGraphObject();
    PLPlotSituation situation;
    situation.selectedGraph = selected != nullptr;
    situation.matchingGraph = matching != nullptr;
    situation.selectedIsMatching = selected && selected == matching;
    situation.showsObjects = doc->countRealObjects() > 0;
    situation.showsFreeDrawings = showsFreeDrawings(*doc);
    situation.keepAttributes = state_.controls().keepChecked;
    const PLPlotAction action = decidePlot(situation);
    if (action == PLPlotAction::AskThenNew && showAlertOnRePlot01() != 1)
        return;
    const bool renew = action == PLPlotAction::Renew;

    // 4. Multiple graphs.
    const qint64 graphSize = doc->paramRecIntKey(PloriaDoc::kGraphSizeKey);
    qint64 nGraph = 1;
    if (graphSize == 4) {
        const qint64 t = checked.xDataType;
        if (t == 2 || t == 3 || t == 4) {
            showAlertOnRePlot04(1);
            return;
        }
        nGraph = PLSourceSurvey::countOfMultipleGraphsFromSourceObjects(all, prefInt(PLMultiGraphTypeKey, 1));
        if ((renew && !(matching->fMultiGraphMode() > 0)) || (!renew && nGraph <= 1)) {
            showAlertOnRePlot04(2);
            return;
        }
    }

    // 5. The scale dictionary.
    PLScaleDictionary dic = checked.scales;
    if (!doubleY) {
        dic.scaleY2.reset();
        dic.y2Min.reset();
        dic.y2Max.reset();
        dic.y2Div.reset();
        clearY2Fields();
    }
    const qint64 labelType = PLSourceSurvey::initialXAxisLabelTypeFromDataType(checked.xDataType);
    dic.xAxisLabelType = labelType;
    dic.xStrLabelOption = PLSourceSurvey::xStrLabelOptionConsideringAllDataSource(all);
    const bool linearBars = dic.scaleY.value_or(1) != 0 || (doubleY && dic.scaleY2.value_or(1) != 0);
    dic.barArrangementType
        = prefInt(PLDefaultBarArrgtInXStringsGraphKey, 0) == 1 && labelType == 8 && linearBars ? 1 : 0;
    dic.nGraph = nGraph;

    // 6. Hand-over, under the progress monitor: a cancelled build leaves the canvas as it was.
    {
        platform::ProgressScope scope(view_->progressMonitor());
        QVariantMap map = dic.toVariantMap();
        if (renew && canvas)
            canvas->renewObject(matching, map);
        else
            platform::NotificationCenter::defaultCenter().postNotification(
                PLPlotExecutionNotification, doc, map);
        if (platform::progressCancelled())
            return;
    }

    // 7. History, 8. the document's window in front, 9. the keep-attributes box.
    const PLDataSource* e = all[std::size_t(PloriaDoc::kExpressionSlot)].get();
    if (e && e->fSyntaxStatus() == 1 && gCoreData)
        gCoreData->saveTempExpression(e->fDataBlockStrWithoutTerm());
    if (canvas)
        canvas->bringWindowToFront();
    keepAttCtrlEnable();
}

// The worksheet spine: binding to the main document, the record load and store, the
// editor and field delegates, marks, names and the enabling rules.
#include "app/worksheet/PLWorkSheetController.h"

#include "app/worksheet/PLDateSample.h"

#include "app/worksheet/PLPlotCanvas.h"
#include "app/worksheet/PLWorkSheetView.h"
#include "graph/graph/PLGraphObject.h"
#include "language/datasource/PLDataSource.h"
#include "language/datasource/PLSourceKeys.h"
#include "language/expsource/PLExpSource.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLAlerts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace {

PLWorkSheetController* gSharedController = nullptr;

const QString kTallyrunStatusKey = QStringLiteral("sTallyrunStatus");

QString expandedPath(const QString& path)
{
    if (path.startsWith(u'~'))
        return QDir::homePath() + path.mid(1);
    return path;
}

// The file at `path` was modified after `date`; false when either is unknown.
bool fileNewerThan(const QString& path, const QDateTime& date)
{
    if (!date.isValid() || path.isEmpty())
        return false;
    const QFileInfo info(expandedPath(path));
    return info.exists() && info.lastModified().isValid() && info.lastModified() > date;
}

} // namespace

PLWorkSheetController::PLWorkSheetController(PLWorkSheetView* view)
    : view_(view)
{
    gSharedController = this;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, PLRevertDocumentNotification, nullptr,
        [this](const platform::Notification&) { revertWorkSheet(); });
    center.addObserver(this, PLErrorSelectionNotification, nullptr,
        [this](const platform::Notification&) { errRangeSelect(); });
    center.addObserver(this, PLPiledBarScaleChangedNotification, nullptr,
        [this](const platform::Notification& note) { scaleChangedOnGraphAttribute(note.userInfo); });
}

PLWorkSheetController::~PLWorkSheetController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (gSharedController == this)
        gSharedController = nullptr;
}

PLWorkSheetController* PLWorkSheetController::sharedPLWorkSheetController()
{
    return gSharedController;
}

// --- helpers -----------------------------------------------------------------------------

PLDocSourceArray PLWorkSheetController::sources() const
{
    return fTargetDocument_ ? fTargetDocument_->sourceArray() : PLDocSourceArray(PloriaDoc::kSourceSlotCount);
}

PLDataSource* PLWorkSheetController::sourceAt(int slot) const
{
    if (!fTargetDocument_ || slot < 0 || slot >= PloriaDoc::kSourceSlotCount)
        return nullptr;
    return fTargetDocument_->sourceArray().at(std::size_t(slot)).get();
}

PLExpSource* PLWorkSheetController::expSource() const
{
    return dynamic_cast<PLExpSource*>(sourceAt(PloriaDoc::kExpressionSlot));
}

int PLWorkSheetController::currentSlot() const
{
    if (!fTargetDocument_)
        return 0;
    // A record read from a file may hold any number here.
    return int(std::clamp<qint64>(fTargetDocument_->currentSource(), 0, PloriaDoc::kExpressionSlot));
}

void PLWorkSheetController::markEdited()
{
    if (fTargetDocument_)
        fTargetDocument_->updateChangeCount(platform::ChangeKind::Done);
}

void PLWorkSheetController::setField(PLWSField field, const QString& text, bool store)
{
    view_->setFieldText(field, text);
    if (store && fTargetDocument_)
        fTargetDocument_->setParamRecStr(text, fieldKey(field));
}

void PLWorkSheetController::setScaleType(int axis, qint64 type)
{
    view_->showScaleType(axis, type);
    if (fTargetDocument_)
        fTargetDocument_->setParamRecInt(type, kPLWSScaleTypeKeys[std::size_t(axis)]);
}

void PLWorkSheetController::applyControls()
{
    view_->applyControls(state_.controls());
}

void PLWorkSheetController::setFreadItem(int item)
{
    freadItem_ = std::clamp(item, 0, 4);
    view_->showFreadItem(freadItem_);
}

// --- binding ---------------------------------------------------------------------------------

void PLWorkSheetController::setMainWindow(PloriaDoc* document)
{
    if (fTargetDocument_) {
        saveDataToParamRecIndex(currentSlot());
        view_->closeKeypadDrawer();
    }
    fTargetDocument_ = document;
    if (!document)
        return;
    windowDidBecomeKey();
    loadFromParamRec();
    state_.refreshAfterBinding(facts());
    applyControls();
}

void PLWorkSheetController::mainWindowResigned(bool someWindowCanBecomeMain)
{
    if (someWindowCanBecomeMain)
        return;
    // Stored while the document is still there, so an edit is not lost with the binding.
    if (fTargetDocument_)
        saveDataToParamRecIndex(currentSlot());
    fTargetDocument_ = nullptr;
    view_->closeWindow();
}

void PLWorkSheetController::targetWindowWillClose(PloriaDoc* document, bool isMain)
{
    if (!document || document != fTargetDocument_)
        return;
    saveDataToParamRecIndex(currentSlot());
    if (isMain)
        return;
    fTargetDocument_ = nullptr;
    view_->closeWindow();
}

void PLWorkSheetController::windowWillClose()
{
    if (fTargetDocument_)
        saveDataToParamRecIndex(currentSlot());
    view_->closeKeypadDrawer();
}

void PLWorkSheetController::windowDidBecomeKey()
{
    if (!fTargetDocument_)
        return;
    const QString path = fTargetDocument_->fileURL();
    view_->showTargetName(path.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path).fileName());
}

void PLWorkSheetController::revertWorkSheet()
{
    if (!fTargetDocument_)
        return;
    loadFromParamRec();
    state_.refreshAfterRevert(facts());
    applyControls();
}

void PLWorkSheetController::commitPendingEdits(const platform::Document* document)
{
    if (document && document == fTargetDocument_)
        saveDataToParamRecIndex(currentSlot());
}

// --- record ----------------------------------------------------------------------------------

void PLWorkSheetController::loadFromParamRec()
{
    PloriaDoc* doc = fTargetDocument_;
    if (!doc)
        return;
    for (const PLWSField f : { PLWSField::Title, PLWSField::XLabel, PLWSField::YLabel, PLWSField::Y2Label })
        view_->setFieldText(f, doc->paramRecStrKey(fieldKey(f)));
    for (int axis = 0; axis < 3; ++axis)
        view_->showScaleType(axis, doc->paramRecIntKey(kPLWSScaleTypeKeys[std::size_t(axis)]) == 0 ? 0 : 1);
    const qint64 size = doc->paramRecIntKey(PloriaDoc::kGraphSizeKey);
    view_->showGraphSize(size >= 0 && size <= PloriaDoc::kMaxGraphSize ? size : 1);
    for (int f = int(PLWSField::XMin); f <= int(PLWSField::Y2Div); ++f)
        view_->setFieldText(PLWSField(f), doc->paramRecStrKey(kPLWSFieldKeys[std::size_t(f)]));
    state_.loadDivisionFields(facts());

    const int current = currentSlot();
    const PLDocSourceArray all = sources();
    for (int i = 0; i < PloriaDoc::kSourceSlotCount; ++i) {
        putDataNameInTextFieldAtIndex(i);
        markSyntaxStatusAtIndex(i);
        if (i == PloriaDoc::kExpressionSlot) {
            if (const PLExpSource* e = expSource()) {
                const auto target = e->fFreadTarget();
                if (e->fUseExternal()) {
                    setFreadItem(4);
                } else if (!target) {
                    setFreadItem(0);
                } else {
                    for (int k = 0; k < PloriaDoc::kExpressionSlot; ++k) {
                        if (all[std::size_t(k)] == target) {
                            setFreadItem(k + 1);
                            break;
                        }
                    }
                }
            }
        }
        if (i == current) {
            const PLDataSource* s = all[std::size_t(i)].get();
            view_->showSourceText(s);
            if (s && i != PloriaDoc::kExpressionSlot)
                dispDateAndTimeFormatOfDataSource(*s, true);
            else
                view_->showDateFormat(QString());
        }
    }
    dataDirty_ = false;
    view_->showCurrentSlot(current);

    const QVariantMap& record = doc->fWorkSheetParamRecDic();
    if (record.contains(kTallyrunStatusKey)) {
        const qint64 status = doc->paramRecIntKey(kTallyrunStatusKey);
        QVariantMap without = record;
        without.remove(kTallyrunStatusKey);
        doc->setFWorkSheetParamRecDic(without);
        if (status != 0)
            showErrOnTallyrunDoc(int(qint16(status)));
        else
            doAutoScale(PLWSSender::Controller);
    }
}

bool PLWorkSheetController::saveDataToParamRecIndex(int slot)
{
    if (!dataDirty_ || !fTargetDocument_)
        return false;
    PLDataSource* s = sourceAt(slot);
    if (!s)
        return false;
    const QString text = view_->editorText();
    const qsizetype n = text.size();
    if (s->fDataStatus() == 0 && n > 0) {
        s->setFDataStatus(1);
        s->setFFilePath(slot == PloriaDoc::kExpressionSlot
                ? QStringLiteral("exp_name")
                : QStringLiteral("data_name_") + QChar(u'A' + slot));
        putDataNameInTextFieldAtIndex(slot);
    } else if (s->fDataStatus() != 0 && n == 0) {
        s->clearDSContents();
        if (currentSlot() == PloriaDoc::kExpressionSlot)
            setFreadItem(0);
        putDataNameInTextFieldAtIndex(slot);
    }
    if (n > 0)
        s->setFDataBlockStrWithTerm(text);
    markEdited();
    dataDirty_ = false;
    return true;
}

// --- delegates --------------------------------------------------------------------------------

void PLWorkSheetController::controlTextDidChange(PLWSField field, const QString& text)
{
    if (!fTargetDocument_)
        return;
    fTargetDocument_->setParamRecStr(text, fieldKey(field));
    markEdited();
    if (field >= PLWSField::XMin) {
        const PLWorkSheetFacts f = facts();
        if (state_.controls().autoScale) {
            state_.plotCtrlEnable(f);
            state_.keepAttCtrlEnable(f);
        }
        state_.scaleClearCtrlEnable(f);
        applyControls();
    }
}

void PLWorkSheetController::textDidEndEditing()
{
    saveDataToParamRecIndex(currentSlot());
}

void PLWorkSheetController::textDidChange()
{
    if (!fTargetDocument_)
        return;
    const int c = currentSlot();
    PLDataSource* s = sourceAt(c);
    if (!s)
        return;
    const bool empty = view_->editorLength() == 0;
    if (!empty) {
        if (dataDirty_)
            return;
        dataDirty_ = true;
        s->setFSyntaxStatus(3);
        markSyntaxStatusAtIndex(c);
    } else {
        s->clearDSContents();
        if (c == PloriaDoc::kExpressionSlot)
            setFreadItem(0);
        markSyntaxStatusAtIndex(c);
        putDataNameInTextFieldAtIndex(c);
        dataDirty_ = false;
    }
    PLExpSource* e = expSource();
    if (c != PloriaDoc::kExpressionSlot && freadItem_ == c + 1 && e && e->fSyntaxStatus() == 1) {
        e->setFSyntaxStatus(3);
        markSyntaxStatusAtIndex(PloriaDoc::kExpressionSlot);
    }
    markEdited();
    state_.refreshAfterSourceChange(facts());
    applyControls();
    if (empty) {
        setRangeValueFromRangeDictionary();
        if (state_.controls().autoScale)
            doAutoScale(PLWSSender::Controller);
    }
}

void PLWorkSheetController::errRangeSelect()
{
    if (const PLDataSource* s = sourceAt(currentSlot())) {
        const platform::Range r = s->fErrRange();
        const qsizetype length = view_->editorLength();
        // The range is the source's; keep it inside what the editor shows.
        const qsizetype location = std::clamp<qsizetype>(r.location, 0, length);
        view_->selectEditorRange({ location, std::clamp<qsizetype>(r.length, 0, length - location) });
    }
}

void PLWorkSheetController::keepAttributesClicked(bool checked)
{
    state_.keepAttributesClicked(checked);
    applyControls();
}

void PLWorkSheetController::graphSizeChanged(qint64 index)
{
    if (!fTargetDocument_)
        return;
    fTargetDocument_->setParamRecInt(
        std::clamp<qint64>(index, 0, PloriaDoc::kMaxGraphSize), PloriaDoc::kGraphSizeKey);
    markEdited();
    keepAttCtrlEnable();
}

void PLWorkSheetController::selectFreadTarget(int item)
{
    PLExpSource* e = expSource();
    if (!fTargetDocument_ || !e)
        return;
    freadItem_ = std::clamp(item, 0, 4);
    if (freadItem_ >= 1 && freadItem_ <= 3) {
        e->setFFreadTarget(fTargetDocument_->sourceArray().at(std::size_t(freadItem_ - 1)));
        e->setFUseExternal(false);
    } else {
        e->setFFreadTarget(nullptr);
        e->setFUseExternal(freadItem_ == 4);
    }
    markEdited();
}

// --- marks and names ----------------------------------------------------------------------------

void PLWorkSheetController::markSyntaxStatusAtIndex(int slot)
{
    const PLDataSource* s = sourceAt(slot);
    if (!s)
        return;
    switch (s->fSyntaxStatus()) {
    case 0:
        view_->showMark(slot, QStringLiteral(" "), PLMarkColor::White);
        break;
    case 1:
        view_->showMark(slot, QStringLiteral("Ok"), PLMarkColor::Blue);
        break;
    case 2:
        view_->showMark(slot, QStringLiteral("NG"), PLMarkColor::Red);
        break;
    case 3:
        view_->showMark(slot, QStringLiteral("-"), PLMarkColor::Red);
        break;
    default:
        break;
    }
}

void PLWorkSheetController::putDataNameInTextFieldAtIndex(int slot)
{
    const PLDataSource* s = sourceAt(slot);
    if (!s)
        return;
    const QString name = s->fDataStatus() == 2 ? QFileInfo(s->fFilePath()).fileName() : s->fFilePath();
    view_->showDataName(slot, name, s->allDataDisabled());
}

void PLWorkSheetController::dataNamesRedraw()
{
    for (int i = 0; i < PloriaDoc::kSourceSlotCount; ++i)
        putDataNameInTextFieldAtIndex(i);
}

QString PLWorkSheetController::dispDateAndTimeFormatOfDataSource(const PLDataSource& source, bool realTime)
{
    // One clock for every date sample, so tests can fix it.
    const QDateTime when = realTime ? PLDateSample::now() : PLDateSample::fixedSampleTime();
    QString text;
    if (auto formatter = source.dateFormatterOfCurrentFormatItem()) {
        icu::UnicodeString out;
        formatter->format(UDate(when.toMSecsSinceEpoch()), out);
        text = QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
    }
    view_->showDateFormat(text);
    return text;
}

int PLWorkSheetController::emptyDataCount() const
{
    int n = 0;
    for (int i = 0; i < PloriaDoc::kExpressionSlot; ++i) {
        const PLDataSource* s = sourceAt(i);
        n += s && s->fDataStatus() == 0 ? 1 : 0;
    }
    return n;
}

int PLWorkSheetController::searchEmptyDataIndex() const
{
    const int current = currentSlot();
    if (current >= PloriaDoc::kExpressionSlot)
        return -1;
    for (int step = 1; step < PloriaDoc::kExpressionSlot; ++step) {
        const int slot = (current + step) % PloriaDoc::kExpressionSlot;
        const PLDataSource* s = sourceAt(slot);
        if (s && s->fDataStatus() == 0)
            return slot;
    }
    return -1;
}

// --- enabling rules ---------------------------------------------------------------------------------

bool PLWorkSheetController::updateFileNewer() const
{
    const int c = currentSlot();
    const PLDataSource* s = sourceAt(c);
    if (!s)
        return false;
    if (c == PloriaDoc::kExpressionSlot) {
        const auto* e = dynamic_cast<const PLExpSource*>(s);
        return e && fileNewerThan(e->fExternalPath(), e->fFreadSyncronizedDate());
    }
    return fileNewerThan(s->fFilePath(), s->fSyncronizedDate());
}

PLWorkSheetFacts PLWorkSheetController::facts() const
{
    PLWorkSheetFacts f;
    if (!fTargetDocument_)
        return f;
    const PLDocSourceArray all = sources();
    for (int i = 0; i < PloriaDoc::kSourceSlotCount; ++i) {
        if (const PLDataSource* s = all[std::size_t(i)].get())
            f.slotStates[std::size_t(i)] = { s->fDataStatus(), s->fSyntaxStatus(), s->allDataDisabled() };
    }
    f.currentSlot = currentSlot();
    f.dataDirty = dataDirty_;
    f.editorEmpty = view_->editorLength() == 0;
    f.fileNewer = updateFileNewer();
    for (int k = 0; k < 9; ++k)
        f.scaleTexts[std::size_t(k)] = fTargetDocument_->paramRecStrKey(kPLWSFieldKeys[std::size_t(k) + 4]);
    for (int axis = 0; axis < 3; ++axis)
        f.scaleTypes[std::size_t(axis)]
            = fTargetDocument_->paramRecIntKey(kPLWSScaleTypeKeys[std::size_t(axis)]);
    f.doubleY = PLSourceSurvey::checkDoubleYPart2(all);
    f.combinedXType = PLSourceSurvey::dataTypeConsideringAllDataSource(all);
    f.graphSize = fTargetDocument_->paramRecIntKey(PloriaDoc::kGraphSizeKey);
    if (canvasOf_) {
        if (PLPlotCanvas* canvas = canvasOf_(fTargetDocument_)) {
            const QVariantMap info = PLSourceSurvey::identificationDictionary(all);
            if (PLGraphObject* g = info.isEmpty() ? nullptr : canvas->searchGraphObjectWithFileInfo(info)) {
                f.renewableGraph = true;
                f.renewableMultiGraphMode = g->fMultiGraphMode();
            }
        }
    }
    return f;
}

void PLWorkSheetController::dataPartCtrlEnable()
{
    state_.dataPartCtrlEnable(facts());
    applyControls();
}

void PLWorkSheetController::otherCtrlEnable()
{
    state_.otherCtrlEnable(facts());
    applyControls();
}

void PLWorkSheetController::plotCtrlEnable()
{
    state_.plotCtrlEnable(facts());
    applyControls();
}

void PLWorkSheetController::keepAttCtrlEnable()
{
    state_.keepAttCtrlEnable(facts());
    applyControls();
}

void PLWorkSheetController::scaleClearCtrlEnable()
{
    state_.scaleClearCtrlEnable(facts());
    applyControls();
}

void PLWorkSheetController::doubleYEnable()
{
    state_.doubleYEnable(facts());
    applyControls();
}

void PLWorkSheetController::xScaleParamEnable()
{
    state_.xScaleParamEnable(facts());
    applyControls();
}

void PLWorkSheetController::refreshSourceControls()
{
    state_.refreshAfterSourceChange(facts());
    applyControls();
}

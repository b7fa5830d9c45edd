// The worksheet's source actions: linking data files, removing, checking and switching
// slots, saving a slot's text to a file and reading a linked file again.
#include "app/worksheet/PLWorkSheetController.h"

#include "app/worksheet/PLSourceFile.h"
#include "app/worksheet/PLWorkSheetView.h"
#include "language/datasource/PLDataSource.h"
#include "language/expsource/PLExpSource.h"
#include "language/fread/EVTextFileWriter.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Progress.h"
#include "platform/runtime/Strings.h"
#include "shared/PLAlerts.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace {

qint64 fileKindPref()
{
    return gPrefs ? gPrefs->prefsIntForKey(QString(PLSourceTypeOfFileKey)) : 1;
}

qint64 encodingPref()
{
    return gPrefs ? gPrefs->prefsIntForKey(QString(PLSourceTypeOfEncoKey)) : 4;
}

void showUnencodableText()
{
    const QString table = QStringLiteral("PLErrorLocalizable");
    platform::Alerts::run({ platform::localizedString(QStringLiteral("errOnSaveDataOrResult_01"), table),
        platform::localizedString(QStringLiteral("errOnSaveDataOrResult_0103"), table),
        { QStringLiteral("Ok") } });
}

// What a parse may change that the user sees; put back when the parse is cancelled.
struct ParseSnapshot {
    explicit ParseSnapshot(PLDataSource& s)
        : source(s)
        , syntaxStatus(s.fSyntaxStatus())
        , errRange(s.fErrRange())
    {
        if (auto* e = dynamic_cast<PLExpSource*>(&s)) {
            useExternal = e->fUseExternal();
            externalPath = e->fExternalPath();
            freadDate = e->fFreadSyncronizedDate();
        }
    }
    void restore()
    {
        // A table that was valid has been given up, so the source must be checked again.
        source.setFSyntaxStatus(syntaxStatus == 1 ? 3 : syntaxStatus);
        source.setFErrRange(errRange);
        if (auto* e = dynamic_cast<PLExpSource*>(&source)) {
            e->setFUseExternal(useExternal);
            e->setFExternalPath(externalPath);
            e->setFFreadSyncronizedDate(freadDate);
        }
    }
    PLDataSource& source;
    int syntaxStatus;
    platform::Range errRange;
    bool useExternal = false;
    QString externalPath;
    QDateTime freadDate;
};

} // namespace

int PLWorkSheetController::parseSlot(int slot, bool& useFread)
{
    PLDataSource* s = sourceAt(slot);
    useFread = false;
    if (!s)
        return platform::code::Cancelled;
    ParseSnapshot snapshot(*s);
    platform::ProgressScope scope(view_->progressMonitor());
    const int code = s->textToDoubleUseFread(useFread, false);
    if (code == platform::code::Cancelled || platform::progressCancelled()) {
        snapshot.restore();
        return platform::code::Cancelled;
    }
    return code;
}

void PLWorkSheetController::afterParse(int slot, int code)
{
    PLDataSource* s = sourceAt(slot);
    if (!s)
        return;
    if (code == 0) {
        s->setFSyntaxStatus(1);
        s->createIdentificationIfNeededOfIndex(slot);
    } else {
        s->setFSyntaxStatus(2);
    }
}

void PLWorkSheetController::runAutoScaleIfEnabled(PLWSSender sender)
{
    if (state_.controls().autoScale)
        doAutoScale(sender);
}

// --- adding files -----------------------------------------------------------------------------

void PLWorkSheetController::addFile(PLWSSender sender)
{
    PloriaDoc* doc = fTargetDocument_;
    if (!doc || currentSlot() >= PloriaDoc::kExpressionSlot)
        return;
    const qint64 kind = fileKindPref();
    const bool plain = kind != 0;
    const std::optional<QStringList> chosen = view_->runOpenPanel(PLSourceFile::extensionsOfKind(kind));
    if (!chosen)
        return;
    const int m = std::min<int>(int(chosen->size()), emptyDataCount());
    std::optional<int> lastCode;
    bool scalesCleared = false;
    // A cancelled job leaves the worksheet and its document as they were: the slots it
    // filled (all empty before) empty again, the record (scales, labels, scale types, the
    // current slot), the fread link, and whether the document was edited.
    const QVariantMap record = doc->fWorkSheetParamRecDic();
    PLExpSource* exp = expSource();
    const std::shared_ptr<PLDataSource> freadTarget = exp ? exp->fFreadTarget() : nullptr;
    const int freadItem = freadItem_;
    const bool wasEdited = doc->isDocumentEdited();
    std::vector<int> filled;
    // One job from the panel's OK to the last auto-scale: a file of a million rows takes a
    // while to read, show and check, and the window offers Cancel when it takes long.
    const platform::ProgressScope scope(view_->progressMonitor());
    for (int i = 0; i < m; ++i) {
        if (!platform::reportProgress(double(i) / double(m)))
            break;
        const QString& path = chosen->at(i);
        QString failure;
        std::optional<QString> text = PLSourceFile::read(path, plain, encodingPref(), failure);
        if (platform::progressCancelled())
            break;
        if (!text) {
            showErrOnAddDataFile(int(kind));
            continue;
        }
        if (!platform::reportProgress((double(i) + 0.25) / double(m)))
            break;
        const int c = i == 0 ? currentSlot() : searchEmptyDataIndex();
        if (c < 0)
            break;
        // The user's scales go only once a file has really been read.
        if (!scalesCleared) {
            doScaleClear();
            scalesCleared = true;
        }
        doc->setCurrentSource(c);
        PLDataSource* s = sourceAt(c);
        filled.push_back(c);
        s->setFFilePath(path);
        s->setFDataBlockStrWithTerm(PLDataSource::returnProcessForStr(std::move(*text)));
        s->setFDataStatus(2);
        s->setFSyncronizedDate(QDateTime::currentDateTime());
        s->setFSyntaxStatus(3);
        view_->showSourceText(s);
        dataDirty_ = false;
        platform::reportProgress((double(i) + 0.5) / double(m));

        bool useFread = false;
        const int r = parseSlot(c, useFread);
        if (r == platform::code::Cancelled)
            break;
        afterParse(c, r);
        if (r == 0) {
            PLExpSource* e = exp;
            if (freadItem_ == 0 && e && e->fSyntaxStatus() != 1) {
                setFreadItem(c + 1);
                e->setFFreadTarget(doc->sourceArray().at(std::size_t(c)));
            }
            setAxisLabelFromAxisLabelDictionaryIndex(c);
        }
        lastCode = r;
        markSyntaxStatusAtIndex(c);
        putDataNameInTextFieldAtIndex(c);
        dispDateAndTimeFormatOfDataSource(*s, true);
    }
    if (!platform::progressCancelled()) {
        view_->showCurrentSlot(currentSlot());
        markEdited();
        refreshSourceControls();
        if (lastCode && *lastCode == 0) {
            setRangeValueFromRangeDictionary();
            runAutoScaleIfEnabled(sender);
        }
    }
    if (platform::progressCancelled()) {
        for (const int c : filled)
            sourceAt(c)->clearDSContents();
        doc->setFWorkSheetParamRecDic(record);
        if (exp)
            exp->setFFreadTarget(freadTarget);
        if (!wasEdited)
            doc->updateChangeCount(platform::ChangeKind::Cleared);
        loadFromParamRec();
        setFreadItem(freadItem);
        refreshSourceControls();
    }
}

// --- removing, checking, switching ----------------------------------------------------------------

void PLWorkSheetController::removeSelectedItem(PLWSSender sender)
{
    if (!fTargetDocument_)
        return;
    const int c = currentSlot();
    PLDataSource* s = sourceAt(c);
    if (!s)
        return;
    s->clearDSContents();
    if (c == PloriaDoc::kExpressionSlot)
        setFreadItem(0);
    markSyntaxStatusAtIndex(c);
    putDataNameInTextFieldAtIndex(c);
    view_->showSourceText(s);
    dataDirty_ = false;
    PLExpSource* e = expSource();
    if (c != PloriaDoc::kExpressionSlot && freadItem_ == c + 1 && e && e->fSyntaxStatus() == 1) {
        e->setFSyntaxStatus(3);
        markSyntaxStatusAtIndex(PloriaDoc::kExpressionSlot);
    }
    markEdited();
    refreshSourceControls();
    setRangeValueFromRangeDictionary();
    runAutoScaleIfEnabled(sender);
}

void PLWorkSheetController::syntaxCheck(PLWSSender sender)
{
    PloriaDoc* doc = fTargetDocument_;
    if (!doc)
        return;
    const int c = currentSlot();
    saveDataToParamRecIndex(c);
    PLDataSource* s = sourceAt(c);
    if (!s)
        return;
    bool useFread = false;
    const int r = parseSlot(c, useFread);
    if (r == platform::code::Cancelled) {
        markSyntaxStatusAtIndex(c);
        return;
    }
    afterParse(c, r);
    bool recheck = false;
    PLExpSource* e = expSource();
    if (r == 0) {
        if (c != PloriaDoc::kExpressionSlot) {
            if (freadItem_ == 0 && e && e->fSyntaxStatus() != 1) {
                setFreadItem(c + 1);
                e->setFFreadTarget(doc->sourceArray().at(std::size_t(c)));
            } else {
                recheck = freadItem_ == c + 1 && e && e->fSyntaxStatus() == 3;
            }
        } else {
            dataNamesRedraw();
        }
        setAxisLabelFromAxisLabelDictionaryIndex(c);
    }
    if (c == PloriaDoc::kExpressionSlot) {
        if (!useFread)
            setFreadItem(0);
        else if (e && e->fUseExternal())
            setFreadItem(4);
    }
    putDataNameInTextFieldAtIndex(c);
    markSyntaxStatusAtIndex(c);
    if (c != PloriaDoc::kExpressionSlot)
        dispDateAndTimeFormatOfDataSource(*s, true);
    markEdited();
    refreshSourceControls();
    if (r != 0)
        return;
    setRangeValueFromRangeDictionary();
    runAutoScaleIfEnabled(sender);
    if (recheck) {
        view_->showCurrentSlot(PloriaDoc::kExpressionSlot);
        changeData(PloriaDoc::kExpressionSlot);
        syntaxCheck(sender);
        if (e && e->fSyntaxStatus() == 1) {
            view_->showCurrentSlot(c);
            changeData(c);
        }
    }
}

void PLWorkSheetController::changeData(int row)
{
    PloriaDoc* doc = fTargetDocument_;
    if (!doc || row < 0 || row > PloriaDoc::kExpressionSlot || row == currentSlot())
        return;
    saveDataToParamRecIndex(currentSlot());
    view_->closeKeypadDrawer();
    const PLDataSource* s = sourceAt(row);
    view_->showSourceText(s);
    dataDirty_ = false;
    doc->setCurrentSource(row);
    if (s && row != PloriaDoc::kExpressionSlot)
        dispDateAndTimeFormatOfDataSource(*s, true);
    else
        view_->showDateFormat(QString());
    markEdited();
    const PLWorkSheetFacts f = facts();
    state_.dataPartCtrlEnable(f);
    state_.otherCtrlEnable(f);
    applyControls();
}

// --- saving -------------------------------------------------------------------------------------------

bool PLWorkSheetController::writeSlotToFile(const QString& path, bool rtf)
{
    const int c = currentSlot();
    PLDataSource* s = sourceAt(c);
    if (!s)
        return false;
    const std::optional<QByteArray> bytes = PLSourceFile::encode(view_->editorText(), rtf, encodingPref());
    if (!bytes) {
        showUnencodableText();
        return false;
    }
    if (!platform::writeFileAtomically(path, *bytes)) {
        showErrOnSaveDataOrResult(!rtf);
        return false;
    }
    s->setFFilePath(path);
    s->setFDataStatus(2);
    if (c != PloriaDoc::kExpressionSlot)
        s->setFSyncronizedDate(QDateTime::currentDateTime());
    putDataNameInTextFieldAtIndex(c);
    dataPartCtrlEnable();
    return true;
}

void PLWorkSheetController::saveAsTextFile()
{
    if (!fTargetDocument_)
        return;
    const int c = currentSlot();
    saveDataToParamRecIndex(c);
    PLDataSource* s = sourceAt(c);
    if (!s)
        return;
    const bool rtf = fileKindPref() == 0;
    const QString extension = rtf ? QStringLiteral("rtf") : QStringLiteral("txt");
    QString name = s->fFilePath();
    QString folder;
    if (s->fDataStatus() == 2) {
        const QFileInfo linked(PLSourceFile::expandedPath(s->fFilePath()));
        name = linked.completeBaseName();
        if (linked.dir().exists())
            folder = linked.absolutePath();
    }
    // The text is encoded before the panel opens, so a text the encoding cannot hold is
    // reported without asking for a file name first.
    if (!PLSourceFile::encode(view_->editorText(), rtf, encodingPref())) {
        showUnencodableText();
        return;
    }
    const std::optional<QString> path = view_->runSavePanel(name + u'.' + extension, folder, extension);
    if (!path)
        return;
    writeSlotToFile(*path, rtf);
}

void PLWorkSheetController::saveData()
{
    if (!fTargetDocument_)
        return;
    const int c = currentSlot();
    PLDataSource* s = sourceAt(c);
    if (!s)
        return;
    const QString p = PLSourceFile::expandedPath(s->fFilePath());
    if (s->fDataStatus() != 2 || !QFileInfo(p).isFile()) {
        saveAsTextFile();
        return;
    }
    saveDataToParamRecIndex(c);
    writeSlotToFile(p, PLSourceFile::isRtfPath(p));
}

// --- updating ------------------------------------------------------------------------------------------

void PLWorkSheetController::doUpdateData(PLWSSender sender)
{
    PloriaDoc* doc = fTargetDocument_;
    if (!doc)
        return;
    const int c = currentSlot();
    PLDataSource* s = sourceAt(c);
    if (!s)
        return;
    bool readFailed = false;
    int r = 0;
    // The read, the check and the auto-scale of a long file are one job, as for Add Files.
    const platform::ProgressScope scope(view_->progressMonitor());
    if (c != PloriaDoc::kExpressionSlot) {
        const bool plain = PLSourceFile::isPlainTextPath(s->fFilePath());
        QString failure;
        std::optional<QString> text = PLSourceFile::read(s->fFilePath(), plain, encodingPref(), failure);
        // A read the user stopped leaves the slot as it was.
        if (platform::progressCancelled())
            return;
        if (!text) {
            view_->showSourceText(s);
            dataDirty_ = false;
            if (plain)
                showErrOnAddDataFileMessage(failure);
            else
                showErrOnAddDataFile(0);
            readFailed = true;
        } else {
            s->setFDataBlockStrWithTerm(PLDataSource::returnProcessForStr(std::move(*text)));
            s->setFDataStatus(2);
            s->setFSyncronizedDate(QDateTime::currentDateTime());
            view_->showSourceText(s);
            dataDirty_ = false;
        }
    } else {
        saveDataToParamRecIndex(PloriaDoc::kExpressionSlot);
    }

    if (!readFailed) {
        bool useFread = false;
        r = parseSlot(c, useFread);
        if (r == platform::code::Cancelled) {
            markSyntaxStatusAtIndex(c);
            refreshSourceControls();
            return;
        }
        afterParse(c, r);
        PLExpSource* e = expSource();
        if (r == 0) {
            if (c == PloriaDoc::kExpressionSlot) {
                dataNamesRedraw();
                if (!useFread)
                    setFreadItem(0);
                else if (e && e->fUseExternal())
                    setFreadItem(4);
            }
            setAxisLabelFromAxisLabelDictionaryIndex(c);
        }
        if (c != PloriaDoc::kExpressionSlot && freadItem_ == c + 1 && e && e->fSyntaxStatus() == 1) {
            if (r != 0) {
                e->setFSyntaxStatus(3);
            } else {
                bool expFread = false;
                const int er = parseSlot(PloriaDoc::kExpressionSlot, expFread);
                if (er != platform::code::Cancelled) {
                    afterParse(PloriaDoc::kExpressionSlot, er);
                    setAxisLabelFromAxisLabelDictionaryIndex(PloriaDoc::kExpressionSlot);
                }
                r = er;
            }
            markSyntaxStatusAtIndex(PloriaDoc::kExpressionSlot);
            putDataNameInTextFieldAtIndex(PloriaDoc::kExpressionSlot);
        }
    }
    markSyntaxStatusAtIndex(c);
    putDataNameInTextFieldAtIndex(c);
    if (c != PloriaDoc::kExpressionSlot)
        dispDateAndTimeFormatOfDataSource(*s, true);
    markEdited();
    refreshSourceControls();
    // A file that could not be read again is no reason to redo headers and scales.
    if (readFailed || r != 0)
        return;
    setRangeValueFromRangeDictionary();
    runAutoScaleIfEnabled(sender);
}

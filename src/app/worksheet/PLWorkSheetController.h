// The worksheet's logic: binding to the main document, loading and storing its parameter
// record and source slots, the syntax marks and enabling rules, the plot request, the
// source actions and auto-scale. It holds no widget: it talks to its window through
// PLWorkSheetView and to the bound document's canvas through PLPlotCanvas.
#pragma once

#include "app/worksheet/PLSourceSurvey.h"
#include "app/worksheet/PLWorkSheetControlState.h"
#include "app/worksheet/PLWorkSheetFields.h"
#include "document/PloriaDoc.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class PLDataSource;
class PLExpSource;
class PLGraphObject;
class PLPlotCanvas;
class PLWorkSheetView;

namespace platform {
class Document;
struct Notification;
} // namespace platform

// Who started an operation: the auto-scale button, another worksheet operation (which
// never asks about logarithmic axes), or any other control.
enum class PLWSSender { AutoScaleButton, Controller, Other };

class PLWorkSheetController {
public:
    // Stacked-bar scales sent back by the graph-attributes panel.
    static inline const QString PLPiledBarScaleChangedNotification
        = QStringLiteral("PLPiledBarScaleChangedNotification");

    using CanvasOf = std::function<PLPlotCanvas*(PloriaDoc*)>;

    explicit PLWorkSheetController(PLWorkSheetView* view);
    ~PLWorkSheetController();
    PLWorkSheetController(const PLWorkSheetController&) = delete;
    PLWorkSheetController& operator=(const PLWorkSheetController&) = delete;

    // The one controller of the process, once the window has made it; null before.
    static PLWorkSheetController* sharedPLWorkSheetController();
    void setCanvasResolver(CanvasOf resolver) { canvasOf_ = std::move(resolver); }

    // --- binding ------------------------------------------------------------------------
    PloriaDoc* fTargetDocument() const { return fTargetDocument_; }
    // A window became main: its document, or null for a window of no document.
    void setMainWindow(PloriaDoc* document);
    void mainWindowResigned(bool someWindowCanBecomeMain);
    // The last window of `document` closes; `isMain` tells whether it is the main window.
    void targetWindowWillClose(PloriaDoc* document, bool isMain);
    void windowWillClose();
    void windowDidBecomeKey();
    void revertWorkSheet();
    // Writes the editor's pending text into the bound document's current slot. The
    // document controller calls it before saving, closing or printing `document`; a
    // document other than the bound one has nothing pending.
    void commitPendingEdits(const platform::Document* document);

    // --- record -------------------------------------------------------------------------
    void loadFromParamRec();
    bool saveDataToParamRecIndex(int slot);
    bool dataDirty() const { return dataDirty_; }
    void setDataDirty(bool dirty) { dataDirty_ = dirty; }
    int freadItem() const { return freadItem_; }
    void setFreadItem(int item);

    // --- delegates ----------------------------------------------------------------------
    void controlTextDidChange(PLWSField field, const QString& text);
    void textDidChange();
    void textDidEndEditing();
    void errRangeSelect();
    void keepAttributesClicked(bool checked);
    void graphSizeChanged(qint64 index);
    // The fread pop-up: items 1 to 3 read data slots 0 to 2, item 4 the expression's
    // external file, item 0 nothing.
    void selectFreadTarget(int item);

    // --- marks, names and the enabling rules ----------------------------------------------
    void markSyntaxStatusAtIndex(int slot);
    void putDataNameInTextFieldAtIndex(int slot);
    void dataNamesRedraw();
    QString dispDateAndTimeFormatOfDataSource(const PLDataSource& source, bool realTime);
    int emptyDataCount() const;
    int searchEmptyDataIndex() const;
    PLWorkSheetFacts facts() const;
    const PLWorkSheetControls& controls() const { return state_.controls(); }
    void dataPartCtrlEnable();
    void otherCtrlEnable();
    void plotCtrlEnable();
    void keepAttCtrlEnable();
    void scaleClearCtrlEnable();
    void doubleYEnable();
    void xScaleParamEnable();

    // --- plot request -------------------------------------------------------------------
    void doPlot();
    void doScaleClear();
    int checkZeroMinusValue();
    bool checkDoubleYPart2() const;
    qint64 dataTypeConsideringAllDataSource() const;
    PLGraphObject* renewableGraphObject();
    void clearY2Fields();

    // --- source actions -----------------------------------------------------------------
    void addFile(PLWSSender sender = PLWSSender::Other);
    void removeSelectedItem(PLWSSender sender = PLWSSender::Other);
    void syntaxCheck(PLWSSender sender = PLWSSender::Other);
    void changeData(int row);
    void saveAsTextFile();
    void saveData();
    void doUpdateData(PLWSSender sender = PLWSSender::Other);

    // --- auto-scale and headers ------------------------------------------------------------
    void doAutoScale(PLWSSender sender);
    void setKindOfScale(int axis, qint64 column);
    void setRangeValueFromRangeDictionary();
    void setAxisLabelFromAxisLabelDictionaryIndex(int slot);
    void scaleChangedOnGraphAttribute(const QVariantMap& userInfo);
    bool canSetXRangeFree() const;
    bool detectWrongValuesAboutScaleX() const;
    // The field number format of a scale value: fixed for moderate magnitudes, else
    // "%.2e", but only a text that reads back as the same value; else the shortest
    // exact text.
    static QString scaleValueText(double value);

private:
    PLDocSourceArray sources() const;
    PLDataSource* sourceAt(int slot) const;
    PLExpSource* expSource() const;
    int currentSlot() const;
    void markEdited();
    void setField(PLWSField field, const QString& text, bool store = true);
    void setScaleType(int axis, qint64 type);
    void applyControls();
    void refreshSourceControls();
    bool updateFileNewer() const;
    // Parses a slot's source under the progress monitor; a cancelled parse leaves the
    // source's text and statuses as they were.
    int parseSlot(int slot, bool& useFread);
    void afterParse(int slot, int code);
    void runAutoScaleIfEnabled(PLWSSender sender);
    bool scaleAxis(int axis, const PLDataExtremes& e, bool stackedBars, bool& asked, qint16& lastCode);
    bool autoScaleRetryDecisionErrCode(qint16 code, bool& prevDecision, int axis);
    std::optional<QString> readLinkedFile(const QString& path, bool plainText, QString& error) const;
    bool writeSlotToFile(const QString& path, bool rtf);

    PLWorkSheetView* view_;
    PloriaDoc* fTargetDocument_ = nullptr;
    bool dataDirty_ = false;
    int freadItem_ = 0;
    PLWorkSheetControlState state_;
    CanvasOf canvasOf_;
};

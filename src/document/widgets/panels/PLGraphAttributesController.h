// The graph-attributes panel: a modal panel with the axis pane and the symbol-and-line
// pane in tabs, editing the canvas's single selected graph in place. It keeps a snapshot
// of the document's objects and of the worksheet's Y-scale texts for Revert, and marks
// the document edited on Close when anything was changed; none of it enters undo.
#pragma once

#include "graph/objects/PLObject.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QVariantMap>

#include <memory>

class PLAxisPane;
class PLGraphAttributesCanvas;
class PLGraphObject;
class PLSymbolLinePane;
class QPushButton;
class QTabWidget;

// Posted to the worksheet with its Y-scale values: texts by Revert, numbers by the
// stacked-bar rescale.
inline const QString PLPiledBarScaleChangedNotification
    = QStringLiteral("PLPiledBarScaleChangedNotification");

class PLGraphAttributesController : public QDialog {
public:
    static constexpr int kAxisPane = 0;
    static constexpr int kSymbolLinePane = 1;

    explicit PLGraphAttributesController(QWidget* parent = nullptr);
    ~PLGraphAttributesController() override;

    // The process-wide panel, made on first use.
    static PLGraphAttributesController& sharedPLGraphAttributesController();
    // The canvas's opening: targets the canvas, selects the pane, fills the panel, runs it
    // modally through the platform's modal seam and orders it out when the run ends.
    void runOnCanvas(PLGraphAttributesCanvas& canvas, int pane);

    // The canvas of the main document window, which the next opening edits.
    void setFTargetView(PLGraphAttributesCanvas* view) { fTargetView_ = view; }
    PLGraphAttributesCanvas* fTargetView() const { return fTargetView_; }
    const std::shared_ptr<PLGraphObject>& fTargetObject() const { return fTargetObject_; }
    void selectPane(int pane);
    int fSelectedPane() const { return fSelectedPane_; }
    bool hasLoaded() const { return fLoaded_; }
    // Prepares an opening: count 0, targets, snapshot, saved texts, both panes filled.
    void presetGraphAttributes();

    void pushCloseButton();
    void pushRevertButton();
    // True while the panel is open (between an opening and its Close).
    bool isRunning() const { return running_; }

    QTabWidget* attributesTabView() const { return attributesTabView_; }
    PLAxisPane* fAxisPane() const { return fAxisPane_; }
    PLSymbolLinePane* fSymbolLinePane() const { return fSymbolLinePane_; }
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* revertButton() const { return revertButton_; }
    const QByteArray& savedObjectsForReverse() const { return savedObjectsForReverse_; }
    const QVariantMap& savedScaleParamDictionary() const { return savedScaleParamDictionary_; }

    // The archive of an object array as the snapshot keeps it.
    static QByteArray archiveOfObjects(const PLObjectArray& objects);

protected:
    void reject() override;

private:
    void endPanel();

    QTabWidget* attributesTabView_;
    PLAxisPane* fAxisPane_;
    PLSymbolLinePane* fSymbolLinePane_;
    QPushButton* revertButton_;
    QPushButton* closeButton_;
    PLGraphAttributesCanvas* fTargetView_ = nullptr;
    std::shared_ptr<PLGraphObject> fTargetObject_;
    int fSelectedPane_ = kAxisPane;
    bool fLoaded_ = false;
    bool running_ = false;
    QByteArray savedObjectsForReverse_;
    QVariantMap savedScaleParamDictionary_;
};

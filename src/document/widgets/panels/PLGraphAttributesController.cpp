// The graph-attributes panel: opening, the snapshot for Revert, Close, and the modal run.
#include "document/widgets/panels/PLGraphAttributesController.h"

#include "document/panels/PLGraphAttributesCanvas.h"
#include "document/panels/PLGraphAttributesEditCount.h"
#include "document/widgets/panels/PLAxisPane.h"
#include "document/widgets/panels/PLSymbolLineListView.h"
#include "document/widgets/panels/PLSymbolLinePane.h"

#include "document/PloriaDoc.h"
#include "graph/graph/PLGraphDefaults.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLCanvasDecoders.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/runtime/Modal.h"
#include "platform/runtime/NotificationCenter.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <mutex>

namespace {

const QString kSnapshotKey = QStringLiteral("sObjectArray");

// The worksheet's Y-scale keys the snapshot keeps, and their Y2 twins.
const QStringList kYKeys { QStringLiteral("sYMin"), QStringLiteral("sYMax"), QStringLiteral("sYDiv") };
const QStringList kY2Keys { QStringLiteral("sY2Min"), QStringLiteral("sY2Max"), QStringLiteral("sY2Div") };

// The snapshot holds canvas objects only; graphs decode with the application's defaults.
void registerSnapshotDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerCanvasObjectDecoders();
        PLGraphObject::registerDecoder(PLGraphDefaults::application());
    });
}

} // namespace

PLGraphAttributesController::PLGraphAttributesController(QWidget* parent)
    : QDialog(parent)
    , attributesTabView_(new QTabWidget)
    , revertButton_(new QPushButton(QStringLiteral("Revert")))
    , closeButton_(new QPushButton(QStringLiteral("Close")))
{
    setWindowTitle(QStringLiteral("Graph Attributes"));
    setObjectName(QStringLiteral("PLGraphAttributesFrame"));
    fAxisPane_ = new PLAxisPane(this);
    fSymbolLinePane_ = new PLSymbolLinePane(this);
    attributesTabView_->addTab(fAxisPane_, QStringLiteral("Axes"));
    attributesTabView_->addTab(fSymbolLinePane_, QStringLiteral("Symbols and Lines"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(revertButton_);
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    closeButton_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(attributesTabView_);
    layout->addLayout(buttons);
    connect(attributesTabView_, &QTabWidget::currentChanged, this,
        [this](int index) { fSymbolLinePane_->symbolLineListView()->tabViewWillSelectTabViewItem(index); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { pushCloseButton(); });
    connect(revertButton_, &QPushButton::clicked, this, [this] { pushRevertButton(); });
    fLoaded_ = true;
}

PLGraphAttributesController::~PLGraphAttributesController() = default;

PLGraphAttributesController& PLGraphAttributesController::sharedPLGraphAttributesController()
{
    // Kept for the whole run; reachable, so never reported as lost.
    static PLGraphAttributesController* shared = new PLGraphAttributesController;
    return *shared;
}

void PLGraphAttributesController::runOnCanvas(PLGraphAttributesCanvas& canvas, int pane)
{
    setFTargetView(&canvas);
    selectPane(pane);
    presetGraphAttributes();
    if (!fTargetObject_)
        return;
    running_ = true;
    platform::Modal::runModal(*this);
    // A run that ended without Close (the window closed) still ends the panel properly.
    if (running_)
        pushCloseButton();
    hide();
}

void PLGraphAttributesController::selectPane(int pane)
{
    fSelectedPane_ = pane == kSymbolLinePane ? kSymbolLinePane : kAxisPane;
}

QByteArray PLGraphAttributesController::archiveOfObjects(const PLObjectArray& objects)
{
    platform::KeyedArchiver coder;
    coder.encodeObjectArray(objects, kSnapshotKey);
    return coder.encodedData();
}

void PLGraphAttributesController::presetGraphAttributes()
{
    gGraphAttributesEditCount = 0;
    PloriaDoc* doc = fTargetView_ ? &fTargetView_->ownerDocument() : nullptr;
    fTargetObject_ = fTargetView_ ? fTargetView_->searchSelectedGraphObject() : nullptr;
    if (!doc || !fTargetObject_) {
        fTargetObject_.reset();
        return;
    }
    savedObjectsForReverse_ = archiveOfObjects(doc->fObjectArray());
    savedScaleParamDictionary_.clear();
    for (const QString& key : kYKeys)
        savedScaleParamDictionary_.insert(key, doc->paramRecStrKey(key));
    if (fTargetObject_->fIsDoubleY()) {
        for (const QString& key : kY2Keys)
            savedScaleParamDictionary_.insert(key, doc->paramRecStrKey(key));
    }
    fAxisPane_->presetAttributes();
    fSymbolLinePane_->presetAttributes();
    attributesTabView_->setCurrentIndex(fSelectedPane_);
}

void PLGraphAttributesController::pushCloseButton()
{
    if (gGraphAttributesEditCount > 0 && fTargetView_) {
        fTargetView_->ownerDocument().updateChangeCount(platform::ChangeKind::Done);
    }
    endPanel();
}

void PLGraphAttributesController::endPanel()
{
    savedObjectsForReverse_.clear();
    savedScaleParamDictionary_.clear();
    fAxisPane_->clearWhenClosed();
    fSymbolLinePane_->clearWhenClosed();
    fTargetObject_.reset();
    gGraphAttributesEditCount = 0;
    if (running_) {
        running_ = false;
        done(QDialog::Accepted);
    }
}

void PLGraphAttributesController::reject()
{
    pushCloseButton();
}

void PLGraphAttributesController::pushRevertButton()
{
    if (gGraphAttributesEditCount < 1 || !fTargetView_)
        return;
    PloriaDoc* doc = &fTargetView_->ownerDocument();
    registerSnapshotDecoders();
    platform::KeyedUnarchiver coder(savedObjectsForReverse_);
    PLObjectArray restored;
    for (const platform::CodablePtr& object : coder.decodeObjectsForKey(kSnapshotKey)) {
        if (auto canvasObject = std::dynamic_pointer_cast<PLObject>(object))
            restored.push_back(std::move(canvasObject));
    }
    // A snapshot that does not read back whole never replaces the document's objects.
    if (!coder.isValid() || coder.hasDecodingFailures())
        return;
    gGraphAttributesEditCount = 0;
    doc->setFObjectArray(std::move(restored));
    fTargetView_->setNeedsDisplay();
    // The edited graph is now the restored one; the old one lives on only while this
    // panel held it.
    fTargetObject_ = fTargetView_->searchSelectedGraphObject();
    if (!fTargetObject_) {
        endPanel();
        return;
    }
    fTargetView_->noteAttributesToAttPalette();
    fAxisPane_->setGraphParaToPanelIsInit(false);
    fSymbolLinePane_->whenRevertOnSymbolLinePane();
    platform::NotificationCenter::defaultCenter().postNotification(
        PLPiledBarScaleChangedNotification, this, savedScaleParamDictionary_);
}

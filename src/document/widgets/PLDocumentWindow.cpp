// The document window's layout, closing, title, frame and document actions.
#include "document/widgets/PLDocumentWindow.h"

#include "document/widgets/panels/PLDocSizeController.h"

#include "document/PloriaDoc.h"
#include "document/widgets/PLDocumentActions.h"
#include "document/widgets/PLGraphView.h"
#include "platform/document/DocumentController.h"
#include "platform/widgets/MainWindowTracker.h"
#include "platform/widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <cmath>

namespace {
PLDocumentWindow::MenuBarFiller& menuBarFiller()
{
    static PLDocumentWindow::MenuBarFiller filler;
    return filler;
}

constexpr qint64 kTextTool = 1;
} // namespace

PLDocumentWindow::PLDocumentWindow(PloriaDoc& document)
    : document_(&document)
{
    setObjectName(QStringLiteral("PloriaDoc"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    scrollView_ = new QScrollArea(this);
    scrollView_->setObjectName(QStringLiteral("scrollView"));
    // The clip area around the page is grey, so the page's edge shows.
    scrollView_->setBackgroundRole(QPalette::Dark);
    scrollView_->setAutoFillBackground(true);
    scrollView_->viewport()->setBackgroundRole(QPalette::Dark);
    scrollView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scrollView_->setWidgetResizable(false);
    graphView_ = new PLGraphView(document);
    scrollView_->setWidget(graphView_);
    setCentralWidget(scrollView_);
    if (const MenuBarFiller& filler = menuBarFiller())
        filler(*menuBar(), *this);
    // A window as large as the page and its scroll bars, within the screen.
    const QSize page = graphView_->size();
    QSize wanted(page.width() + scrollView_->frameWidth() * 2 + 24,
        page.height() + scrollView_->frameWidth() * 2 + 24 + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    resize(wanted);
    platform::MainWindowTracker::shared().registerWindow(this, true);
    // A document without a frame of its own opens a step away from the main document.
    platform::keepOnScreen(this, platform::FirstPlace::CascadeFromMainWindow, [this] { return frameGiven_; });
}

PLDocumentWindow::~PLDocumentWindow()
{
    // The canvas disconnects itself from the document as it goes.
    delete scrollView_->takeWidget();
}

void PLDocumentWindow::setMenuBarFiller(MenuBarFiller filler)
{
    menuBarFiller() = std::move(filler);
}

std::unique_ptr<platform::WindowController> PLDocumentWindow::makeWindowController(
    platform::Document& document)
{
    auto* doc = dynamic_cast<PloriaDoc*>(&document);
    if (!doc)
        return nullptr;
    return std::make_unique<PLDocumentWindow>(*doc);
}

PLDocumentWindow* PLDocumentWindow::windowOf(QWidget* widget)
{
    return widget ? qobject_cast<PLDocumentWindow*>(widget->window()) : nullptr;
}

bool PLDocumentWindow::windowShouldClose()
{
    if (graphView_->editor().fKindOfTool() != kTextTool)
        return true;
    const bool wasEditing = graphView_->closeTextEditing();
    graphView_->editor().setFKindOfTool(0);
    if (wasEditing)
        return true;
    // The request is made again once the tool has changed, as a second close command.
    QTimer::singleShot(0, this, [this] { close(); });
    return false;
}

void PLDocumentWindow::closeEvent(QCloseEvent* event)
{
    if (closingForGood_) {
        announceClose();
        event->accept();
        return;
    }
    event->ignore();
    if (!windowShouldClose())
        return;
    platform::DocumentController& controller = platform::DocumentController::sharedDocumentController();
    const auto documents = controller.documents();
    if (std::find(documents.begin(), documents.end(), document_) != documents.end()) {
        // The controller asks about unsaved changes and closes the window through
        // closeWindow. Qt drops a close asked for while this one is handled, so when the
        // controller closed the document, this close is the one that goes through.
        controller.closeDocument(*document_);
        if (closingForGood_) {
            announceClose();
            event->accept();
        }
        return;
    }
    announceClose();
    event->accept();
}

void PLDocumentWindow::announceClose()
{
    if (closeAnnounced_)
        return;
    closeAnnounced_ = true;
    platform::MainWindowTracker::shared().windowWillClose(this);
}

void PLDocumentWindow::showWindow()
{
    show();
    raise();
    activateWindow();
}

void PLDocumentWindow::closeWindow()
{
    closingForGood_ = true;
    close();
}

platform::Rect PLDocumentWindow::windowFrame() const
{
    return platform::Rect(QRectF(geometry()));
}

void PLDocumentWindow::setWindowFrame(const platform::Rect& frame)
{
    QRect wanted = frame.standardized().toQRectF().toRect();
    if (wanted.width() < 100 || wanted.height() < 100)
        return;
    // A frame saved on a larger or other screen is brought back onto this one.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        wanted.setSize(wanted.size().boundedTo(available.size()));
        wanted.moveLeft(std::clamp(wanted.left(), available.left(), available.right() - wanted.width() + 1));
        wanted.moveTop(std::clamp(wanted.top(), available.top(), available.bottom() - wanted.height() + 1));
    }
    setGeometry(wanted);
    frameGiven_ = true;
}

void PLDocumentWindow::synchronizeWindowTitleWithDocumentName()
{
    setWindowTitle(document_->displayName() + QStringLiteral("[*]"));
    setWindowModified(document_->isDocumentEdited());
}

std::vector<platform::ActionTarget*> PLDocumentWindow::actionTargets()
{
    return { graphView_, this };
}

bool PLDocumentWindow::respondsToAction(const QString& id) const
{
    using namespace PLDocumentAction;
    return id == kSaveDocument || id == kSaveDocumentAs || id == kRevertDocumentToSaved
        || id == kPrintDocument || id == kPerformClose || id == kShowDocumentSize;
}

bool PLDocumentWindow::validateAction(const QString& id, QAction&)
{
    if (id == PLDocumentAction::kRevertDocumentToSaved)
        return !document_->fileURL().isEmpty() && document_->isDocumentEdited();
    return respondsToAction(id);
}

void PLDocumentWindow::performAction(const QString& id, QAction&)
{
    using namespace PLDocumentAction;
    platform::DocumentController& controller = platform::DocumentController::sharedDocumentController();
    if (id == kSaveDocument)
        controller.saveDocument(*document_);
    else if (id == kSaveDocumentAs)
        controller.saveDocumentAs(*document_);
    else if (id == kRevertDocumentToSaved)
        controller.revertDocumentToSaved(*document_);
    else if (id == kPrintDocument)
        printDocument();
    else if (id == kPerformClose)
        close();
    else if (id == kShowDocumentSize)
        PLDocSizeController::showDocumentSize(*this);
}

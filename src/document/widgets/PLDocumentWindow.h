// The window of one document: the menu bar the application fills, a scroll view whose
// grey clip area surrounds the page, and the canvas. It asks before closing, keeps the
// document's title and edited mark, takes the document's actions (save, save as, revert,
// print, close) and prints the document.
#pragma once

#include "platform/document/Document.h"
#include "platform/widgets/ActionTarget.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class PloriaDoc;
class PLGraphView;
class QPrinter;
class QScrollArea;

class PLDocumentWindow : public QMainWindow,
                         public platform::WindowController,
                         public platform::ActionTargetChain,
                         public platform::ActionTarget {
    Q_OBJECT
public:
    explicit PLDocumentWindow(PloriaDoc& document);
    ~PLDocumentWindow() override;

    // How the application fills each new window's menu bar.
    using MenuBarFiller = std::function<void(QMenuBar& menuBar, PLDocumentWindow& window)>;
    static void setMenuBarFiller(MenuBarFiller filler);
    // The window factory the document controller uses for application documents.
    static std::unique_ptr<platform::WindowController> makeWindowController(platform::Document& document);
    // The document window showing `widget`, if any.
    static PLDocumentWindow* windowOf(QWidget* widget);

    PloriaDoc& document() const { return *document_; }
    PLGraphView& graphView() const { return *graphView_; }
    QScrollArea& scrollView() const { return *scrollView_; }

    // Whether the window may close now: a text edit in progress ends first, and a close
    // that only ended the text tool's waiting state is asked again.
    bool windowShouldClose();

    // Prints through the system print dialog (a modal run).
    void printDocument();
    // Prints the document's visible objects on `printer`, one page, shrunk to fit the
    // printable area; on the GUI thread, so the canvas cannot change the objects while
    // they are drawn. A page printed to a PDF file is written by our own page writer, with
    // the compact series content of an export; a printer, or a grey PDF, gets Qt's drawing.
    // After half a second an application-modal progress window over `parent` offers
    // Cancel, which prints nothing. Answers false, after an alert unless cancelled, when
    // nothing was printed.
    static bool printDocumentOnPrinter(PloriaDoc& document, QPrinter& printer, QWidget* parent = nullptr);

    // platform::WindowController
    void showWindow() override;
    void closeWindow() override;
    platform::Rect windowFrame() const override;
    void setWindowFrame(const platform::Rect& frame) override;
    void synchronizeWindowTitleWithDocumentName() override;

    // platform::ActionTargetChain: the canvas first, then the window.
    std::vector<platform::ActionTarget*> actionTargets() override;
    // platform::ActionTarget: the document's own actions.
    bool respondsToAction(const QString& id) const override;
    bool validateAction(const QString& id, QAction& action) override;
    void performAction(const QString& id, QAction& action) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Tells the main-window tracker, once, that the window goes.
    void announceClose();

    PloriaDoc* document_;
    PLGraphView* graphView_ = nullptr;
    QScrollArea* scrollView_ = nullptr;
    bool closingForGood_ = false;
    bool closeAnnounced_ = false;
    // The document gave the window its frame (a saved document's own).
    bool frameGiven_ = false;
};

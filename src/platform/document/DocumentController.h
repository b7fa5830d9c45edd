// The application's open documents: new, open (type from content and extension), save,
// save as, revert, close with the unsaved-changes question, and the review of every
// unsaved document before quitting. The application supplies how documents and their
// windows are made; everything that asks the user goes through the alert and file-panel
// seams.
#pragma once

#include "platform/document/Document.h"
#include "platform/runtime/Progress.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A document type as the application declares it.
struct DocumentTypeInfo {
    QString name;
    // Lower-case extensions without the dot; the first is the one saving adds.
    QStringList extensions;
    // The bytes a file of this type starts with; empty when the type has no signature.
    QByteArray contentPrefix;
    // Filter text for the file panels, such as "Ploria documents".
    QString description;
};

class DocumentController {
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    using WindowFactory = std::function<std::unique_ptr<WindowController>(Document&)>;

    static DocumentController& sharedDocumentController();

    DocumentController();
    ~DocumentController();
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    void setDocumentFactory(DocumentFactory factory) { documentFactory_ = std::move(factory); }
    // Opening a document (reading it and loading its window) runs under a monitor made
    // by this factory, which shows progress with Cancel when it takes long; a cancelled
    // open leaves no document and shows no alert.
    using ProgressFactory = std::function<std::unique_ptr<ProgressMonitor>()>;
    void setOpeningProgress(ProgressFactory factory) { openingProgress_ = std::move(factory); }
    // Without a window factory documents have no window (a window-free program or test).
    void setWindowFactory(WindowFactory factory) { windowFactory_ = std::move(factory); }
    // Writes text still being edited (the worksheet's) into its document; run before
    // every save, close and print so no edit is lost.
    void setPendingEditsWriter(std::function<void()> writer) { pendingEditsWriter_ = std::move(writer); }
    void commitPendingEdits() const;

    // The first type declared is the default type: new documents and files of no known
    // type take it.
    void addDocumentType(const DocumentTypeInfo& type) { types_.push_back(type); }
    const std::vector<DocumentTypeInfo>& documentTypes() const { return types_; }
    // A file's type: the type whose signature the file starts with, else the type of its
    // extension, else the default type.
    QString typeForContentsOfURL(const QString& path) const;

    const std::vector<Document*> documents() const;
    // The open document of a file, if any.
    Document* documentForURL(const QString& path) const;

    // A new untitled document with its window, shown.
    Document* openUntitledDocument();
    // Opens a file into a new document and shows its window; a file already open only
    // brings its window forward. Answers null, after the read's alert, when the file
    // cannot be read.
    Document* openDocumentWithContentsOfURL(const QString& path);
    // Opens a file as a new untitled document named after the file, so saving asks for a
    // place and the file itself is never written (the shipped examples open this way).
    // Answers null, after the read's alert, when the file cannot be read.
    Document* openUntitledCopyOfURL(const QString& path);
    // The open panel, then each chosen file.
    std::vector<Document*> openDocument();

    // Save: to the document's own file, or through the save panel when it has none.
    // Answers 0, a failure code, or code::Cancelled when the panel was cancelled.
    int saveDocument(Document& document);
    int saveDocumentAs(Document& document);
    // Asks first; reverting to the file keeps the document as it is when the file cannot
    // be read again.
    int revertDocumentToSaved(Document& document);

    // Closes a document: it may refuse (canCloseDocument), then an edited document asks
    // whether to save. Answers whether it closed. The document and its window are
    // released on the next turn of the event loop, since the close may come from the
    // window's own close event.
    bool closeDocument(Document& document);
    // Before quitting: every edited document is reviewed (one question for one document,
    // a review question first for several). Answers false when the user cancelled; the
    // documents reviewed so far stay closed.
    bool reviewUnsavedDocumentsAndQuit();
    // Releases the documents closed since the last turn of the event loop.
    void releaseClosedDocuments();

private:
    const DocumentTypeInfo* typeNamed(const QString& name) const;
    std::unique_ptr<Document> makeDocument();
    // Keeps the document and loads its window. An opened document whose loading was
    // cancelled (its installed monitor stopped) is let go without a question: null.
    Document* adopt(std::unique_ptr<Document> document, bool opened = false);
    int askToSaveBeforeClosing(Document& document);

    DocumentFactory documentFactory_;
    WindowFactory windowFactory_;
    std::function<void()> pendingEditsWriter_;
    std::vector<DocumentTypeInfo> types_;
    ProgressFactory openingProgress_;
    std::vector<std::unique_ptr<Document>> documents_;
    std::vector<std::unique_ptr<Document>> closed_;
    int untitledCount_ = 0;
    QObject releaseContext_;
};

} // namespace platform

// Opening, saving, reverting and closing documents, and the review of unsaved documents
// at quit, with every question asked through the alert and file-panel seams.
#include "platform/document/DocumentController.h"

#include "platform/runtime/Alerts.h"
#include "platform/runtime/ErrorCodes.h"
#include "platform/runtime/FileDialogs.h"
#include "platform/runtime/ProcessObjects.h"
#include "platform/runtime/Progress.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

QString text(const char* key, const char* fallback)
{
    return localizedString(
        QString::fromLatin1(key), QStringLiteral("Localizable"), QString::fromUtf8(fallback));
}

QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.absoluteFilePath() : resolved;
}

// Answers of the unsaved-changes question, in the order of its buttons.
enum SaveAnswer { kSave = 0, kCancel = 1, kDontSave = 2 };
// Answers of the review question at quit.
enum ReviewAnswer { kReview = 0, kCancelQuit = 1, kDiscard = 2 };

} // namespace

DocumentController& DocumentController::sharedDocumentController()
{
    return ProcessObjects::shared<DocumentController>([] { return new DocumentController; });
}

DocumentController::DocumentController() = default;

DocumentController::~DocumentController()
{
    closed_.clear();
    documents_.clear();
}

void DocumentController::commitPendingEdits() const
{
    if (pendingEditsWriter_)
        pendingEditsWriter_();
}

const DocumentTypeInfo* DocumentController::typeNamed(const QString& name) const
{
    const auto it = std::find_if(types_.begin(), types_.end(), [&](const auto& t) { return t.name == name; });
    return it == types_.end() ? nullptr : &*it;
}

QString DocumentController::typeForContentsOfURL(const QString& path) const
{
    if (types_.empty())
        return {};
    // Only a regular file is looked into; reading anything else could block. Its open
    // is then refused with the read alert.
    QFile file;
    if (openRegularFile(path, file)) {
        const QByteArray head = file.read(64);
        for (const DocumentTypeInfo& type : types_) {
            if (!type.contentPrefix.isEmpty() && head.startsWith(type.contentPrefix))
                return type.name;
        }
    }
    const QString extension = QFileInfo(path).suffix().toLower();
    for (const DocumentTypeInfo& type : types_) {
        if (type.extensions.contains(extension))
            return type.name;
    }
    return types_.front().name;
}

const std::vector<Document*> DocumentController::documents() const
{
    std::vector<Document*> list;
    for (const auto& document : documents_)
        list.push_back(document.get());
    return list;
}

Document* DocumentController::documentForURL(const QString& path) const
{
    const QString wanted = canonical(path);
    for (const auto& document : documents_) {
        if (!document->fileURL().isEmpty() && canonical(document->fileURL()) == wanted)
            return document.get();
    }
    return nullptr;
}

std::unique_ptr<Document> DocumentController::makeDocument()
{
    return documentFactory_ ? documentFactory_() : nullptr;
}

Document* DocumentController::adopt(std::unique_ptr<Document> document, bool opened)
{
    Document* added = document.get();
    documents_.push_back(std::move(document));
    if (windowFactory_) {
        added->setWindowController(windowFactory_(*added));
        added->windowControllerDidLoadNib();
        if (opened && progressCancelled()) {
            std::unique_ptr<Document> closing = std::move(documents_.back());
            documents_.pop_back();
            if (WindowController* window = closing->windowController())
                window->closeWindow();
            closed_.push_back(std::move(closing));
            QTimer::singleShot(0, &releaseContext_, [this] { releaseClosedDocuments(); });
            return nullptr;
        }
        if (WindowController* window = added->windowController()) {
            window->synchronizeWindowTitleWithDocumentName();
            window->showWindow();
        }
    } else {
        added->windowControllerDidLoadNib();
    }
    return added;
}

Document* DocumentController::openUntitledDocument()
{
    std::unique_ptr<Document> document = makeDocument();
    if (!document)
        return nullptr;
    ++untitledCount_;
    document->setUntitledName(untitledCount_ == 1
            ? text("untitledDocumentName", "Untitled")
            : text("untitledDocumentNameNumbered", "Untitled %@")
                  .replace(QStringLiteral("%@"), QString::number(untitledCount_)));
    if (!types_.empty())
        document->setFileType(types_.front().name);
    return adopt(std::move(document));
}

Document* DocumentController::openDocumentWithContentsOfURL(const QString& path)
{
    if (Document* open = documentForURL(path)) {
        if (WindowController* window = open->windowController())
            window->showWindow();
        return open;
    }
    std::unique_ptr<Document> document = makeDocument();
    if (!document)
        return nullptr;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::unique_ptr<ProgressMonitor> monitor = openingProgress_ ? openingProgress_() : nullptr;
    const ProgressScope scope(monitor.get());
    if (document->openURL(absolute, typeForContentsOfURL(absolute)) != code::Success)
        return nullptr;
    return adopt(std::move(document), true);
}

Document* DocumentController::openUntitledCopyOfURL(const QString& path)
{
    std::unique_ptr<Document> document = makeDocument();
    if (!document)
        return nullptr;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::unique_ptr<ProgressMonitor> monitor = openingProgress_ ? openingProgress_() : nullptr;
    const ProgressScope scope(monitor.get());
    if (document->openURL(absolute, typeForContentsOfURL(absolute)) != code::Success)
        return nullptr;
    document->setFileURL(QString());
    document->setUntitledName(QFileInfo(absolute).completeBaseName());
    return adopt(std::move(document), true);
}

std::vector<Document*> DocumentController::openDocument()
{
    FilePanelRequest request;
    request.title = text("openPanelTitle", "Open");
    bool untyped = false;
    for (const DocumentTypeInfo& type : types_) {
        if (!type.extensions.isEmpty())
            request.nameFilters << type.description + QStringLiteral(" (*.")
                    + type.extensions.join(QStringLiteral(" *.")) + u')';
        else
            untyped = true;
    }
    // Types told only by their contents have no name pattern; without a filter for every
    // file their documents could not be chosen.
    if (untyped)
        request.nameFilters << text("allFilesFilter", "All files") + QStringLiteral(" (*)");
    request.allowsMultipleSelection = true;
    std::vector<Document*> opened;
    for (const QString& path : FileDialogs::runOpenPanel(request)) {
        if (Document* document = openDocumentWithContentsOfURL(path))
            opened.push_back(document);
    }
    return opened;
}

int DocumentController::saveDocument(Document& document)
{
    if (document.fileURL().isEmpty())
        return saveDocumentAs(document);
    commitPendingEdits();
    return document.saveDocument();
}

int DocumentController::saveDocumentAs(Document& document)
{
    commitPendingEdits();
    const DocumentTypeInfo* type = typeNamed(document.fileType());
    if (!type && !types_.empty())
        type = &types_.front();
    const QString extension = type && !type->extensions.isEmpty() ? type->extensions.front() : QString();
    FilePanelRequest request;
    request.title = text("savePanelTitle", "Save As");
    request.fileName = QFileInfo(document.displayName()).completeBaseName();
    if (!extension.isEmpty()) {
        request.fileName += u'.' + extension;
        request.nameFilters << type->description + QStringLiteral(" (*.") + extension + u')';
    }
    if (!document.fileURL().isEmpty())
        request.directory = QFileInfo(document.fileURL()).absolutePath();
    if (WindowController* window = document.windowController())
        request.parentWindow = dynamic_cast<QObject*>(window);
    QString path = FileDialogs::runSavePanel(request);
    if (path.isEmpty())
        return code::Cancelled;
    if (!extension.isEmpty() && QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        path += u'.' + extension;
    return document.saveDocumentAs(path, type ? type->name : document.fileType());
}

int DocumentController::revertDocumentToSaved(Document& document)
{
    if (document.fileURL().isEmpty())
        return code::Cancelled;
    const int answer = Alerts::run(AlertRequest { text("revertQuestion_01", "Revert to the saved version?"),
        substitutePlaceholders(
            text("revertQuestion_0101",
                "The changes made to the document “%@” since it was last saved will be lost."),
            { document.displayName() }),
        { text("revertButton", "Revert"), text("cancelButton", "Cancel") } });
    if (answer != 0)
        return code::Cancelled;
    return document.revertDocumentToSaved();
}

int DocumentController::askToSaveBeforeClosing(Document& document)
{
    return Alerts::run(AlertRequest {
        substitutePlaceholders(
            text("saveChangesQuestion_01", "Do you want to save the changes made to the document “%@”?"),
            { document.displayName() }),
        text("saveChangesQuestion_0101", "Your changes will be lost if you don’t save them."),
        { text("saveButton", "Save"), text("cancelButton", "Cancel"),
            text("dontSaveButton", "Don’t Save") } });
}

bool DocumentController::closeDocument(Document& document)
{
    const auto it = std::find_if(
        documents_.begin(), documents_.end(), [&](const auto& d) { return d.get() == &document; });
    if (it == documents_.end())
        return false;
    commitPendingEdits();
    if (!document.canCloseDocument())
        return false;
    if (document.isDocumentEdited()) {
        const int answer = askToSaveBeforeClosing(document);
        if (answer == kCancel)
            return false;
        if (answer == kSave && saveDocument(document) != code::Success)
            return false;
    }
    std::unique_ptr<Document> closing = std::move(*it);
    documents_.erase(it);
    if (WindowController* window = closing->windowController())
        window->closeWindow();
    closed_.push_back(std::move(closing));
    QTimer::singleShot(0, &releaseContext_, [this] { releaseClosedDocuments(); });
    return true;
}

void DocumentController::releaseClosedDocuments()
{
    closed_.clear();
}

bool DocumentController::reviewUnsavedDocumentsAndQuit()
{
    std::vector<Document*> edited;
    for (const auto& document : documents_) {
        if (document->isDocumentEdited())
            edited.push_back(document.get());
    }
    if (edited.size() > 1) {
        const int answer = Alerts::run(AlertRequest {
            substitutePlaceholders(
                text("reviewQuestion_01",
                    "You have %@ documents with unsaved changes. Do you want to review these "
                    "changes before quitting?"),
                { QString::number(edited.size()) }),
            text("reviewQuestion_0101", "If you don’t review your documents, all your changes will be lost."),
            { text("reviewButton", "Review Changes…"), text("cancelButton", "Cancel"),
                text("discardButton", "Discard Changes") } });
        if (answer == kCancelQuit)
            return false;
        if (answer == kDiscard) {
            // Discarded once: the windows closing as the program quits ask nothing more.
            for (Document* document : edited)
                document->updateChangeCount(ChangeKind::Cleared);
            return true;
        }
    }
    for (Document* document : edited) {
        if (!closeDocument(*document))
            return false;
    }
    return true;
}

} // namespace platform

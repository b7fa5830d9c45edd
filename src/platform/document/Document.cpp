// The document base: bounded file reads, atomic writes, the edited mark.
#include "platform/document/Document.h"

#include "platform/runtime/Alerts.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/ErrorCodes.h"
#include "platform/runtime/Parallel.h"
#include "platform/runtime/Progress.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/Strings.h"

#include <QFile>
#include <QFileInfo>

namespace platform {

Document::Document()
{
    undoManager_.setChangeObserver([this](ChangeKind kind) { updateChangeCount(kind); });
}

Document::~Document()
{
    // The window may still ask the document for its name while it goes.
    windowController_.reset();
}

QString Document::displayName() const
{
    if (fileURL_.isEmpty())
        return untitledName_.isEmpty() ? QStringLiteral("Untitled") : untitledName_;
    return QFileInfo(fileURL_).fileName();
}

void Document::setWindowController(std::unique_ptr<WindowController> controller)
{
    windowController_ = std::move(controller);
}

void Document::updateChangeCount(ChangeKind kind)
{
    const bool wasEdited = isDocumentEdited();
    switch (kind) {
    case ChangeKind::Done:
    case ChangeKind::Redone:
        ++changeCount_;
        break;
    case ChangeKind::Undone:
        --changeCount_;
        break;
    case ChangeKind::Cleared:
        changeCount_ = 0;
        break;
    }
    if (windowController_ && wasEdited != isDocumentEdited())
        windowController_->synchronizeWindowTitleWithDocumentName();
}

int Document::readFromURL(const QString& path, const QString& typeName)
{
    QByteArray data;
    bool read = false;
    // Tens of megabytes take a while to read: off the GUI thread, which keeps turning.
    if (!runPolling([&] { read = readRegularFile(path, kMaxFileBytes, data); }))
        return code::Cancelled;
    if (!read)
        return code::FileReadUnknown;
    return readFromData(data, typeName);
}

int Document::openURL(const QString& path, const QString& typeName)
{
    setFileURL(path);
    setFileType(typeName);
    const int result = readFromURL(path, typeName);
    if (result != code::Success) {
        // A read the user stopped is no failure to report.
        if (progressCancelled())
            return code::Cancelled;
        presentError(code::FileReadUnknown, path);
        return result;
    }
    updateChangeCount(ChangeKind::Cleared);
    return result;
}

int Document::writeToURL(const QString& path, const QString& typeName, QString& reason)
{
    QByteArray data;
    int result = dataOfType(typeName, data);
    if (result != code::Success)
        return result;
    if (data.size() > kMaxFileBytes || !canBeReadBack(data))
        return code::FileWriteTooLarge;
    if (!writeFileAtomically(path, data, &reason))
        return code::FileWriteUnknown;
    return code::Success;
}

bool Document::canBeReadBack(const QByteArray&) const
{
    return true;
}

int Document::saveDocument()
{
    return saveDocumentAs(fileURL_, fileType_);
}

int Document::saveDocumentAs(const QString& path, const QString& typeName)
{
    QString reason;
    const int result = path.isEmpty() ? code::FileWriteUnknown : writeToURL(path, typeName, reason);
    if (result != code::Success) {
        presentError(result == code::FileWriteTooLarge ? result : code::FileWriteUnknown, path, reason);
        return result;
    }
    const bool renamed = path != fileURL_;
    setFileURL(path);
    setFileType(typeName);
    updateChangeCount(ChangeKind::Cleared);
    if (renamed && windowController_)
        windowController_->synchronizeWindowTitleWithDocumentName();
    return result;
}

int Document::revertDocumentToSaved()
{
    reverting_ = true;
    const int result = readFromURL(fileURL_, fileType_);
    reverting_ = false;
    if (result != code::Success) {
        presentError(code::FileReadUnknown, fileURL_);
        return result;
    }
    updateChangeCount(ChangeKind::Cleared);
    return result;
}

void Document::presentError(int errorCode, const QString& path, const QString& reason)
{
    const QString table = QStringLiteral("Localizable");
    const bool writing = errorCode == code::FileWriteUnknown || errorCode == code::FileWriteTooLarge;
    const QString title = writing ? localizedString(QStringLiteral("documentWriteError_01"), table,
                              QStringLiteral("The document could not be saved."))
                                  : localizedString(QStringLiteral("documentReadError_01"), table,
                                      QStringLiteral("The document could not be opened."));
    const QString text = errorCode == code::FileWriteTooLarge
        ? localizedString(QStringLiteral("documentWriteError_0102"), table,
            QStringLiteral("%@ was not saved: the document is too large to be opened again."))
        : writing && !reason.isEmpty() ? localizedString(QStringLiteral("documentWriteError_0103"), table,
              QStringLiteral("The file %@ could not be written: %@."))
        : writing                      ? localizedString(QStringLiteral("documentWriteError_0101"), table,
                                   QStringLiteral("The file %@ could not be written."))
                                       : localizedString(QStringLiteral("documentReadError_0101"), table,
                                           QStringLiteral("The file %@ is damaged or is not a document of this program."));
    Alerts::run(AlertRequest { title, substitutePlaceholders(text, { QFileInfo(path).fileName(), reason }),
        { QStringLiteral("Ok") } });
}

} // namespace platform

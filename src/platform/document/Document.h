// The document base: a file location and type, the edited mark, reading and writing
// through hooks that the application's document class fills in, atomic saves and revert.
#pragma once

#include "platform/document/UndoManager.h"

#include "platform/drawing/Geometry.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// What a document asks of the window that shows it. The widget half implements it; a
// window-free program or test may give a document none.
class WindowController {
public:
    virtual ~WindowController() = default;
    virtual void showWindow() = 0;
    // Closes the window without asking anything; the document is closing.
    virtual void closeWindow() = 0;
    // The window's frame in screen coordinates.
    virtual Rect windowFrame() const = 0;
    virtual void setWindowFrame(const Rect& frame) = 0;
    // The title or the edited mark changed.
    virtual void synchronizeWindowTitleWithDocumentName() = 0;
};

namespace code {
// Failures of reading and writing a document file, numbered as the document machinery
// numbers them.
inline constexpr int FileReadUnknown = 256;
inline constexpr int FileWriteUnknown = 512;
// The document would be written in a form its own reader refuses (too large): it is not
// written at all, so no file is left that cannot be opened again.
inline constexpr int FileWriteTooLarge = 513;
} // namespace code

class Document {
public:
    // Files larger than this are refused without being read.
    static constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;

    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Empty until the document has been read from or written to a file.
    const QString& fileURL() const { return fileURL_; }
    void setFileURL(const QString& path) { fileURL_ = path; }
    const QString& fileType() const { return fileType_; }
    void setFileType(const QString& typeName) { fileType_ = typeName; }

    // The edited mark: a change done (or redone) counts one up, an undone one down;
    // Cleared makes the document clean, as a save or a revert does.
    void updateChangeCount(ChangeKind kind);
    bool isDocumentEdited() const { return changeCount_ != 0; }

    // The document's undo history; its steps drive the edited mark.
    UndoManager& undoManager() { return undoManager_; }

    // The name shown in the window title: the file's name, or the untitled name the
    // document controller gave it.
    QString displayName() const;
    void setUntitledName(const QString& name) { untitledName_ = name; }

    // The window of the document; owned by the document.
    WindowController* windowController() const { return windowController_.get(); }
    void setWindowController(std::unique_ptr<WindowController> controller);
    // Builds the window (the window controller's layout has been loaded): the document
    // applies what it has read. The default does nothing.
    virtual void windowControllerDidLoadNib() { }
    // Whether the document may close now (for example, text editing must end first).
    virtual bool canCloseDocument() { return true; }

    // Hooks. readFromData must leave the document as it was when it fails; both answer
    // 0 or a failure code.
    virtual int readFromData(const QByteArray& data, const QString& typeName) = 0;
    virtual int dataOfType(const QString& typeName, QByteArray& data) = 0;
    // Whether `data`, made by dataOfType, lies within what readFromData accepts; the
    // size limit of reading is checked before this is asked.
    virtual bool canBeReadBack(const QByteArray& data) const;

    // Reads the file at `path` (bounded in size) through readFromData. The default keeps
    // the location and type on success; a document may change them afterwards.
    virtual int readFromURL(const QString& path, const QString& typeName);

    // Opens a file into a new document: reads it, takes its location and type, and shows
    // the failure alert when it cannot be read.
    int openURL(const QString& path, const QString& typeName);
    // Writes the document to its own location and type, or to a new one (save as). The
    // file is replaced only once the whole new content is on disk; on success the
    // document takes the location and type and becomes clean. A failure shows its alert.
    int saveDocument();
    int saveDocumentAs(const QString& path, const QString& typeName);
    // Reads the document's own file again. On failure the alert is shown and the
    // document keeps its content and edited mark.
    int revertDocumentToSaved();
    // True while revertDocumentToSaved reads, so readFromData can tell a revert.
    bool isReverting() const { return reverting_; }

    // The alert of a read (FileReadUnknown) or write (FileWriteUnknown) failure; a write
    // failure names the system's reason when one is known.
    static void presentError(int errorCode, const QString& path, const QString& reason = QString());

private:
    // On a failure to write the file, `reason` says why as the system put it.
    int writeToURL(const QString& path, const QString& typeName, QString& reason);

    UndoManager undoManager_;
    std::unique_ptr<WindowController> windowController_;
    QString untitledName_;
    QString fileURL_;
    QString fileType_;
    qint64 changeCount_ = 0;
    bool reverting_ = false;
};

} // namespace platform

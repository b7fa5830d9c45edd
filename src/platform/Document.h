// The document base: a file location and type, the edited mark, reading and writing
// through hooks that the application's document class fills in, atomic saves and revert.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

namespace code {
// Failures of reading and writing a document file, numbered as the document machinery
// numbers them.
inline constexpr int FileReadUnknown = 256;
inline constexpr int FileWriteUnknown = 512;
} // namespace code

// What one change does to the edited mark.
enum class ChangeKind { Done, Undone, Redone, Cleared };

class Document {
public:
    // Files larger than this are refused without being read.
    static constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;

    Document() = default;
    virtual ~Document() = default;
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

    // Hooks. readFromData must leave the document as it was when it fails; both answer
    // 0 or a failure code.
    virtual int readFromData(const QByteArray& data, const QString& typeName) = 0;
    virtual int dataOfType(const QString& typeName, QByteArray& data) = 0;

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

    // The alert of a read (FileReadUnknown) or write (FileWriteUnknown) failure.
    static void presentError(int errorCode, const QString& path);

private:
    int writeToURL(const QString& path, const QString& typeName);

    QString fileURL_;
    QString fileType_;
    qint64 changeCount_ = 0;
    bool reverting_ = false;
};

} // namespace platform

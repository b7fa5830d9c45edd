// Registers the document thumbnailer and the document MIME type in the user's XDG data
// folder when the system's data folders do not hold them (a program run from its build
// or unpacked folder), so that the file browser shows thumbnails of saved documents.
// Window-free, for the application's start-up.
#pragma once

#include <QString>
#include <QStringList>

class PLPreviewRegistration {
public:
    enum class Result { InstalledSystemWide, Registered, AlreadyRegistered, Failed };

    static inline const QString kThumbnailerFile = QStringLiteral("thumbnailers/ploria.thumbnailer");
    static inline const QString kMimeFile = QStringLiteral("mime/packages/ploria.xml");

    // `thumbnailerPath` is the ploria-thumbnailer beside the program; `mimeXmlPath` the
    // MIME type file among its resources. Files are written atomically and only when
    // their content changes; the user's MIME database is then updated with a time limit.
    static Result registerPreviewIfNeeded(const QString& thumbnailerPath, const QString& mimeXmlPath);

    // The thumbnailer entry that runs `thumbnailerPath`, quoted as desktop entries quote.
    static QString thumbnailerEntry(const QString& thumbnailerPath);
};

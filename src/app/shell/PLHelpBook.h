// The manuals as a help book: HTML files in the program's "Manuals" folder, each named by
// its localized title, and the anchors inside them that context help opens.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class PLHelpBook {
public:
    static inline const QString kManualsFolder = QStringLiteral("Manuals");
    static inline const QString kManualExtension = QStringLiteral("html");

    // Reads the anchors of every manual in `<resources>/Manuals`.
    explicit PLHelpBook(const QString& resources);

    // "<resources>/Manuals/<title>.html"; empty when the title is not a safe file title.
    QString manualFilePath(const QString& title) const;
    // The manual that defines `anchor` (an <a name=...> target); empty when none does.
    QString fileOfAnchor(const QString& anchor) const;
    // Every anchor found, sorted.
    QStringList anchors() const;

    // The <a name=...> targets of one HTML text, in order.
    static QStringList anchorsOfHtml(const QString& html);

private:
    QString folder_;
    QHash<QString, QString> anchorFiles_;
};

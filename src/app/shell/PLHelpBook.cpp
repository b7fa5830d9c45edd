// Indexing of the manuals' anchors.
#include "app/shell/PLHelpBook.h"

#include "app/shell/PLSupportFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

PLHelpBook::PLHelpBook(const QString& resources)
    : folder_(resources + u'/' + kManualsFolder)
{
    const QStringList files
        = QDir(folder_).entryList({ QStringLiteral("*.") + kManualExtension }, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(folder_ + u'/' + name);
        // Manuals are small; a huge file is not one of ours and is not indexed.
        if (file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        for (const QString& anchor : anchorsOfHtml(QString::fromUtf8(file.readAll())))
            anchorFiles_.insert(anchor, file.fileName());
    }
}

QString PLHelpBook::manualFilePath(const QString& title) const
{
    if (!PLSupportFolder::isSafeFileTitle(title))
        return QString();
    return folder_ + u'/' + title + u'.' + kManualExtension;
}

QString PLHelpBook::fileOfAnchor(const QString& anchor) const
{
    return anchorFiles_.value(anchor);
}

QStringList PLHelpBook::anchors() const
{
    QStringList out = anchorFiles_.keys();
    std::sort(out.begin(), out.end());
    return out;
}

QStringList PLHelpBook::anchorsOfHtml(const QString& html)
{
    static const QRegularExpression attribute(
        QStringLiteral(R"re(<a\b[^>]*?\bname\s*=\s*"([^"]+)")re"), QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    auto it = attribute.globalMatch(html);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

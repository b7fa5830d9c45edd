// The real dialogs behind the seams, used unless a test installed its own answers.
#include "app/widgets/windows/PLWindowSeams.h"

#include "platform/runtime/FileDialogs.h"
#include "platform/runtime/Modal.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFontDialog>

namespace {

struct Seams {
    PLWindowSeams::FontChooser font;
    PLWindowSeams::UrlOpener url;
};

Seams& seams()
{
    static Seams s;
    return s;
}

} // namespace

namespace PLWindowSeams {

int runModal(QDialog& dialog)
{
    return platform::Modal::runModal(dialog, dialog.parentWidget() != nullptr);
}

std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent)
{
    if (seams().font)
        return seams().font(initial, parent);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional<QFont>(font) : std::nullopt;
}

QString chooseSavePath(QWidget* parent, const QString& proposedName, const QString& suffix)
{
    platform::FilePanelRequest request;
    request.fileName = proposedName;
    request.nameFilters = QStringList { QStringLiteral("*.") + suffix };
    request.parentWindow = parent;
    QString path = platform::FileDialogs::runSavePanel(request);
    if (!path.isEmpty() && !path.mid(path.lastIndexOf(u'/') + 1).contains(u'.'))
        path += u'.' + suffix;
    return path;
}

bool openUrl(const QUrl& url)
{
    if (seams().url)
        return seams().url(url);
    return QDesktopServices::openUrl(url);
}

void setFontChooser(FontChooser chooser)
{
    seams().font = std::move(chooser);
}

void setUrlOpener(UrlOpener opener)
{
    seams().url = std::move(opener);
}

} // namespace PLWindowSeams

// The real dialogs behind the seams, used unless a test installed its own answers.
#include "PLWindowSeams.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace {

struct Seams {
    PLWindowSeams::ModalRunner modal;
    PLWindowSeams::FontChooser font;
    PLWindowSeams::SavePathChooser savePath;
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
    if (seams().modal)
        return seams().modal(dialog);
    dialog.setWindowModality(dialog.parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog.exec();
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
    if (seams().savePath)
        return seams().savePath(parent, proposedName, suffix);
    QFileDialog panel(parent);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setDefaultSuffix(suffix);
    panel.setNameFilter(QStringLiteral("*.") + suffix);
    panel.selectFile(proposedName);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return QString();
    return panel.selectedFiles().constFirst();
}

bool openUrl(const QUrl& url)
{
    if (seams().url)
        return seams().url(url);
    return QDesktopServices::openUrl(url);
}

void setModalRunner(ModalRunner runner)
{
    seams().modal = std::move(runner);
}

void setFontChooser(FontChooser chooser)
{
    seams().font = std::move(chooser);
}

void setSavePathChooser(SavePathChooser chooser)
{
    seams().savePath = std::move(chooser);
}

void setUrlOpener(UrlOpener opener)
{
    seams().url = std::move(opener);
}

} // namespace PLWindowSeams

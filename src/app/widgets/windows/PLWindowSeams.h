// The places where the application's secondary windows hand control to the user: modal
// runs, the font chooser, the save panel and the browser. Each goes through a replaceable
// function, so tests script the answers and no test ever blocks on a dialog.
#pragma once

#include <QFont>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace PLWindowSeams {

// Runs `dialog` modally (window-modal on its parent when it has one, as a sheet) and
// answers its result code.
int runModal(QDialog& dialog);
// The font the user chose starting from `initial`, or nothing when cancelled.
std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent);
// A path chosen in a save panel that proposes `proposedName` and offers `suffix` (without
// the dot); an empty text when cancelled.
QString chooseSavePath(QWidget* parent, const QString& proposedName, const QString& suffix);
// Opens a web address in the user's browser; false when it could not be handed over.
bool openUrl(const QUrl& url);

using ModalRunner = std::function<int(QDialog&)>;
using FontChooser = std::function<std::optional<QFont>(const QFont&, QWidget*)>;
using SavePathChooser = std::function<QString(QWidget*, const QString&, const QString&)>;
using UrlOpener = std::function<bool(const QUrl&)>;

// Replace one seam for the lifetime of a test; an empty function restores the real one.
void setModalRunner(ModalRunner runner);
void setFontChooser(FontChooser chooser);
void setSavePathChooser(SavePathChooser chooser);
void setUrlOpener(UrlOpener opener);

} // namespace PLWindowSeams

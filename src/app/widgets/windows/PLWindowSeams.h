// The places where the application's secondary windows hand control to the user: modal
// runs and the save panel go through the platform's seams; the font chooser and the
// browser through replaceable functions. Tests script the answers, so none ever blocks.
#pragma once

#include <QFont>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace PLWindowSeams {

// Runs `dialog` modally through platform::Modal, as a sheet on its parent when it has one,
// and answers its result code.
int runModal(QDialog& dialog);
// The font the user chose starting from `initial`, or nothing when cancelled.
std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent);
// A path chosen in a save panel (platform::FileDialogs) that proposes `proposedName` and
// offers `suffix` (without the dot); an empty text when cancelled.
QString chooseSavePath(QWidget* parent, const QString& proposedName, const QString& suffix);
// Opens a web address in the user's browser; false when it could not be handed over.
bool openUrl(const QUrl& url);

using FontChooser = std::function<std::optional<QFont>(const QFont&, QWidget*)>;
using UrlOpener = std::function<bool(const QUrl&)>;

// Replace one seam for the lifetime of a test; an empty function restores the real one.
void setFontChooser(FontChooser chooser);
void setUrlOpener(UrlOpener opener);

} // namespace PLWindowSeams

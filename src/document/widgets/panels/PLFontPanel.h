// The one font panel of the application: a non-modal font dialog whose picks go to the
// receiver that brought it to the front (a canvas, a font sample). A pick is applied as a
// conversion: only what the user changed since the panel was last set (family, size,
// weight, slant) is carried over to the font being converted.
#pragma once

#include "platform/drawing/Font.h"

#include <QFont>
#include <QFontDialog>
#include <QPointer>

#include <functional>

class QWidget;

class PLFontPanel {
public:
    // Sent when the user picks a font; the receiver asks the panel to convert its font.
    using Receiver = std::function<void(PLFontPanel&)>;

    static PLFontPanel& sharedFontPanel();

    // Shows the panel over `parent` (a modal panel parents it so it stays usable) with
    // `font` selected, and makes `receiver` (on behalf of `owner`) the target of its picks.
    void orderFrontWithFont(
        QWidget* parent, const platform::Font& font, Receiver receiver, const void* owner);
    // Shows `font` as the selection without changing the receiver.
    void setSelectedFont(const platform::Font& font);
    // Forgets the receiver of `owner`, which is going away.
    void clearReceiver(const void* owner);
    bool isVisible() const;

    // `font` with the attributes of the last pick that differ from the font the panel
    // showed before it; `font` itself when nothing has been picked.
    platform::Font convertFont(const platform::Font& font) const;

    // A pick, as the dialog reports it (tests pick through it too).
    void chooseFont(const QFont& chosen);
    QFontDialog* dialog() const { return dialog_; }

    static platform::Font fontOfQFont(const QFont& font, double pointSize);

private:
    PLFontPanel() = default;
    void ensureDialog(QWidget* parent);

    QPointer<QFontDialog> dialog_;
    Receiver receiver_;
    const void* owner_ = nullptr;
    QFont shown_;
    QFont chosen_;
    bool picked_ = false;
    bool settingFont_ = false;
};

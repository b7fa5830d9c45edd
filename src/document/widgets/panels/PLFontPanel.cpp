// The font panel over a non-modal font dialog.
#include "document/widgets/panels/PLFontPanel.h"

#include <QFontDialog>
#include <QWidget>

namespace {

QFont qfontOf(const platform::Font& font)
{
    QFont q(font.qfont());
    q.setPointSizeF(font.pointSize());
    return q;
}

} // namespace

PLFontPanel& PLFontPanel::sharedFontPanel()
{
    static PLFontPanel panel;
    return panel;
}

void PLFontPanel::ensureDialog(QWidget* parent)
{
    if (dialog_ && dialog_->parentWidget() == parent)
        return;
    delete dialog_;
    dialog_ = new QFontDialog(parent);
    dialog_->setModal(false);
    dialog_->setOption(QFontDialog::NoButtons, true);
    dialog_->setWindowTitle(QStringLiteral("Fonts"));
    QObject::connect(dialog_, &QFontDialog::currentFontChanged, dialog_, [this](const QFont& font) {
        if (!settingFont_)
            chooseFont(font);
    });
}

void PLFontPanel::orderFrontWithFont(
    QWidget* parent, const platform::Font& font, Receiver receiver, const void* owner)
{
    ensureDialog(parent);
    receiver_ = std::move(receiver);
    owner_ = owner;
    setSelectedFont(font);
    dialog_->show();
    dialog_->raise();
}

void PLFontPanel::setSelectedFont(const platform::Font& font)
{
    shown_ = qfontOf(font);
    chosen_ = shown_;
    picked_ = false;
    if (dialog_) {
        settingFont_ = true;
        dialog_->setCurrentFont(shown_);
        settingFont_ = false;
    }
}

void PLFontPanel::clearReceiver(const void* owner)
{
    if (owner_ != owner)
        return;
    receiver_ = nullptr;
    owner_ = nullptr;
}

bool PLFontPanel::isVisible() const
{
    return dialog_ && dialog_->isVisible();
}

void PLFontPanel::chooseFont(const QFont& chosen)
{
    chosen_ = chosen;
    picked_ = true;
    if (receiver_)
        receiver_(*this);
    // The next pick is measured from this one, as the user sees it now.
    shown_ = chosen_;
}

platform::Font PLFontPanel::fontOfQFont(const QFont& font, double pointSize)
{
    QString name = font.family();
    const bool bold = font.weight() >= QFont::Bold;
    if (bold && font.italic())
        name += QStringLiteral("-BoldItalic");
    else if (bold)
        name += QStringLiteral("-Bold");
    else if (font.italic())
        name += QStringLiteral("-Italic");
    return platform::Font(name, pointSize);
}

platform::Font PLFontPanel::convertFont(const platform::Font& font) const
{
    if (!picked_)
        return font;
    double size = font.pointSize();
    if (chosen_.pointSizeF() > 0 && chosen_.pointSizeF() != shown_.pointSizeF())
        size = chosen_.pointSizeF();
    const bool family = chosen_.family() != shown_.family();
    const bool weight = chosen_.weight() != shown_.weight();
    const bool italic = chosen_.italic() != shown_.italic();
    // A pick of the size alone keeps the font's own name, as the document wrote it.
    if (!family && !weight && !italic)
        return font.withSize(size);
    QFont result = qfontOf(font);
    result.setFamily(family ? chosen_.family() : font.resolvedFamily());
    if (weight)
        result.setWeight(chosen_.weight());
    if (italic)
        result.setItalic(chosen_.italic());
    return fontOfQFont(result, size);
}

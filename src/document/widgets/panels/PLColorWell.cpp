// The colour well and the one colour panel the wells share.
#include "document/widgets/panels/PLColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>

namespace {

struct ColorPanel {
    QPointer<QColorDialog> dialog;
    QPointer<PLColorWell> activeWell;
};

ColorPanel& colorPanel()
{
    static ColorPanel panel;
    return panel;
}

} // namespace

PLColorWell::PLColorWell(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(44, 24);
    connect(this, &QPushButton::clicked, this, [this] { activate(); });
}

PLColorWell::~PLColorWell()
{
    if (colorPanel().activeWell == this)
        colorPanel().activeWell = nullptr;
}

void PLColorWell::setColor(const platform::Color& color)
{
    color_ = color;
    update();
}

void PLColorWell::takeColor(const platform::Color& color)
{
    setColor(color);
    if (action_)
        action_();
}

void PLColorWell::activate()
{
    ColorPanel& panel = colorPanel();
    if (!panel.dialog) {
        panel.dialog = new QColorDialog(window());
        panel.dialog->setOption(QColorDialog::NoButtons, true);
        panel.dialog->setWindowTitle(QStringLiteral("Colors"));
        connect(panel.dialog, &QColorDialog::currentColorChanged, panel.dialog, [](const QColor& picked) {
            if (PLColorWell* well = colorPanel().activeWell)
                well->takeColor(platform::Color::fromQColor(picked).withAlpha(1.0));
        });
    }
    panel.activeWell = nullptr;
    panel.dialog->setCurrentColor(color_.toQColor());
    panel.activeWell = this;
    panel.dialog->show();
    panel.dialog->raise();
}

void PLColorWell::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(6, 5, -6, -5);
    painter.fillRect(swatch, Qt::white);
    painter.fillRect(swatch, color_.toQColor());
    painter.setPen(Qt::darkGray);
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

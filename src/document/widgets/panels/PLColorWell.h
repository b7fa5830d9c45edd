// A colour well: a button showing a colour that opens the shared, non-modal colour panel;
// a colour picked there while the well is active becomes the well's colour and runs its
// action, so no modal run blocks the document.
#pragma once

#include "platform/drawing/Color.h"

#include <QPushButton>

#include <functional>

class PLColorWell : public QPushButton {
public:
    explicit PLColorWell(QWidget* parent = nullptr);
    ~PLColorWell() override;

    const platform::Color& color() const { return color_; }
    // Shows `color` without running the action.
    void setColor(const platform::Color& color);
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // A colour picked for this well, as the colour panel delivers it.
    void takeColor(const platform::Color& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void activate();

    platform::Color color_ = platform::Color::blackColor();
    std::function<void()> action_;
};

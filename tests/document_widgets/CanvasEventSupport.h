// Synthetic pointer and key events for the canvas tests, each with its buttons and
// modifiers spelled out, sent straight to the widget as the window system would.
#pragma once

#include "platform/drawing/Geometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace canvasevents {

inline void sendMouse(QWidget& widget, QEvent::Type type, const platform::Point& at, Qt::MouseButton button,
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    const QPointF local = at.toQPointF();
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

inline void press(QWidget& w, const platform::Point& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}

inline void drag(QWidget& w, const platform::Point& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
}

inline void release(QWidget& w, const platform::Point& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

// A press, moves through `via` and the release at `to`.
inline void dragAlong(QWidget& w, const platform::Point& from, std::initializer_list<platform::Point> via,
    const platform::Point& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(w, from, modifiers);
    for (const platform::Point& p : via)
        drag(w, p, modifiers);
    drag(w, to, modifiers);
    release(w, to, modifiers);
}

inline void click(QWidget& w, const platform::Point& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    press(w, at, modifiers);
    release(w, at, modifiers);
}

// A double click as Qt delivers it: press, release, double-click press, release.
inline void doubleClick(
    QWidget& w, const platform::Point& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    click(w, at, modifiers);
    sendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    release(w, at, modifiers);
}

inline void key(
    QWidget& w, int keyCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent event(QEvent::KeyPress, keyCode, modifiers, text);
    QApplication::sendEvent(&w, &event);
}

} // namespace canvasevents

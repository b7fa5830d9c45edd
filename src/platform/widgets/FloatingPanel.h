// Floating panels (the worksheet, the palettes and the application's other panels) stay
// above every document window of the program, never above other programs' windows, and
// are brought forward by their menu commands. Qt's tool windows do neither by themselves
// under every window manager: a parentless one is made transient for an unmapped leader
// window, which some managers ignore, so a clicked document covers it.
#pragma once

class QWidget;

namespace platform {

// Makes `panel` (a Qt::Tool window) float above the program's document windows from its
// next showing on: under X11 it is declared transient for the whole window group, which
// every document window belongs to.
void keepAboveDocuments(QWidget* panel);

// Shows `panel` if it is hidden and puts it in front of the program's other windows; with
// `activate`, it also takes the keyboard focus (a command that shows a window the user
// then types into).
void orderFront(QWidget* panel, bool activate);

// Whether `panel` is declared transient for its window group now (false off X11).
bool isGroupTransient(const QWidget* panel);

} // namespace platform

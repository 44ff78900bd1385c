#pragma once

#include <Qt>
#include <vector>

class QWidget;
class QWindow;

// The program's own top-level windows that are on the desktop now: every shown top-level widget
// of the program except the system tray's icon, which lives in the tray rather than on the desktop.
std::vector<QWidget*> ShownProgramWindows();

// Makes the running program the active application: its shown ordinary windows come to the front
// and the last of them that takes the keyboard gets it. The floating windows keep their place.
void ActivateProgram();

// The flags of the program's floating windows (the guides, the rectangle guide's overlay, the
// guides' transitions): borderless, out of the window manager's reach (the program places them
// itself, FloatingPlacement), out of the taskbar, not taking the keyboard when they show.
Qt::WindowFlags FloatingWindowFlags();

// Whether a window of the program is one of its floating windows; its menus and tool tips, which
// bypass the window manager too, and the tray's icon are not.
bool IsFloating(const QWidget& widget);
bool IsFloating(const QWindow& window);
// The program's menus and tool tips: they go by themselves.
bool IsPopUp(const QWidget& widget);

#pragma once

#include <Qt>
#include <vector>

class QWidget;

// The program's own top-level windows that are on the desktop now: every shown top-level widget
// of the program except the system tray's icon, which lives in the tray rather than on the desktop.
std::vector<QWidget*> ShownProgramWindows();

// Makes the running program the active application: its shown windows come to the front and the
// last of them that takes the keyboard gets it.
void ActivateProgram();

// The flags of the program's floating windows (the guides, the rectangle guide's overlay, the
// guides' transitions): borderless, above the windows of every application, out of the taskbar,
// not taking the keyboard when they show.
Qt::WindowFlags FloatingWindowFlags();

// Run by a shown guide on its tick, before it raises its floating windows. While one of the
// program's ordinary windows (settings, about, a dialog or message box) is shown, the floating
// windows step aside (hide) and they come back once none is shown; while one of the program's
// pop-up menus is open they stay as they are. Returns whether the floating windows may raise
// themselves now: no other window of the program is shown. While no window of the program has been
// shown, hidden, minimized or restored since the last call, the last answer holds without a look.
bool FloatingWindowsMayRise();

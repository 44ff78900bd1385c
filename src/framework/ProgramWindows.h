#pragma once

#include <vector>

class QWidget;

// The program's own top-level windows that are on the desktop now: every shown top-level widget
// of the program except the system tray's icon, which lives in the tray rather than on the desktop.
std::vector<QWidget*> ShownProgramWindows();

// Makes the running program the active application: its shown windows come to the front and the
// last of them that takes the keyboard gets it.
void ActivateProgram();

#include "framework/ProgramWindows.h"

#include <QApplication>
#include <QWidget>

namespace {
// Qt's host widget of a tray icon on X11; a tray icon never counts as a window.
bool IsTrayIcon(const QWidget* widget) { return widget->inherits("QSystemTrayIconSys"); }

bool TakesKeyboard(const QWidget* widget) {
    return !widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) && !widget->testAttribute(Qt::WA_ShowWithoutActivating);
}
}  // namespace

std::vector<QWidget*> ShownProgramWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !IsTrayIcon(widget)) windows.push_back(widget);
    }
    return windows;
}

void ActivateProgram() {
    QWidget* keyboardWindow = nullptr;
    for (QWidget* window : ShownProgramWindows()) {
        window->raise();
        if (TakesKeyboard(window)) keyboardWindow = window;
    }
    if (keyboardWindow) keyboardWindow->activateWindow();
}

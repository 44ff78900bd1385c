#include "framework/ProgramWindows.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {
// Qt's host widget of a tray icon on X11; a tray icon never counts as a window.
bool IsTrayIcon(const QWidget* widget) { return widget->inherits("QSystemTrayIconSys"); }

bool FloatingFlags(Qt::WindowFlags flags) {
    const auto type = static_cast<Qt::WindowType>(flags.toInt() & Qt::WindowType_Mask);
    return flags.testFlag(Qt::BypassWindowManagerHint) && type != Qt::Popup && type != Qt::ToolTip;
}

bool TakesKeyboard(const QWidget* widget) {
    return !widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) && !widget->testAttribute(Qt::WA_ShowWithoutActivating);
}
}  // namespace

// Found through Qt's windows rather than its widgets: a guide asks on every tick, and a walk over
// all the program's widgets (those of every menu and window made so far) cost more than the rest
// of a still tick.
std::vector<QWidget*> ShownProgramWindows() {
    std::vector<QWidget*> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible()) continue;
        QWidget* widget = QWidget::find(window->winId());
        if (widget && widget->isVisible() && !IsTrayIcon(widget)) windows.push_back(widget);
    }
    return windows;
}

// A floating window raised would cover other programs' pop-ups until its next placement.
void ActivateProgram() {
    QWidget* keyboardWindow = nullptr;
    for (QWidget* window : ShownProgramWindows()) {
        if (IsFloating(*window)) continue;
        window->raise();
        if (TakesKeyboard(window)) keyboardWindow = window;
    }
    if (keyboardWindow) keyboardWindow->activateWindow();
}

// The window manager would frame a guide and bind its own mouse chords on the frame: openbox,
// xfwm4 and most desktops take Alt+drag for moving windows through a passive grab, and a passive
// grab on an ancestor wins over the guide, so the guides' option-key controls (Alt+click) never
// saw a press. Bypassing the window manager (an override-redirect window on X11) leaves no frame
// and no grab between the pointer and the guide. The window manager then no longer stacks these
// windows either, so the program places them itself (FloatingPlacement).
// A floating window that takes the keyboard (the rectangle guide) sets the focus itself, as no
// window manager gives it.
Qt::WindowFlags FloatingWindowFlags() {
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint |
           Qt::WindowDoesNotAcceptFocus;
}

bool IsFloating(const QWidget& widget) { return FloatingFlags(widget.windowFlags()) && !IsTrayIcon(&widget); }

bool IsFloating(const QWindow& window) {
    if (!FloatingFlags(window.flags())) return false;
    const QWidget* widget = QWidget::find(window.winId());
    return !widget || IsFloating(*widget);
}

bool IsPopUp(const QWidget& widget) {
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

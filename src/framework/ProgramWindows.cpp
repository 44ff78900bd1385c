#include "framework/ProgramWindows.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "framework/ProgramWindowsWatch.h"
#include "framework/Window.h"

namespace {
// Menus and tool tips: they go by themselves, and the floating windows leave them above.
bool PopUp(const QWidget* widget) {
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

// Qt's host widget of a tray icon on X11; a tray icon never counts as a window.
bool IsTrayIcon(const QWidget* widget) { return widget->inherits("QSystemTrayIconSys"); }

bool Floating(const QWidget* widget) { return widget->windowFlags().testFlag(Qt::BypassWindowManagerHint) && !PopUp(widget); }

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

void ActivateProgram() {
    QWidget* keyboardWindow = nullptr;
    for (QWidget* window : ShownProgramWindows()) {
        window->raise();
        if (TakesKeyboard(window)) keyboardWindow = window;
    }
    if (keyboardWindow) keyboardWindow->activateWindow();
}

// The window manager would frame a guide and bind its own mouse chords on the frame: openbox,
// xfwm4 and most desktops take Alt+drag for moving windows through a passive grab, and a passive
// grab on an ancestor wins over the guide, so the guides' option-key controls (Alt+click) never
// saw a press. Bypassing the window manager (an override-redirect window on X11) leaves no frame
// and no grab between the pointer and the guide. The window manager then no longer keeps these
// windows above the others either, so the guides raise them on their tick once another window may
// have come above them (a one-way request; on a window already on top the X server changes nothing
// and sends no event, so nothing repaints) and step aside for the program's own ordinary windows,
// which the window manager stacks (FloatingWindowsMayRise).
// A floating window that takes the keyboard (the rectangle guide) sets the focus itself, as no
// window manager gives it.
Qt::WindowFlags FloatingWindowFlags() {
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint |
           Qt::WindowDoesNotAcceptFocus;
}

namespace {
// The floating windows that stepped aside for an ordinary window of the program.
std::vector<QPointer<QWidget>>& SteppedAside() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

void StepAside(const std::vector<QWidget*>& shown) {
    for (QWidget* window : shown) {
        if (!Floating(window)) continue;
        window->hide();
        SteppedAside().emplace_back(window);
    }
}

void ComeBack() {
    for (const QPointer<QWidget>& window : std::exchange(SteppedAside(), {})) {
        if (!window) continue;
        const Window* owner = Window::Of(window);
        if (owner && owner->IsClosed()) continue;
        window->show();
    }
}

bool FloatingWindowsMayRiseNow() {
    const std::vector<QWidget*> shown = ShownProgramWindows();
    // A minimized window is out of the way already.
    const bool ordinaryShown = std::any_of(shown.begin(), shown.end(), [](const QWidget* window) {
        return !Floating(window) && !PopUp(window) && !window->isMinimized();
    });
    if (ordinaryShown) {
        StepAside(shown);
        return false;
    }
    ComeBack();
    return std::none_of(shown.begin(), shown.end(), PopUp);
}
}  // namespace

// Until a window of the program is shown, hidden, minimized or restored, the last answer holds, so
// that a still guide's tick does not walk the windows.
bool FloatingWindowsMayRise() {
    static bool changed = true;
    static bool mayRise = true;
    // Made with the application it watches, and gone with it.
    static QPointer<ProgramWindowsWatch> watch;
    if (!watch) {
        watch = new ProgramWindowsWatch([] { changed = true; });
        watch->setParent(QCoreApplication::instance());
        changed = true;
    }
    // Taken before looking, so that the windows hidden or shown by the look are looked at again.
    if (std::exchange(changed, false)) mayRise = FloatingWindowsMayRiseNow();
    return mayRise;
}

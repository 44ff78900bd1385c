#include "framework/FloatingPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "framework/Desktop.h"
#include "framework/ProgramWindows.h"
#include "framework/Window.h"

namespace {
enum class OtherWindows { None, Ordinary, PopUp };

// The program's windows that are neither floating nor on their way out by themselves outweigh a
// pop-up: the floating windows step aside for them.
OtherWindows OtherWindowsAmong(const std::vector<QWidget*>& shown) {
    OtherWindows found = OtherWindows::None;
    for (const QWidget* window : shown) {
        if (IsFloating(*window)) continue;
        if (IsPopUp(*window)) {
            found = OtherWindows::PopUp;
        } else if (!window->isMinimized()) {  // a minimized window is out of the way already
            return OtherWindows::Ordinary;
        }
    }
    return found;
}
}  // namespace

FloatingPlacement& FloatingPlacement::Instance() {
    static QPointer<FloatingPlacement> instance;
    if (!instance) {
        instance = new FloatingPlacement();
        instance->setParent(QCoreApplication::instance());
    }
    return *instance;
}

FloatingPlacement::FloatingPlacement() { QCoreApplication::instance()->installEventFilter(this); }

bool FloatingPlacement::KeepInPlace() {
    // Asked every tick, so that what the desktop reports is taken in while they may not be placed.
    const bool reported = Desktop::Current().WindowsMayHaveChanged();
    outOfPlace_ = outOfPlace_ || reported;
    if (MayPlace() && outOfPlace_) {
        Place(nullptr);
        outOfPlace_ = false;
    }
    // Windows that may not be placed now wait for a change of the program's windows, which wakes a
    // resting tick as well: asking again on every tick until then would find nothing new.
    return !reported;
}

bool FloatingPlacement::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
            // Sent before the window is mapped.
            if (auto* window = qobject_cast<QWindow*>(watched); window && IsFloating(*window)) Appear(window);
            programWindowsChanged_ = true;
            break;
        case QEvent::Hide:
        case QEvent::WindowStateChange: programWindowsChanged_ = true; break;
        default: break;
    }
    return false;
}

bool FloatingPlacement::MayPlace() {
    // Taken before looking, so that the windows hidden or shown by the look are looked at again.
    if (!std::exchange(programWindowsChanged_, false)) return mayPlace_;
    const std::vector<QWidget*> shown = ShownProgramWindows();
    const OtherWindows others = OtherWindowsAmong(shown);
    if (others == OtherWindows::Ordinary) {
        for (QWidget* window : shown) {
            if (!IsFloating(*window)) continue;
            window->hide();
            steppedAside_.emplace_back(window);
        }
        mayPlace_ = false;
        return false;
    }
    for (const QPointer<QWidget>& window : std::exchange(steppedAside_, {})) {
        if (!window) continue;
        const Window* owner = Window::Of(window);
        if (owner && owner->IsClosed()) continue;
        window->show();
    }
    mayPlace_ = others == OtherWindows::None;
    return mayPlace_;
}

// While the program's other windows are shown it is left to the tick, which steps it aside or
// places it once the menu is gone.
void FloatingPlacement::Appear(QWindow* window) {
    std::erase(appearanceOrder_, window);
    appearanceOrder_.emplace_back(window);
    if (OtherWindowsAmong(ShownProgramWindows()) == OtherWindows::None) {
        Place(window);
    } else {
        outOfPlace_ = true;
    }
}

void FloatingPlacement::Place(const QWindow* appearing) {
    std::erase_if(appearanceOrder_, [](const QPointer<QWindow>& window) { return !window; });
    std::vector<QWindow*> bottomFirst;
    for (QWindow* window : appearanceOrder_) {
        if (window->isVisible()) bottomFirst.push_back(window);
    }
    Desktop::Current().PlaceFloatingWindows(bottomFirst, appearing);
}

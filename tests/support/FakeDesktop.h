#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/Desktop.h"

// A desktop whose screens, pointer and modifier keys the test sets.
class FakeDesktop : public Desktop {
public:
    std::vector<QRect> screens{QRect(0, 0, 1280, 800)};
    QPoint pointer{0, 0};
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool composited = true;

    // A desktop that watches, as the real one on X11: it reports window changes only when
    // windowsChanged is set, and hands out change watches; wake calls the `changed` of the one
    // that lives (empty when none does).
    bool watches = false;
    mutable bool windowsChanged = false;
    mutable std::function<void()> wake;

    // Every PlaceFloatingWindows, in order.
    struct Placement {
        std::vector<QWindow*> bottomFirst;
        const QWindow* appearing;
    };
    mutable std::vector<Placement> placements;

    std::vector<QRect> Screens() const override { return screens; }
    QPoint PointerPosition() const override { return pointer; }
    Qt::KeyboardModifiers Modifiers() const override { return modifiers; }
    bool Composited() const override { return composited; }
    bool WindowsMayHaveChanged() const override;
    void PlaceFloatingWindows(const std::vector<QWindow*>& bottomFirst, const QWindow* appearing) const override {
        placements.push_back({bottomFirst, appearing});
    }
    std::unique_ptr<ChangeWatch> WatchForChange(int periodMilliseconds, std::function<void()> changed) const override;

    // Installs a fresh fake desktop and returns it; it stays installed until the next Install.
    static FakeDesktop& InstallNew();

private:
    const std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

/*
 * Gives the fake desktop its watching mode and its installer. With watches off, both calls defer
 * to the base Desktop. With it on, each watch stores its callback in wake and returns a FakeWatch
 * that empties wake when it is destroyed.
 */
#include "support/FakeDesktop.h"

#include <utility>

namespace {
// A watch may outlive its desktop (a test installs a new one before the guides go).
class FakeWatch : public Desktop::ChangeWatch {
public:
    FakeWatch(std::function<void()>& wake, std::weak_ptr<const bool> desktopAlive)
        : wake_(wake), desktopAlive_(std::move(desktopAlive)) {}
    ~FakeWatch() override {
        // Only the desktop holds alive_, so once it has expired, wake_ refers to a destroyed
        // desktop and must be left alone.
        if (!desktopAlive_.expired()) wake_ = nullptr;
    }

private:
    std::function<void()>& wake_;
    std::weak_ptr<const bool> desktopAlive_;
};
}  // namespace

bool FakeDesktop::WindowsMayHaveChanged() const {
    if (!watches) return Desktop::WindowsMayHaveChanged();
    // Reading clears the flag, so each time the test sets it, one change is reported.
    return std::exchange(windowsChanged, false);
}

std::unique_ptr<Desktop::ChangeWatch> FakeDesktop::WatchForChange(int periodMilliseconds, std::function<void()> changed) const {
    if (!watches) return Desktop::WatchForChange(periodMilliseconds, std::move(changed));
    wake = std::move(changed);
    return std::make_unique<FakeWatch>(wake, alive_);
}

FakeDesktop& FakeDesktop::InstallNew() {
    auto desktop = std::make_unique<FakeDesktop>();
    FakeDesktop& installed = *desktop;
    Desktop::Install(std::move(desktop));
    return installed;
}

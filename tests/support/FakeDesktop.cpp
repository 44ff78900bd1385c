#include "support/FakeDesktop.h"

#include <utility>

namespace {
class FakeWatch : public Desktop::ChangeWatch {
public:
    explicit FakeWatch(std::function<void()>& wake) : wake_(wake) {}
    ~FakeWatch() override { wake_ = nullptr; }

private:
    std::function<void()>& wake_;
};
}  // namespace

bool FakeDesktop::WindowsMayHaveChanged() const {
    if (!watches) return Desktop::WindowsMayHaveChanged();
    return std::exchange(windowsChanged, false);
}

std::unique_ptr<Desktop::ChangeWatch> FakeDesktop::WatchForChange(int periodMilliseconds, std::function<void()> changed) const {
    if (!watches) return Desktop::WatchForChange(periodMilliseconds, std::move(changed));
    wake = std::move(changed);
    return std::make_unique<FakeWatch>(wake);
}

FakeDesktop& FakeDesktop::InstallNew() {
    auto desktop = std::make_unique<FakeDesktop>();
    FakeDesktop& installed = *desktop;
    Desktop::Install(std::move(desktop));
    return installed;
}

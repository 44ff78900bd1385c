#include "support/FakeDesktop.h"

FakeDesktop& FakeDesktop::InstallNew() {
    auto desktop = std::make_unique<FakeDesktop>();
    FakeDesktop& installed = *desktop;
    Desktop::Install(std::move(desktop));
    return installed;
}

#include "framework/FloatingPlacement.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "framework/ProgramWindows.h"
#include "framework/Window.h"
#include "support/FakeDesktop.h"

namespace {
class FloatingWin : public Window {
protected:
    void Layout() override { SetFrame(WindowFrame::GlobalFloating); }
};

// A guide's window shown on a desktop that reports no change of its own, and an ordinary window of
// the program (settings, about, a dialog).
class FloatingPlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop.watches = true;
        FloatingPlacement::Instance();
        guide.setWindowFlags(FloatingWindowFlags());
        guide.show();
        // The first tick places whatever the watch began with.
        placement().KeepInPlace();
        desktop.placements.clear();
    }

    static FloatingPlacement& placement() { return FloatingPlacement::Instance(); }
    // Whether a tick placed the floating windows.
    bool TickPlaces() {
        desktop.windowsChanged = true;
        const size_t before = desktop.placements.size();
        placement().KeepInPlace();
        return desktop.placements.size() > before;
    }

    FakeDesktop& desktop = FakeDesktop::InstallNew();
    QWidget guide;
    QWidget settings;
};
}  // namespace

TEST_F(FloatingPlacementTest, AFloatingWindowTakesItsPlaceAsItAppearsAboveThoseBeforeIt) {
    QWidget overlay;
    overlay.setWindowFlags(FloatingWindowFlags());
    overlay.show();
    ASSERT_EQ(desktop.placements.size(), 1u);
    const FakeDesktop::Placement& appeared = desktop.placements.back();
    EXPECT_EQ(appeared.appearing, overlay.windowHandle());
    EXPECT_EQ(appeared.bottomFirst, (std::vector<QWindow*>{guide.windowHandle(), overlay.windowHandle()}));

    // Shown again later, the guide is placed above the overlay, as the X server maps it.
    guide.hide();
    guide.show();
    EXPECT_EQ(desktop.placements.back().bottomFirst, (std::vector<QWindow*>{overlay.windowHandle(), guide.windowHandle()}));

    // Neither the program's menus nor its ordinary windows are placed.
    QMenu menu;
    menu.addAction(QStringLiteral("Shade Guide"));
    const size_t before = desktop.placements.size();
    menu.popup(QPoint(10, 10));
    settings.show();
    EXPECT_EQ(desktop.placements.size(), before);
}

TEST_F(FloatingPlacementTest, ATickPlacesThemOnlyOnceTheDesktopReportsAChange) {
    EXPECT_TRUE(placement().KeepInPlace()) << "nothing reported";
    EXPECT_TRUE(desktop.placements.empty());
    desktop.windowsChanged = true;
    EXPECT_FALSE(placement().KeepInPlace());
    ASSERT_EQ(desktop.placements.size(), 1u);
    EXPECT_EQ(desktop.placements.back().appearing, nullptr);
    EXPECT_EQ(desktop.placements.back().bottomFirst, std::vector<QWindow*>{guide.windowHandle()});
}

TEST_F(FloatingPlacementTest, TheyStepAsideForAnOrdinaryWindowAndComeBackInPlaceWhenItGoes) {
    settings.show();
    EXPECT_FALSE(TickPlaces());
    EXPECT_FALSE(guide.isVisible());
    EXPECT_FALSE(TickPlaces()) << "while the window stays";
    EXPECT_FALSE(guide.isVisible());

    settings.hide();
    EXPECT_TRUE(TickPlaces());
    EXPECT_TRUE(guide.isVisible());
    EXPECT_EQ(desktop.placements.front().appearing, guide.windowHandle()) << "placed as it came back";
}

TEST_F(FloatingPlacementTest, AWindowThatWentWhileAsideStaysGone) {
    auto* closing = new QWidget;
    closing->setWindowFlags(FloatingWindowFlags());
    closing->show();
    settings.show();
    EXPECT_FALSE(TickPlaces());
    delete closing;
    settings.hide();
    EXPECT_TRUE(TickPlaces());
    EXPECT_TRUE(guide.isVisible());
}

TEST_F(FloatingPlacementTest, AMinimizedWindowLeavesThemInPlace) {
    settings.showMinimized();
    ASSERT_TRUE(settings.isMinimized());
    EXPECT_TRUE(TickPlaces());
    EXPECT_TRUE(guide.isVisible());
    settings.showNormal();
    EXPECT_FALSE(TickPlaces());
    EXPECT_FALSE(guide.isVisible());
}

// The window manager minimizes and restores a window through its platform window; only the
// events Qt sends for that tell the floating windows of the change.
TEST_F(FloatingPlacementTest, TheyFollowAWindowTheDesktopMinimizesAndRestores) {
    settings.show();
    EXPECT_FALSE(TickPlaces());
    QWindow* platformWindow = settings.windowHandle();
    ASSERT_NE(platformWindow, nullptr);

    platformWindow->setWindowStates(Qt::WindowMinimized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.isMinimized(); }));
    EXPECT_TRUE(TickPlaces());
    EXPECT_TRUE(guide.isVisible());

    platformWindow->setWindowStates(Qt::WindowNoState);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.isMinimized(); }));
    EXPECT_FALSE(TickPlaces());
    EXPECT_FALSE(guide.isVisible());
}

// A guide closed while aside (the settings window's OK closes the open guide) does not come back.
TEST_F(FloatingPlacementTest, AGuideClosedWhileAsideStaysClosed) {
    const auto closed = std::make_shared<FloatingWin>();
    closed->Create();
    closed->Show();
    settings.show();
    EXPECT_FALSE(TickPlaces());
    closed->Close();
    settings.hide();
    EXPECT_TRUE(TickPlaces());
    EXPECT_FALSE(closed->IsVisible());
    EXPECT_TRUE(guide.isVisible());
}

// Placed now, the guide would go above the menu, which belongs to the program as the guide does.
TEST_F(FloatingPlacementTest, TheyStayUnderAnOpenMenuWithoutSteppingAsideAndArePlacedOnceItCloses) {
    QMenu menu;
    menu.addAction(QStringLiteral("Shade Guide"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(menu.isVisible());
    EXPECT_FALSE(TickPlaces());
    EXPECT_TRUE(guide.isVisible());
    menu.hide();
    EXPECT_TRUE(TickPlaces());
}

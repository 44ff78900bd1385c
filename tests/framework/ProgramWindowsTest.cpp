/*
 * Tests when windows carrying FloatingWindowFlags step aside. While an ordinary, unminimized
 * window of the program is shown, FloatingWindowsMayRise is false and the guide is hidden. Once
 * that window hides or is minimized, the answer turns true and the guide shows again. A floating
 * window deleted or closed in the meantime is not brought back. An open menu makes the answer
 * false but leaves the guide shown. Each test checks the answer first and then the guide's
 * visibility.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QWindow>
#include <QWidget>
#include <memory>

#include "framework/ProgramWindows.h"
#include "framework/Window.h"

namespace {
// A framework Window with a global floating frame, used to close a guide through the framework
// rather than through a bare widget.
class FloatingWin : public Window {
protected:
    void Layout() override { SetFrame(WindowFrame::GlobalFloating); }
};

// A guide's window and an ordinary window of the program (settings, about, a dialog).
class FloatingWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The guide gets the floating flags; settings keeps the default ones, so it counts as an
        // ordinary window.
        guide.setWindowFlags(FloatingWindowFlags());
        guide.show();
    }

    QWidget guide;
    QWidget settings;
};
}  // namespace

TEST_F(FloatingWindowsTest, TheyRiseWhileNoOtherWindowOfTheProgramIsShown) {
    EXPECT_TRUE(FloatingWindowsMayRise());
    EXPECT_TRUE(guide.isVisible());
}

TEST_F(FloatingWindowsTest, TheyStepAsideForAnOrdinaryWindowAndComeBackWhenItGoes) {
    settings.show();
    EXPECT_FALSE(FloatingWindowsMayRise());
    EXPECT_FALSE(guide.isVisible());
    EXPECT_FALSE(FloatingWindowsMayRise()) << "while the window stays";
    EXPECT_FALSE(guide.isVisible());

    settings.hide();
    EXPECT_TRUE(FloatingWindowsMayRise());
    EXPECT_TRUE(guide.isVisible());
}

TEST_F(FloatingWindowsTest, AWindowThatWentWhileAsideStaysGone) {
    // Allocated by hand so it can be deleted while the floating windows are aside, before the rise
    // that follows settings.hide().
    auto* closing = new QWidget;
    closing->setWindowFlags(FloatingWindowFlags());
    closing->show();
    settings.show();
    EXPECT_FALSE(FloatingWindowsMayRise());
    delete closing;
    settings.hide();
    EXPECT_TRUE(FloatingWindowsMayRise());
    EXPECT_TRUE(guide.isVisible());
}

TEST_F(FloatingWindowsTest, AMinimizedWindowLeavesThemInPlace) {
    settings.showMinimized();
    // Without this check a platform that ignores the minimize would make the checks below test an
    // ordinary shown window.
    ASSERT_TRUE(settings.isMinimized());
    EXPECT_TRUE(FloatingWindowsMayRise());
    EXPECT_TRUE(guide.isVisible());
    // Once restored, the window counts again and the guide steps aside.
    settings.showNormal();
    EXPECT_FALSE(FloatingWindowsMayRise());
    EXPECT_FALSE(guide.isVisible());
}

// The window manager minimizes and restores a window through its platform window; only the
// events Qt sends for that tell the floating windows of the change.
TEST_F(FloatingWindowsTest, TheyFollowAWindowTheDesktopMinimizesAndRestores) {
    settings.show();
    EXPECT_FALSE(FloatingWindowsMayRise());
    QWindow* platformWindow = settings.windowHandle();
    ASSERT_NE(platformWindow, nullptr);

    platformWindow->setWindowStates(Qt::WindowMinimized);
    // The state change reaches the widget only through Qt's events, so the test waits for it
    // instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.isMinimized(); }));
    EXPECT_TRUE(FloatingWindowsMayRise());
    EXPECT_TRUE(guide.isVisible());

    platformWindow->setWindowStates(Qt::WindowNoState);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.isMinimized(); }));
    EXPECT_FALSE(FloatingWindowsMayRise());
    EXPECT_FALSE(guide.isVisible());
}

// A guide closed while aside (the settings window's OK closes the open guide) does not come back.
TEST_F(FloatingWindowsTest, AGuideClosedWhileAsideStaysClosed) {
    const auto closed = std::make_shared<FloatingWin>();
    closed->Create();
    closed->Show();
    settings.show();
    EXPECT_FALSE(FloatingWindowsMayRise());
    // Closed while aside, so the rise below must not show it again.
    closed->Close();
    settings.hide();
    EXPECT_TRUE(FloatingWindowsMayRise());
    EXPECT_FALSE(closed->IsVisible());
    EXPECT_TRUE(guide.isVisible());
}

TEST_F(FloatingWindowsTest, TheyStayUnderAnOpenMenuWithoutSteppingAside) {
    QMenu menu;
    menu.addAction(QStringLiteral("Shade Guide"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(menu.isVisible());
    // The menu is a shown window of the program, so the answer is false, yet the guide stays
    // visible under it.
    EXPECT_FALSE(FloatingWindowsMayRise());
    EXPECT_TRUE(guide.isVisible());
    menu.hide();
    EXPECT_TRUE(FloatingWindowsMayRise());
}

/*
 * Tests how a window reached through SingleInstance lives and dies, then checks two neighbouring
 * helpers: Screen lookup on a fake desktop, and CatchAndReport. Instance() opens a window when
 * none is live and returns the same one until Close. A closed window keeps running until
 * WindowRegistry::ReleaseClosedWindows destroys it. The static counters are shared by every
 * instance, so SetUp zeroes them and TearDown releases every window to keep each test independent.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "framework/HandlerGuard.h"
#include "framework/NilObjectException.h"
#include "framework/Screens.h"
#include "framework/SingleInstance.h"
#include "framework/Timer.h"
#include "support/FakeDesktop.h"

namespace {
// A window that counts its events and can close itself from its own handlers.
class CountingWin : public Window, public SingleInstance<CountingWin> {
public:
    // These are static so they count across instances: the second window in the first test raises
    // opened to 2.
    static inline int opened = 0;
    static inline int closed = 0;
    static inline int destroyed = 0;
    // The timer is made in CreateControls and owned by the window; closing must stop it, which the
    // first test checks through CurrentMode.
    std::unique_ptr<Timer> tick;
    int ticks = 0;

    ~CountingWin() override { ++destroyed; }

    bool Event_MouseDown(int, int) override {
        Close();
        // Close does not delete the object, so this write after Close is still valid; destruction
        // waits for ReleaseClosedWindows.
        ticks += 100;  // still running on a live object after closing itself
        return false;
    }

protected:
    void CreateControls() override {
        tick = std::make_unique<Timer>(this);
        tick->Action = [this] { ++ticks; };
        tick->SetPeriod(50);
        // The timer fires repeatedly with period 50, not just once, and each firing adds 1 to
        // ticks.
        tick->SetMode(Timer::ModeMultiple);
    }
    void Event_Open() override { ++opened; }
    void Event_Close() override { ++closed; }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { CountingWin::opened = CountingWin::closed = CountingWin::destroyed = 0; }
    // Without this, the next test's Instance() could get back a window still live from this one,
    // and opened would not start at 1.
    void TearDown() override { ReleaseAllWindows(); }
};
}  // namespace

TEST_F(WindowTest, ReferringToTheClassYieldsOneLiveWindowUntilItCloses) {
    EXPECT_FALSE(CountingWin::IsLive());
    const auto first = CountingWin::Instance();
    EXPECT_EQ(CountingWin::Instance(), first);
    EXPECT_EQ(CountingWin::opened, 1);

    first->Close();
    // The second Close leaves closed at 1, so Event_Close runs once per window.
    first->Close();
    EXPECT_EQ(CountingWin::closed, 1);
    EXPECT_FALSE(CountingWin::IsLive());
    EXPECT_EQ(first->tick->CurrentMode(), Timer::ModeOff);

    const auto second = CountingWin::Instance();
    EXPECT_NE(second, first);
    EXPECT_EQ(CountingWin::opened, 2);
}

TEST_F(WindowTest, AWindowClosingItselfInItsOwnHandlerFinishesThatHandlerAndIsReleasedAfterwards) {
    // The raw pointer stays usable after the temporary shared pointer goes away, since destroyed
    // stays 0 until the registry releases closed windows.
    CountingWin* raw = CountingWin::Instance().get();
    raw->Event_MouseDown(0, 0);
    EXPECT_EQ(raw->ticks, 100);
    EXPECT_EQ(CountingWin::destroyed, 0);
    WindowRegistry::ReleaseClosedWindows();
    EXPECT_EQ(CountingWin::destroyed, 1);
}

TEST_F(WindowTest, AMousePressDeliveredByQtReachesTheWindowAndMayCloseIt) {
    const auto window = CountingWin::Instance();
    window->Show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press synchronously, so Event_MouseDown has already closed and hidden
    // the window when the next line checks it.
    QCoreApplication::sendEvent(window->Widget(), &press);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_FALSE(window->IsVisible());
}

TEST(ScreensTest, AnAbsentScreenIsANilObject) {
    auto& desktop = FakeDesktop::InstallNew();
    desktop.screens = {QRect(0, 0, 800, 600), QRect(800, 0, 1024, 768)};
    EXPECT_EQ(ScreenCount(), 2);
    EXPECT_EQ(Screen(1).Left, 800);
    EXPECT_EQ(Screen(1).Width, 1024);
    // Indices start at 0, so with two screens both 2 and -1 are out of range.
    EXPECT_THROW(Screen(2), NilObjectException);
    EXPECT_THROW(Screen(-1), NilObjectException);
    // Removes the fake desktop so later tests do not see it.
    Desktop::Install(nullptr);
}

TEST(HandlerGuardTest, WhatEscapesProgramCodeIsReportedInOneLineAndGoesNoFurther) {
    testing::internal::CaptureStderr();
    // CatchAndReport returns false when the action throws and writes one line: the program name,
    // the context and the exception's message.
    const bool finished = CatchAndReport("timer", [] { throw NilObjectException("UpArrowIcon"); });
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(finished);
    EXPECT_EQ(report, "orvalentique: timer: nil object: UpArrowIcon\n");
    EXPECT_TRUE(CatchAndReport("timer", [] {}));
}

TEST(HandlerGuardTest, AFailureThatRepeatsOnEveryTickIsReportedOnceARun) {
    testing::internal::CaptureStderr();
    for (int tick = 0; tick < 40; ++tick) {
        EXPECT_FALSE(CatchAndReport("Paint", [] { throw NilObjectException("DownArrowIcon"); }));
        EXPECT_FALSE(CatchAndReport("MouseDown", [] { throw NilObjectException("DownArrowIcon"); }));
    }
    // Eighty failures give two lines, one for each context, not one per throw.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "orvalentique: Paint: nil object: DownArrowIcon\norvalentique: MouseDown: nil object: DownArrowIcon\n");
}

#include <gtest/gtest.h>

#include <QWidget>

#include "framework/SingleInstance.h"
#include "guides/GuideTest.h"
#include "guides/GuideWindow.h"
#include "pack/CGSConnectionMBS.h"
#include "pack/CGSTransitionRequestMBS.h"

TEST(GuideInt, TruncatesTowardZeroAndSaturates) {
    struct Case { double x; int32_t expected; };
    for (const Case& c : {Case{2.9, 2}, Case{-2.9, -2}, Case{0.5, 0}, Case{-0.5, 0}, Case{640.0, 640},
                          Case{1e12, INT32_MAX}, Case{-1e12, INT32_MIN}}) {
        EXPECT_EQ(GuideWindow::Int(c.x), c.expected) << c.x;
    }
}

using GuideKeys = GuideTest;

TEST_F(GuideKeys, ChordIsOptionAloneAndTheGuardIsOptionWhateverElse) {
    struct Case { Qt::KeyboardModifiers keys; bool chord; bool guard; };
    const Case cases[] = {
        {Qt::AltModifier, true, true},
        {Qt::AltModifier | Qt::ShiftModifier, false, true},
        {Qt::AltModifier | Qt::MetaModifier, false, true},
        {Qt::AltModifier | Qt::ControlModifier, false, true},
        {Qt::NoModifier, false, false},
        {Qt::ShiftModifier, false, false},
    };
    for (const Case& c : cases) {
        Hold(c.keys);
        EXPECT_EQ(GuideWindow::OptionChord(), c.chord) << c.keys.toInt();
        EXPECT_EQ(GuideWindow::MouseDownGuard(), c.guard) << c.keys.toInt();
    }
}

namespace {
class PlainGuide : public GuideWindow, public SingleInstance<PlainGuide> {
public:
    PlainGuide() : GuideWindow(CGSSlide, false) {}
    void DrawTimer_Action() override { ++ticks; }
    bool Event_MouseDown(int, int) override {
        CloseWithTransition();
        return false;
    }
    int ticks = 0;
};
}  // namespace

using GuideDesign = GuideTest;

TEST_F(GuideDesign, CreatedHiddenWithItsTwoTimers) {
    const auto guide = PlainGuide::Instance();
    EXPECT_FALSE(guide->IsVisible());
    EXPECT_EQ(guide->TransitionTimer.Period(), 100);
    EXPECT_EQ(guide->TransitionTimer.CurrentMode(), Timer::ModeSingle);
    EXPECT_EQ(guide->DrawTimer.Period(), 50);
    EXPECT_EQ(guide->DrawTimer.CurrentMode(), Timer::ModeMultiple);
    EXPECT_TRUE(guide->Widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(guide->Widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(GuideDesign, TransitionsAreNilWithoutALiveWindowOrWhenRefused) {
    CGSConnectionMBS connection;
    const auto guide = PlainGuide::Instance();
    CGSTransitionRequestMBS request;
    request.TransitionType = CGSFlip;
    request.Win = connection.CGSWindow(*guide);
    EXPECT_TRUE(connection.NewTransition(request));

    CGSConnectionMBS::RefuseTransitions(true);
    EXPECT_FALSE(connection.NewTransition(request));
    CGSConnectionMBS::RefuseTransitions(false);

    guide->Close();
    EXPECT_FALSE(connection.NewTransition(request));
}

TEST_F(GuideDesign, ClosingFromItsOwnHandlerThroughTheTransition) {
    const auto guide = PlainGuide::Instance();
    guide->Show();
    std::weak_ptr<PlainGuide> watched = guide;
    guide->Event_MouseDown(0, 0);
    EXPECT_TRUE(guide->IsClosed());
    EXPECT_FALSE(PlainGuide::IsLive());
}

TEST_F(GuideDesign, RefusedClosingTransitionLeavesTheWindowOpen) {
    CGSConnectionMBS::RefuseTransitions(true);
    const auto guide = PlainGuide::Instance();
    guide->Event_MouseDown(0, 0);
    EXPECT_FALSE(guide->IsClosed());
    EXPECT_TRUE(PlainGuide::IsLive());
}

/*
 * Checks that each of the three guides opened on the taller second screen moves to the first
 * screen when the second goes away, and returns when it comes back. While on the first screen, the
 * bands are held within that screen. The stored settings are never rewritten, so the full bands
 * come back with the second screen. Each kind is opened, taken through both steps by calling
 * App::Event_ScreensChanged on the fake desktop, then closed and released before the next kind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/App.h"
#include "guides/GuideOpener.h"
#include "guides/GuideTest.h"
#include "guides/RectangleGuideWin.h"
#include "guides/ShadeGuideWin.h"
#include "guides/UnderlineGuideWin.h"
#include "pack/CGImageMBS.h"
#include "pack/OverlayMBS.h"

namespace {
// The guide shows on the second screen, which is taller than the first; the stored bands fit the
// second screen and are too high for the first.
class GuideScreens : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        desktop->screens = {first, second};
        // x 1500 lies within the second screen (1280 to 2560), so the guides open there.
        desktop->pointer = QPoint(1500, 200);
        GlobalModule::CurrScreenNum = 1;
        // 700 rows fit the second screen's 1024 but not the first's 450.
        GlobalModule::MyPref->ShadeReadingHeight = 700;
        GlobalModule::MyPref->RectangleReadingHeight = 300;
        GlobalModule::MyPref->RectangleType = 3;  // tinted: the overlay moves with the strip
    }

    const QRect first{0, 0, 1280, 450};
    const QRect second{1280, 0, 1280, 1024};
    App app;
};

struct Kind {
    const char* name;
    std::function<void()> open;
    std::function<std::shared_ptr<GuideWindow>()> guide;
};
}  // namespace

TEST_F(GuideScreens, AGuideWhoseScreenGoesAwayMovesToTheFirstAndBackWhenItReturns) {
    const Kind kinds[] = {
        {"Shade", GuideOpener::OpenShadeGuide, [] { return ShadeGuideWin::Instance(); }},
        {"Underline", GuideOpener::OpenUnderlineGuide, [] { return UnderlineGuideWin::Instance(); }},
        {"Rectangle", GuideOpener::OpenRectangleGuide, [] { return RectangleGuideWin::Instance(); }},
    };
    // The bands as the guides show them: held within the first screen (450 - 200 rows), whole on
    // the second.
    struct Step { std::vector<QRect> screens; QRect on; int shadeBand; int rectangleBand; };
    // On the first screen alone both bands become 250 (450 - 200). With the second screen back
    // they are 700 and 300 again, taken from the unchanged settings.
    const Step steps[] = {{{first}, first, 250, 250}, {{first, second}, second, 700, 300}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        desktop->screens = {first, second};
        kind.open();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.screens.size());
            desktop->screens = step.screens;
            // The test changes the fake screens first and then calls the handler, which is what
            // moves any open guide.
            app.Event_ScreensChanged();
            const auto guide = kind.guide();
            EXPECT_EQ(guide->Left(), step.on.left());
            EXPECT_EQ(guide->Width(), step.on.width());
            EXPECT_EQ(guide->pic->Width(), step.on.width());
            // Comparing as std::string compares the text; comparing the two char pointers would
            // compare addresses.
            if (kind.name == std::string("Shade")) {
                EXPECT_EQ(guide->Top(), step.on.top());
                EXPECT_EQ(guide->Height(), step.on.height());
                EXPECT_EQ(guide->ShadeReadingHeight, step.shadeBand);
            }
            if (kind.name == std::string("Rectangle")) {
                EXPECT_EQ(guide->RectangleReadingHeight, step.rectangleBand);
                // OldReadingHeight is held to the same value as the band.
                EXPECT_EQ(guide->OldReadingHeight, step.rectangleBand);
                EXPECT_EQ(RectangleGuideWin::Instance()->RectangleOverlay->Left(), step.on.left());
            }
            // The clamping affects only the guide, so the stored heights stay as SetUp set them.
            EXPECT_EQ(GlobalModule::MyPref->ShadeReadingHeight, 700);
            EXPECT_EQ(GlobalModule::MyPref->RectangleReadingHeight, 300);
        }
        // Releasing the guide lets the next kind open on a desktop with no guide left from this
        // one.
        CloseAndRelease(*kind.guide());
    }
}

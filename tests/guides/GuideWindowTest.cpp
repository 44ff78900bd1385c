#include <gtest/gtest.h>

#include <QPainter>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "framework/SingleInstance.h"
#include "guides/GuideOpener.h"
#include "guides/GuideTest.h"
#include "guides/GuideWindow.h"
#include "guides/RectangleGuideWin.h"
#include "guides/UnderlineGuideWin.h"
#include "pack/CGImageMBS.h"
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

namespace {
// A shown guide on a desktop that watches for changes, its ticks run by hand.
class GuideRest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        desktop->watches = true;
        guide = PlainGuide::Instance();
        guide->Show();
    }

    void Tick() { guide->DrawTimer.Action(); }

    // Waits for the timer's next tick, which runs from the event loop.
    bool TicksSoon() {
        const int before = guide->ticks;
        return QTest::qWaitFor([&] { return guide->ticks > before; }, 1000);
    }

    std::shared_ptr<PlainGuide> guide;
};
}  // namespace

TEST_F(GuideRest, RestsOnTheSecondTickInARowThatFindsNothingNew) {
    struct Case { const char* change; std::function<void(FakeDesktop&)> make; };
    const Case cases[] = {
        {"the pointer moved", [](FakeDesktop& d) { d.pointer += QPoint(0, 3); }},
        {"a modifier key went down", [](FakeDesktop& d) { d.modifiers = Qt::AltModifier; }},
        {"a modifier key went up", [](FakeDesktop& d) { d.modifiers = Qt::NoModifier; }},
        {"another window may have come above", [](FakeDesktop& d) { d.windowsChanged = true; }},
    };
    for (const Case& c : cases) {
        c.make(*desktop);
        Tick();
        EXPECT_FALSE(guide->DrawTimer.Resting()) << "the tick that finds " << c.change;
        Tick();
        EXPECT_FALSE(guide->DrawTimer.Resting()) << "the first still tick after " << c.change;
        Tick();
        EXPECT_TRUE(guide->DrawTimer.Resting()) << "the second still tick after " << c.change;
        ASSERT_TRUE(desktop->wake);
        desktop->wake();
        ASSERT_TRUE(TicksSoon()) << c.change;
        EXPECT_FALSE(desktop->wake) << "the watch is let go once the timer counts again";
    }
}

TEST_F(GuideRest, AChangeOfTheDesktopOrOfTheProgramsWindowsWakesIt) {
    QWidget settings;
    struct Case { const char* change; std::function<void()> make; };
    const Case cases[] = {
        {"the desktop's watch saw a change", [&] { desktop->wake(); }},
        {"a window of the program was shown", [&] { settings.show(); }},
        {"a window of the program was hidden", [&] { settings.hide(); }},
    };
    for (const Case& c : cases) {
        for (int tick = 0; tick < 3 && !guide->DrawTimer.Resting(); ++tick) Tick();
        ASSERT_TRUE(guide->DrawTimer.Resting()) << "before " << c.change;
        c.make();
        EXPECT_TRUE(TicksSoon()) << c.change;
        EXPECT_TRUE(TicksSoon()) << "the timer counts again after " << c.change;
    }
}

// Opening one of the program's windows is itself a change on the desktop; the guide, stepped aside
// for it, then has nothing to do until the window goes.
TEST_F(GuideRest, AGuideAsideRestsAsAStillOneDoesAndComesBackWhenTheWindowGoes) {
    QWidget settings;
    settings.show();
    desktop->windowsChanged = true;
    for (int tick = 0; tick < 3 && !guide->DrawTimer.Resting(); ++tick) Tick();
    EXPECT_FALSE(guide->IsVisible());
    EXPECT_TRUE(guide->DrawTimer.Resting());
    settings.hide();
    ASSERT_TRUE(TicksSoon());
    EXPECT_TRUE(guide->IsVisible());
}

// A closed guide leaves nothing watching the desktop for it.
TEST_F(GuideRest, ClosingTheRestingGuideLetsItsWatchGo) {
    for (int tick = 0; tick < 3; ++tick) Tick();
    ASSERT_TRUE(guide->DrawTimer.Resting());
    ASSERT_TRUE(desktop->wake);
    CloseAndRelease(*guide);
    EXPECT_FALSE(desktop->wake);
    EXPECT_FALSE(guide->DrawTimer.Resting());
}

namespace {
constexpr QRgb kGuideColour = 0xFF204080;

// What the guide's window shows: its paint into a clear canvas of its size.
QImage Painted(GuideWindow& guide) {
    QImage canvas(guide.Width(), guide.Height(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    guide.Event_Paint(painter);
    return canvas;
}

// The pixels a window shows, as a region.
QRegion ShownPixels(const QImage& image) {
    QRegion region;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) region += QRect(x, y, 1, 1);
    return region;
}

QRegion Joined(const std::vector<QRect>& rectangles) {
    QRegion region;
    for (const QRect& r : rectangles) region += r;
    return region;
}

using GuideLook = GuideTest;
}  // namespace

// Without a compositing manager a window shows its pixels as they are stored, so a strip paints
// each pixel either solid in the guide colour or not at all, and its bounding shape leaves out
// exactly those it does not paint. Where a soft edge lies over the lines beside the one being read,
// each of its rows shows about as many pixels as its alpha asks, and up to half opaque no two of
// them touch side by side or one above the other, so that every stroke of the letters beneath shows
// between them; rows at least three quarters opaque show whole. The pixels that take presses stay
// those of the blended look, which is painted again as before once compositing is back.
TEST_F(GuideLook, WithoutCompositingAStripShowsItsSoftEdgesAsAnEvenStippleOfItsColour) {
    GlobalModule::MyPref->UnderlineColor = static_cast<int32_t>(kGuideColour & 0xFFFFFF);
    GlobalModule::MyPref->RectangleColor = static_cast<int32_t>(kGuideColour & 0xFFFFFF);
    GlobalModule::MyPref->RectangleReadingHeight = 40;
    // The underline's soft band runs over rows 17 to 36 of its strip; the rectangle's fades over
    // rows 32 to 51 and 92 to 111, next to the band at 52 to 91. Columns 400 to 799 are clear of
    // the hint and the version.
    struct Case { const char* guide; int type; std::vector<std::pair<int, int>> softRows; };
    const Case cases[] = {
        {"underline", 0, {{17, 37}}},
        {"underline", 2, {{17, 37}}},
        {"rectangle", 0, {{32, 52}, {92, 112}}},
        {"rectangle", 2, {{32, 52}, {92, 112}}},
    };
    constexpr int kLeft = 400;
    constexpr int kWidth = 400;
    constexpr int kWhole = 196;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.guide) + " type " + std::to_string(c.type));
        desktop->composited = true;
        const bool underline = c.guide == std::string("underline");
        GlobalModule::MyPref->UnderlineType = c.type;
        GlobalModule::MyPref->RectangleType = c.type;
        if (underline) {
            GuideOpener::OpenUnderlineGuide();
        } else {
            GuideOpener::OpenRectangleGuide();
        }
        const std::shared_ptr<GuideWindow> guide =
            underline ? std::shared_ptr<GuideWindow>(UnderlineGuideWin::Instance()) : RectangleGuideWin::Instance();
        const QImage blended = Painted(*guide);
        ASSERT_EQ(blended, guide->pic->Pixels());
        const std::vector<QRect> pressed = guide->InputRectangles();

        desktop->composited = false;
        guide->DrawTimer.Action();
        const QImage solid = Painted(*guide);
        const auto shown = [&](int x, int y) { return qAlpha(solid.pixel(x, y)) != 0; };
        const auto faint = [&](int x, int y) { return qAlpha(blended.pixel(x, y)) <= 128; };
        int touching = 0;
        for (int y = 0; y < solid.height(); ++y) {
            for (int x = 0; x < solid.width(); ++x) {
                if (!faint(x, y) || !shown(x, y)) continue;
                touching += x + 1 < solid.width() && faint(x + 1, y) && shown(x + 1, y);
                touching += y + 1 < solid.height() && faint(x, y + 1) && shown(x, y + 1);
            }
        }
        EXPECT_EQ(touching, 0) << "shown pixels at most half opaque side by side or one above the other";
        for (const auto& [top, bottom] : c.softRows) {
            for (int y = top; y < bottom; ++y) {
                const int alpha = qAlpha(blended.pixel(640, y));
                int count = 0;
                for (int x = kLeft; x < kLeft + kWidth; ++x) count += shown(x, y);
                const double share = static_cast<double>(count) / kWidth;
                if (alpha >= kWhole) {
                    EXPECT_EQ(count, kWidth) << "row " << y << ", alpha " << alpha;
                } else {
                    EXPECT_NEAR(share, alpha / 255.0, 1.0 / 16) << "row " << y << ", alpha " << alpha;
                }
            }
        }
        int mixed = 0;
        for (int y = 0; y < solid.height(); ++y) {
            for (int x = 0; x < solid.width(); ++x) mixed += shown(x, y) && solid.pixel(x, y) != kGuideColour;
        }
        EXPECT_EQ(mixed, 0) << "pixels neither clear nor the guide colour";
        // Compared as what they cover: one region may be held in bands of another height.
        EXPECT_TRUE((Joined(guide->ShownRectangles()) ^ ShownPixels(solid)).isEmpty()) << "shape and paint differ";
        EXPECT_EQ(guide->InputRectangles(), pressed);

        desktop->composited = true;
        guide->DrawTimer.Action();
        EXPECT_EQ(Painted(*guide), blended);
        CloseAndRelease(*guide);
    }
}

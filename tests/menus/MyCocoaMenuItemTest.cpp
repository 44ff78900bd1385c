/*
 * Tests the status-menu item MyCocoaMenuItemMBS by tag. Choose builds a throwaway item, sets its
 * tag and runs its action handler as a click would. Tag 1 opens a shade guide and saves its kind,
 * 2 and 3 open underline and rectangle strips across the guide screen, and 4 turns the guide off.
 * Tags 5 and 6 show Preferences and About, and 7 quits the App that the fixture holds.
 */
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "core/App.h"
#include "guides/GuideTest.h"
#include "guides/RectangleGuideWin.h"
#include "guides/ShadeGuideWin.h"
#include "guides/UnderlineGuideWin.h"
#include "menus/MyCocoaMenuItemMBS.h"
#include "pack/CGImageMBS.h"
#include "pack/OverlayMBS.h"
#include "support/FakeProcessList.h"
#include "windows/AboutWin.h"
#include "windows/PrefWin.h"

namespace {
class MyCocoaMenuItemTest : public GuideTest {
protected:
    // The item is local and is destroyed on return, so only the effects of its action remain.
    void Choose(int tag) {
        MyCocoaMenuItemMBS item;
        item.CreateMenuItem(QStringLiteral("entry"), QString());
        item.tag = tag;
        item.Event_Action();
    }

    App app;
};
}  // namespace

// Tag 1 sets the current guide kind, writes it to the preferences file and opens a visible shade
// window whose image is built.
TEST_F(MyCocoaMenuItemTest, ShadeGuideStoresTheKindAndOpensAFreshGuide) {
    Choose(1);
    EXPECT_EQ(GlobalModule::CurrGuideType, "Shade");
    EXPECT_EQ(PrefFileBytes().mid(0, 6), QByteArray("\x05Shade"));
    ASSERT_TRUE(ShadeGuideWin::IsLive());
    const auto first = ShadeGuideWin::Instance();
    EXPECT_TRUE(GlobalModule::ShadeWinOpenValue);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(first->pic) << "the image was built";

    // Chosen again: the open guide closes and a new one opens; the file is written anew.
    QFile::remove(PrefFilePath());
    // The file was removed just before, so finding it again proves the second choice writes it
    // anew.
    Choose(1);
    EXPECT_TRUE(first->IsClosed());
    const auto second = ShadeGuideWin::Instance();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsVisible());
    EXPECT_TRUE(GlobalModule::ShadeWinOpenValue);
    EXPECT_EQ(PrefFileBytes().mid(0, 6), QByteArray("\x05Shade"));
}

// Tag 4 is tried from three starting states. The kind "Underline" is saved first, and the file is
// compared byte for byte, which proves Off writes nothing.
TEST_F(MyCocoaMenuItemTest, OffClosesTheCurrentKindsGuideAndKeepsTheStoredKind) {
    const struct {
        const char* name;
        const char* currentKind;
        bool guideOpen;
    } cases[] = {
        {"no guide chosen yet", "", false},
        {"shade open", "Shade", true},
        {"shade already closed", "Shade", false},
    };
    for (const auto& [name, currentKind, guideOpen] : cases) {
        GlobalModule::MyPref->GuideType = "Underline";
        GlobalModule::MyPref->SavePrefMethod();
        const QByteArray before = PrefFileBytes();
        GlobalModule::CurrGuideType = currentKind;
        if (guideOpen) ShadeGuideWin::Instance()->Show();

        Choose(4);
        // Closed windows are released so that IsLive reports false for a guide that Off closed.
        WindowRegistry::ReleaseClosedWindows();
        EXPECT_FALSE(ShadeGuideWin::IsLive()) << name;
        EXPECT_FALSE(GlobalModule::ShadeWinOpenValue) << name;
        // The current kind is left as it was, even when it is empty.
        EXPECT_EQ(GlobalModule::CurrGuideType, currentKind) << name;
        EXPECT_EQ(GlobalModule::MyPref->GuideType, "Underline") << name;
        EXPECT_EQ(PrefFileBytes(), before) << name;
    }
}

TEST_F(MyCocoaMenuItemTest, QuitEndsTheEventLoopWithCodeZero) {
    // The choice is queued until app.Run's loop is running.
    QTimer::singleShot(0, [this] { Choose(7); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });  // a failure must not hang
    EXPECT_EQ(app.Run(), 0);
    // Quitting writes no preferences file.
    EXPECT_FALSE(PrefFileExists());
}

TEST_F(MyCocoaMenuItemTest, AboutShowsTheOneAboutWindow) {
    // Choosing tag 6 a second time reuses the About window that is already shown.
    Choose(6);
    ASSERT_TRUE(AboutWin::IsLive());
    const auto shown = AboutWin::Instance();
    EXPECT_TRUE(shown->IsVisible());
    Choose(6);
    EXPECT_EQ(AboutWin::Instance(), shown);
}

// A strip's left edge is the guide screen's, not global X 0. On X11 the desktop's left edge is X 0,
// so a screen left of the primary one puts the primary one further right; elsewhere the second
// screen may lie at negative X.
TEST_F(MyCocoaMenuItemTest, StripGuidesOpenAcrossTheGuideScreenFromItsLeftEdge) {
    // Example: in primaryRightOfSecond, screen 1 lies at X 0 and is 1024 wide, and screen 0 lies
    // at X 1024 and is 1280 wide. A strip on screen 0 must therefore start at 1024 and span 1280.
    // In secondAtNegativeX, screen 1 starts at -1920.
    const std::vector<QRect> primaryRightOfSecond{QRect(1024, 0, 1280, 800), QRect(0, 0, 1024, 768)};
    const std::vector<QRect> secondAtNegativeX{QRect(0, 0, 1280, 800), QRect(-1920, -100, 1920, 1080)};
    GlobalModule::MyPref->RectangleType = 3;  // with the overlay over the band
    struct Case { std::vector<QRect> screens; int tag; int screen; };
    const Case cases[] = {{primaryRightOfSecond, 2, 0}, {primaryRightOfSecond, 3, 0}, {primaryRightOfSecond, 3, 1},
                          {secondAtNegativeX, 2, 1}, {secondAtNegativeX, 3, 1}, {secondAtNegativeX, 2, 0}};
    for (const Case& c : cases) {
        const QRect& expected = c.screens[static_cast<size_t>(c.screen)];
        SCOPED_TRACE("tag " + std::to_string(c.tag) + " on the screen at X " + std::to_string(expected.left()));
        desktop->screens = c.screens;
        // CurrScreenNum indexes the case's screen list and picks the guide screen.
        GlobalModule::CurrScreenNum = c.screen;
        Choose(c.tag);
        const std::shared_ptr<GuideWindow> guide =
            c.tag == 2 ? std::shared_ptr<GuideWindow>(UnderlineGuideWin::Instance()) : RectangleGuideWin::Instance();
        EXPECT_TRUE(guide->IsVisible());
        EXPECT_EQ(guide->Left(), expected.left());
        EXPECT_EQ(guide->Width(), expected.width());
        ASSERT_TRUE(guide->pic);
        // The guide's picture is built as wide as the screen.
        EXPECT_EQ(guide->pic->Width(), expected.width());
        if (c.tag == 3) {
            const auto& overlay = RectangleGuideWin::Instance()->RectangleOverlay;
            ASSERT_TRUE(overlay);
            EXPECT_EQ(overlay->Left(), expected.left());
            EXPECT_EQ(overlay->Width(), expected.width());
        }
        // Each guide is closed and released so the next case gets a fresh Instance.
        CloseAndRelease(*guide);
    }
}

// Preferences and About bring the program forward first: what hiding the program took off the
// desktop (the settings window's OK hides it) comes back with the window asked for.
TEST_F(MyCocoaMenuItemTest, PreferencesAndAboutBringTheProgramForwardFirst) {
    // GetMyProcessIDMethod runs against a fake list that holds the program's own ID and one other,
    // before anything is hidden.
    FakeProcessList& processes = FakeProcessList::InstallNew();
    processes.ids = {1, processes.ownID};
    GlobalModule::GetMyProcessIDMethod();
    struct Case { int tag; std::function<bool()> shown; };
    const Case cases[] = {{5, [] { return PrefWin::IsLive() && PrefWin::Instance()->IsVisible(); }},
                          {6, [] { return AboutWin::IsLive() && AboutWin::Instance()->IsVisible(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const auto guide = ShadeGuideWin::Instance();
        guide->Show();
        // Hiding the program takes the visible guide off the desktop, as the next line asserts.
        GlobalModule::HideMyProcessMethod();
        ASSERT_FALSE(guide->IsVisible());
        Choose(c.tag);
        EXPECT_TRUE(c.shown());
        // The guide is visible again, which shows that the whole program came forward and not only
        // the chosen window.
        EXPECT_TRUE(guide->IsVisible());
        CloseAndRelease(*guide);
        ReleaseAllWindows();
    }
    // Removes the fake list so later tests see the real process list.
    ProcessList::Install(nullptr);
}

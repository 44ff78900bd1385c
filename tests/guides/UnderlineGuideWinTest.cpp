/*
 * Tests the underline guide, a strip across one screen that follows the pointer's Y. By its type,
 * the strip draws an underline picture, a line, both or neither. With Option held it also shows
 * OFF, TYPE and QUIT faces. SetUp reads the bundle pictures' sizes so that expected rows and
 * positions follow them. Open goes through GuideOpener as start-up does. Each test then drives
 * DrawTimer_Action, MakeUnderlineImageMethod or presses, and checks alpha, window geometry and
 * saved preferences.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "core/App.h"
#include "core/BundlePictures.h"
#include "framework/Picture.h"
#include "guides/GuideOpener.h"
#include "guides/GuideTest.h"
#include "guides/ShadeGuideWin.h"
#include "guides/UnderlineGuideWin.h"
#include "menus/MyCocoaMenuItemMBS.h"
#include "pack/CGImageMBS.h"

namespace {
// The underline colour, so picture pixels can be compared with qRgb(0x20, 0x40, 0x80).
constexpr int kColour = 0x204080;

int AlphaAt(const UnderlineGuideWin& guide, int x, int y) { return qAlpha(guide.pic->Pixels().pixel(x, y)); }

// The sizes of the bundle pictures that size and place the strip.
struct Sizes {
    // Height of UnderlineMaskImage.
    int U = 0;
    // Width of RectangleButtonImage; the width of each menu face.
    int Bw = 0;
    // Height of RectangleButtonImage.
    int Bh = 0;
    // Width of UpArrowIcon; the gap between the middle and the OFF and QUIT faces.
    int Aw = 0;
    // Height of UnderlineUpMaskImage; half of it plus 2 lifts the strip above the pointer.
    int T = 0;
    // The strip's height, U + Bh.
    int H = 0;
};

class UnderlineGuide : public GuideTest {
protected:
    void SetUp() override {
        // The base setup runs first, before any picture is read.
        GuideTest::SetUp();
        sizes.U = UnderlineMaskImage()->Height();
        sizes.Bw = RectangleButtonImage()->Width();
        sizes.Bh = RectangleButtonImage()->Height();
        sizes.Aw = UpArrowIcon()->Width();
        sizes.T = UnderlineUpMaskImage()->Height();
        sizes.H = sizes.U + sizes.Bh;
    }

    // An underline guide opened the way start-up opens one, on a single screen of the given width.
    std::shared_ptr<UnderlineGuideWin> Open(int screenWidth = 1280, int storedType = 0) {
        // The colour and type go into preferences before opening, since opening reads them from
        // there.
        desktop->screens = {QRect(0, 0, screenWidth, 800)};
        GlobalModule::MyPref->UnderlineColor = kColour;
        GlobalModule::MyPref->UnderlineType = storedType;
        GuideOpener::OpenUnderlineGuide();
        return UnderlineGuideWin::Instance();
    }

    static void CloseAndRelease(const std::shared_ptr<UnderlineGuideWin>& guide) {
        guide->Close();
        WindowRegistry::ReleaseClosedWindows();
    }

    static PrefClass StoredPrefs() {
        PrefClass stored;
        stored.ReadPrefMethod();
        return stored;
    }

    // The columns, within [left, right) and rows [top, bottom), that hold a pixel whose alpha is
    // between low and high: where the texts and labels are inked.
    static std::pair<int, int> InkedColumns(const UnderlineGuideWin& guide, int left, int right, int top, int bottom,
                                            int low, int high) {
        // Starts with first greater than last, so an area with no ink returns an empty range,
        // which callers check with first <= last.
        int first = right;
        int last = left - 1;
        for (int x = left; x < right; ++x) {
            for (int y = top; y < bottom; ++y) {
                const int alpha = AlphaAt(guide, x, y);
                if (alpha >= low && alpha <= high) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return {first, last};
    }

    Sizes sizes;
};
}  // namespace

// The second screen lies left of the first: the strip starts at its left edge, not at global X 0.
TEST_F(UnderlineGuide, StartUpOpensTheStoredStripAcrossTheStoredScreenFromItsLeftEdge) {
    // Screen 1 lies at global X -1920, so the strip must begin at -1920.
    desktop->screens = {QRect(0, 0, 1280, 800), QRect(-1920, 0, 1920, 1080)};
    GlobalModule::MyPref->GuideType = QStringLiteral("Underline");
    GlobalModule::MyPref->SelectScreen = 1;
    GlobalModule::MyPref->UnderlineType = 2;
    App app;
    app.AutoRunByPrefMethod();
    ASSERT_TRUE(UnderlineGuideWin::IsLive());
    const auto guide = UnderlineGuideWin::Instance();
    EXPECT_TRUE(GlobalModule::UnderlineWinOpenValue);
    EXPECT_TRUE(guide->IsVisible());
    EXPECT_EQ(guide->Left(), -1920);
    EXPECT_EQ(guide->Width(), 1920);
    EXPECT_EQ(guide->Height(), sizes.H);
    ASSERT_TRUE(guide->pic);
    EXPECT_EQ(guide->pic->Width(), 1920);
    EXPECT_EQ(guide->pic->Height(), sizes.H);
    EXPECT_EQ(guide->UnderlineType, 2);
    EXPECT_FALSE(guide->KeyboardMenuOpenValue);
    // After start-up, OldSystemMouseY is 0.
    EXPECT_EQ(guide->OldSystemMouseY, 0);
    guide->Close();
    EXPECT_FALSE(GlobalModule::UnderlineWinOpenValue);
}

// Type 0 draws the picture only, 1 the line only, and 2 both. Opening puts 3 and -1 into MyPref
// unread, so those draw neither. Picture rows start at Bh - 5 and take alpha 255 less the grey of
// the mask's first column. The line, at row Bh - 1, is full alpha.
TEST_F(UnderlineGuide, ImageRowsFollowTheUnderlineType) {
    const auto underline = UnderlineMaskImage();
    const int pictureTop = sizes.Bh - 5;
    const int lineRow = sizes.Bh - 1;
    for (const int type : {0, 1, 2, 3, -1}) {
        const auto guide = Open(1280, type);
        const bool picture = type == 0 || type == 2;
        const bool line = type == 1 || type == 2;
        for (const int x : {0, 640, 1279}) {
            for (int r = 0; r < sizes.U; ++r) {
                const int y = pictureTop + r;
                int expected = picture ? 255 - qGray(underline->Image().pixel(0, r)) : 0;
                if (line && y == lineRow) expected = 255;
                EXPECT_EQ(AlphaAt(*guide, x, y), expected) << "type " << type << " x " << x << " row " << y;
            }
            EXPECT_EQ(AlphaAt(*guide, x, pictureTop - 1), 0) << type;
        }
        if (picture) {
            EXPECT_EQ(guide->pic->Pixels().pixel(640, pictureTop), qRgb(0x20, 0x40, 0x80));
        }
        CloseAndRelease(guide);
    }
}

// Type 3 draws neither picture nor line, so only the hint, in columns 100 to 600, and the version,
// in the last 110 columns, are inked in the bottom 16 rows.
TEST_F(UnderlineGuide, HintAndVersionShowInBothStatesHeavierWithTheMenu) {
    const auto guide = Open(1280, 3);
    const int textTop = sizes.H - 16;
    const auto plainHint = InkedColumns(*guide, 100, 600, textTop, sizes.H, 1, 255);
    const auto plainVersion = InkedColumns(*guide, 1280 - 110, 1280, textTop, sizes.H, 1, 255);
    EXPECT_GE(plainHint.first, 100);
    EXPECT_GT(plainHint.second, plainHint.first + 50);
    EXPECT_GT(plainVersion.second, plainVersion.first + 30);

    Hold(Qt::AltModifier);
    guide->MakeUnderlineImageMethod();
    const auto menuHint = InkedColumns(*guide, 100, 600, textTop, sizes.H, 1, 255);
    const auto menuVersion = InkedColumns(*guide, 1280 - 110, 1280, textTop, sizes.H, 1, 255);
    EXPECT_GT(menuHint.second, plainHint.second) << "the hint is drawn bold in the menu's heavy font";
    EXPECT_GT(menuVersion.second, menuVersion.first + 30);
}

TEST_F(UnderlineGuide, MenuFacesStandAroundTheMiddleWithTheirLabelsCentred) {
    // Face positions below are worked out from these sizes.
    ASSERT_EQ(sizes.Bw, 56);
    ASSERT_EQ(sizes.Aw, 32);
    const auto guide = Open(1280, 0);
    const int middleRow = sizes.Bh / 2;
    EXPECT_EQ(AlphaAt(*guide, 580, middleRow), 0) << "no menu without the chord";

    Hold(Qt::AltModifier);
    guide->MakeUnderlineImageMethod();
    EXPECT_FALSE(guide->KeyboardMenuOpenValue) << "only the tick changes the menu state";
    struct Face { const char* label; int left; };
    // OFF at 640 - 56 - 32, QUIT at 640 + 32, TYPE at (1280 - 56) / 2.
    for (const Face& face : {Face{"OFF", 552}, Face{"QUIT", 672}, Face{"TYPE", 612}}) {
        // Each face is inked across its full width, and the columns just outside it are clear.
        const int right = face.left + sizes.Bw - 1;
        EXPECT_GT(AlphaAt(*guide, face.left, middleRow), 0) << face.label;
        EXPECT_GT(AlphaAt(*guide, right, middleRow), 0) << face.label;
        EXPECT_EQ(AlphaAt(*guide, face.left - 1, middleRow), 0) << face.label;
        EXPECT_EQ(AlphaAt(*guide, right + 1, middleRow), 0) << face.label;
        // The light label stands almost clear in the dark face.
        const auto ink = InkedColumns(*guide, face.left + 3, right - 2, 5, 17, 0, 120);
        ASSERT_LE(ink.first, ink.second) << face.label;
        EXPECT_NEAR((ink.first + ink.second) / 2.0, (face.left + right) / 2.0, 3.0) << face.label;
    }

    Hold(Qt::AltModifier | Qt::ShiftModifier);
    guide->MakeUnderlineImageMethod();
    EXPECT_EQ(AlphaAt(*guide, 580, middleRow), 0) << "no menu while Shift is held too";
}

// The pointer at Y 0 matches the stored OldSystemMouseY of 0, so the first tick does not move the
// window.
TEST_F(UnderlineGuide, PointerAtTopOfScreenAtOpeningLeavesTheWindowWhereItWasPlaced) {
    desktop->pointer = QPoint(200, 0);
    const auto guide = Open();
    const int placedTop = guide->Top();
    const auto image = guide->pic;
    guide->DrawTimer_Action();
    EXPECT_EQ(guide->Top(), placedTop);
    EXPECT_EQ(guide->OldSystemMouseY, 0);

    struct Case { int pointerY; int top; };
    // The strip's top is the pointer Y less T / 2 + 2. Moving it only moves the window; the
    // picture object stays the same.
    for (const Case& c : {Case{300, 300 - sizes.T / 2 - 2}, Case{5, 5 - sizes.T / 2 - 2}}) {
        desktop->pointer.setY(c.pointerY);
        guide->DrawTimer_Action();
        EXPECT_EQ(guide->Top(), c.top);
        EXPECT_EQ(guide->OldSystemMouseY, c.pointerY);
        EXPECT_EQ(guide->Height(), sizes.H);
    }
    EXPECT_EQ(guide->pic, image) << "following the pointer never rebuilds";
}

// While the menu is up, the strip stays put, and it catches up on release. The window's height
// alternates between H with the menu and H + 1 after a release, while the picture always stays H
// rows. A release rebuilds even when the pointer has not moved.
TEST_F(UnderlineGuide, TickFreezesUnderTheMenuAndCatchesUpOnRelease) {
    desktop->pointer = QPoint(200, 300);
    const auto guide = Open();
    guide->DrawTimer_Action();
    auto previous = guide->pic;
    const int H = sizes.H;
    const int lift = sizes.T / 2 + 2;

    struct Step { int pointerY; Qt::KeyboardModifiers keys; bool rebuilds; bool menuOpen; int top; int height; int oldY; };
    const Step steps[] = {
        {300, Qt::NoModifier, false, false, 300 - lift, H, 300},                     // still pointer
        {310, Qt::NoModifier, false, false, 310 - lift, H, 310},                     // a move only moves
        {310, Qt::AltModifier, true, true, 310 - lift, H, 310},                      // chord press
        {400, Qt::AltModifier, false, true, 310 - lift, H, 310},                     // frozen under the menu
        {400, Qt::AltModifier | Qt::ShiftModifier, true, false, 400 - lift, H + 1, 400},  // release after a move
        {400, Qt::NoModifier, false, false, 400 - lift, H + 1, 400},
        {400, Qt::AltModifier, true, true, 400 - lift, H, 400},                      // the menu makes it H again
        {400, Qt::NoModifier, true, false, 400 - lift, H + 1, 400},                  // release without a move
    };
    for (const Step& s : steps) {
        desktop->pointer.setY(s.pointerY);
        Hold(s.keys);
        guide->DrawTimer_Action();
        const QString at = QStringLiteral("Y %1 keys %2").arg(s.pointerY).arg(s.keys.toInt());
        EXPECT_EQ(guide->pic != previous, s.rebuilds) << at.toStdString();
        EXPECT_EQ(guide->KeyboardMenuOpenValue, s.menuOpen) << at.toStdString();
        EXPECT_EQ(guide->Top(), s.top) << at.toStdString();
        EXPECT_EQ(guide->Height(), s.height) << at.toStdString();
        EXPECT_EQ(guide->OldSystemMouseY, s.oldY) << at.toStdString();
        EXPECT_EQ(guide->pic->Height(), H);
        EXPECT_EQ(AlphaAt(*guide, 580, sizes.Bh / 2) > 0, s.menuOpen) << at.toStdString();
        EXPECT_TRUE(guide->Composite());
        previous = guide->pic;
    }
}

// Faces are placed around W / 2 on real values, and presses at whole X count when they fall within
// the bounds, ends included. Rows 0 to 22 are in. Option is needed, Shift does not block it, and
// Control does not either. OFF closes the strip, TYPE moves type 0 to 1, and a loop result of 0
// counts as QUIT.
TEST_F(UnderlineGuide, ZonesIncludeTheirRealValuedBounds) {
    ASSERT_EQ(sizes.Bw, 56);
    ASSERT_EQ(sizes.Aw, 32);
    ASSERT_EQ(sizes.Bh, 22);
    enum Action { None, Off, Quit, Type };
    struct Case { int W; int X; int Y; Action action; Qt::KeyboardModifiers keys = Qt::AltModifier; };
    // W 801: OFF 312.5 to 368.5, TYPE 372.5 to 428.5, QUIT 432.5 to 488.5. W 800: the same less a half.
    const Case cases[] = {
        {801, 313, 0, Off},   {801, 368, 22, Off},   {801, 312, 11, None}, {801, 369, 11, None},
        {801, 373, 11, Type}, {801, 428, 11, Type},  {801, 372, 11, None}, {801, 429, 11, None},
        {801, 433, 11, Quit}, {801, 488, 11, Quit},  {801, 432, 11, None}, {801, 489, 11, None},
        {801, 340, -1, None}, {801, 340, 23, None},  {801, 400, 23, None}, {801, 460, -1, None},
        {800, 312, 0, Off},   {800, 368, 22, Off},   {800, 311, 0, None},  {800, 372, 0, Type},
        {800, 428, 0, Type},  {800, 432, 0, Quit},   {800, 488, 0, Quit},  {800, 489, 0, None},
        {801, 340, 11, None, Qt::NoModifier},        {801, 400, 11, None, Qt::ShiftModifier},
        {801, 340, 11, Off, Qt::AltModifier | Qt::ShiftModifier},
        {801, 400, 11, Type, Qt::AltModifier | Qt::ControlModifier},
    };
    Application application;
    for (const Case& c : cases) {
        const auto guide = Open(c.W, 0);
        Hold(c.keys);
        const bool quit = PressInEventLoop(application, *guide, c.X, c.Y) == 0;
        // The action is told apart by its effect.
        const Action action = guide->IsClosed() ? Off : guide->UnderlineType == 1 ? Type : quit ? Quit : None;
        EXPECT_EQ(action, c.action) << "W " << c.W << " at " << c.X << "," << c.Y;
        EXPECT_EQ(GlobalModule::UnderlineWinOpenValue, action != Off);
        CloseAndRelease(guide);
    }
}

// With transitions refused, presses on OFF at 580 and on QUIT at 700 both give 1. The strip stays
// open.
TEST_F(UnderlineGuide, OffAndQuitDoNothingWithoutATransition) {
    Application application;
    CGSConnectionMBS::RefuseTransitions(true);
    const auto guide = Open(1280, 0);
    Hold(Qt::AltModifier);
    EXPECT_EQ(PressInEventLoop(application, *guide, 580, 11), 1);  // OFF
    EXPECT_EQ(PressInEventLoop(application, *guide, 700, 11), 1);  // QUIT
    EXPECT_FALSE(guide->IsClosed());
    EXPECT_TRUE(GlobalModule::UnderlineWinOpenValue);
}

TEST_F(UnderlineGuide, TypeCyclesIntoRangeRebuildsAndSaves) {
    const int pictureTop = sizes.Bh - 5;
    struct Case { int stored; int after; };
    // A stored type that is none of the three reads as the first.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{3, 1}, Case{-3, 1}}) {
        GlobalModule::MyPref->UnderlineType = c.stored;
        GlobalModule::MyPref->SavePrefMethod();
        GlobalModule::MyPref->ReadPrefMethod();
        const auto guide = Open(1280, GlobalModule::MyPref->UnderlineType);
        // Pressing and releasing the chord over two ticks leaves the window at H + 1, so the press
        // can be seen bringing it back to H.
        Hold(Qt::AltModifier);
        guide->DrawTimer_Action();
        Hold(Qt::NoModifier);
        guide->DrawTimer_Action();
        ASSERT_EQ(guide->Height(), sizes.H + 1);

        Hold(Qt::AltModifier);
        // 640, 11 lies inside the TYPE face, from 612 to 667. The press starts no drag, cycles the
        // type, saves it, rebuilds, and keeps the menu drawn.
        EXPECT_FALSE(guide->Event_MouseDown(640, 11));
        EXPECT_EQ(guide->UnderlineType, c.after) << c.stored;
        EXPECT_EQ(GlobalModule::MyPref->UnderlineType, c.after);
        EXPECT_EQ(StoredPrefs().UnderlineType, c.after) << "saved at once";
        EXPECT_EQ(guide->Height(), sizes.H);
        EXPECT_EQ(AlphaAt(*guide, 580, sizes.Bh / 2) > 0, true) << "the menu stays while the chord holds";
        EXPECT_EQ(AlphaAt(*guide, 900, pictureTop), c.after == 0 || c.after == 2 ? 255 : 0) << c.stored;
        CloseAndRelease(guide);
    }
    // The next window loads the saved style.
    GlobalModule::MyPref->UnderlineType = 0;
    // Reloads the saved type 1, and the next window takes it.
    GlobalModule::MyPref->ReadPrefMethod();
    EXPECT_EQ(UnderlineGuideWin::Instance()->UnderlineType, 1);
}

// A status menu item with tag 2 switches to the underline guide. It closes any open shade guide,
// saves "Underline", and opens a fresh strip across the current screen. Choosing tag 2 again
// replaces the strip with a new one. Tag 4 closes the strip of the current kind without writing
// the preferences file.
TEST_F(UnderlineGuide, StatusMenuOpensAFreshStripAndOffClosesItByTheCurrentKind) {
    desktop->screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};
    // Screen 1 is the second screen, at 1280, 0, 1920 x 1080.
    GlobalModule::CurrScreenNum = 1;
    // Builds a menu item with the given tag and runs its action, as choosing it would.
    const auto choose = [](int tag) {
        MyCocoaMenuItemMBS item;
        item.CreateMenuItem(QStringLiteral("entry"), QString());
        item.tag = tag;
        item.Event_Action();
    };
    // A shade guide is opened first, so the switch can be seen closing it.
    const auto shade = ShadeGuideWin::Instance();
    choose(2);
    EXPECT_TRUE(shade->IsClosed());
    EXPECT_EQ(GlobalModule::CurrGuideType, "Underline");
    EXPECT_EQ(StoredPrefs().GuideType, "Underline");
    const auto first = UnderlineGuideWin::Instance();
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(QRect(first->Left(), 0, first->Width(), first->Height()), QRect(1280, 0, 1920, sizes.H));
    ASSERT_TRUE(first->pic);
    EXPECT_EQ(first->pic->Width(), 1920);

    choose(2);
    EXPECT_TRUE(first->IsClosed());
    const auto second = UnderlineGuideWin::Instance();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsVisible());

    // The preferences file's bytes are kept to show that tag 4 writes nothing.
    const QByteArray saved = PrefFileBytes();
    choose(4);
    EXPECT_TRUE(second->IsClosed());
    EXPECT_FALSE(GlobalModule::UnderlineWinOpenValue);
    EXPECT_EQ(GlobalModule::CurrGuideType, "Underline");
    EXPECT_EQ(PrefFileBytes(), saved);
    // Chosen again with no strip open: the strip is made and closed at once.
    choose(4);
    EXPECT_FALSE(GlobalModule::UnderlineWinOpenValue);
    // Once released, no underline guide instance remains.
    WindowRegistry::ReleaseClosedWindows();
    EXPECT_FALSE(UnderlineGuideWin::IsLive());
}

/*
 * Tests for the rectangle guide window: how it opens from stored settings, how each type draws its
 * band, its tint overlay, its pointer tracking, its button and arrow hit zones, band resizing by
 * drag and mouse-up, and when it writes the settings file. The fixture installs a process list
 * that counts searches, so tests can check how often a tick or rebuild looks up processes. It also
 * reads the arrow and underline picture heights, from which the expected window height follows.
 * Most tests open the guide through the start-up path, then call its tick, event handlers and
 * image rebuild directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QWidget>

#include "core/App.h"
#include "core/BundlePictures.h"
#include "framework/Picture.h"
#include "guides/GuideOpener.h"
#include "guides/GuideTest.h"
#include "guides/RectangleGuideWin.h"
#include "guides/ShadeGuideWin.h"
#include "menus/MyCocoaMenuItemMBS.h"
#include "pack/CGImageMBS.h"
#include "pack/OverlayMBS.h"
#include "support/FakeProcessList.h"

namespace {
// Stored as the rectangle colour; split into bytes it gives the qRgb(0x20, 0x40, 0x80) that the
// frame and overlay pixels are checked against.
constexpr int kColour = 0x204080;

// A process list that counts the searches for a process made in it: walks over the whole list
// and direct look-ups.
class CountingProcessList : public FakeProcessList {
public:
    // Mutable because both counted overrides are const. It only ever grows, so tests compare the
    // count before and after a call.
    mutable int walks = 0;
    // Returns the ids set in SetUp and counts one walk per call.
    std::vector<int32_t> RunningProcessIDs() const override {
        ++walks;
        return ids;
    }
    // A single look-up counts the same as a full walk, so tests see one total whichever way the
    // code searches.
    bool IsRunning(int32_t id) const override {
        ++walks;
        return FakeProcessList::IsRunning(id);
    }
};

// Reads the guide's stored picture, not the shown window, so it also sees pixels the window would
// paint differently without compositing.
int AlphaAt(const RectangleGuideWin& guide, int x, int y) { return qAlpha(guide.pic->Pixels().pixel(x, y)); }

// The overlay windows on the desktop: the program's only shown windows that let clicks through.
int OverlayWindows() {
    // A closed overlay still counts until the registry releases it, which the closing tests rely
    // on.
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowFlags().testFlag(Qt::WindowTransparentForInput)) ++count;
    }
    return count;
}

class RectangleGuide : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        // The fixture keeps a raw pointer for counting while ownership passes to ProcessList on
        // install.
        auto list = std::make_unique<CountingProcessList>();
        processes = list.get();
        // The program's own id sits between two others, so a search cannot succeed on the first or
        // last entry alone.
        processes->ids = {1, processes->ownID, 7};
        ProcessList::Install(std::move(list));
        // Called after the list is installed, so any process search it makes goes through the
        // counting list.
        GlobalModule::GetMyProcessIDMethod();
        A = UpArrowIcon()->Height();
        D = DownArrowIcon()->Height();
        U = UnderlineMaskImage()->Height();
    }

    void TearDown() override {
        // The base tear-down runs while the counting list is still installed; the list is removed
        // only afterwards.
        GuideTest::TearDown();
        ProcessList::Install(nullptr);
    }

    // A rectangle guide opened the way start-up opens one, on one screen of the given size.
    std::shared_ptr<RectangleGuideWin> Open(int storedType, int storedHeight, QSize screen = {1280, 800}) {
        // Only one screen exists, so the strip always spans it and its left edge is 0.
        desktop->screens = {QRect(QPoint(0, 0), screen)};
        GlobalModule::MyPref->RectangleColor = kColour;
        GlobalModule::MyPref->RectangleType = storedType;
        GlobalModule::MyPref->RectangleReadingHeight = storedHeight;
        // The values go into the in-memory settings, not the file; the opener reads them from
        // there.
        GuideOpener::OpenRectangleGuide();
        return RectangleGuideWin::Instance();
    }

    // The same with the option-key menu drawn.
    std::shared_ptr<RectangleGuideWin> OpenWithMenu(int storedType, int storedHeight, QSize screen = {1280, 800}) {
        auto guide = Open(storedType, storedHeight, screen);
        // Option alone is the chord. The held keys stay set after this returns, so later ticks
        // still see Option unless a test calls Hold again.
        Hold(Qt::AltModifier);
        guide->DrawTimer_Action();
        return guide;
    }

    // Band plus two underline and two down-arrow heights; with 20 and 32, band 40 gives 40 + 40 +
    // 64 = 144 and band 32 gives 136.
    int ImageHeight(int band) const { return band + 2 * U + 2 * D; }

    CountingProcessList* processes = nullptr;
    int A = 0;
    int D = 0;
    int U = 0;
};
}  // namespace

TEST_F(RectangleGuide, OpensWithTheStoredBandHeldWithinBoundsAndKeepsTheStoredOne) {
    ASSERT_EQ(A, 32);
    ASSERT_EQ(D, 32);
    ASSERT_EQ(U, 20);
    // Heights above what a drag may leave on this screen open as a mouse-up would leave them and
    // stay stored as they were; heights below 15 are raised by the first image, which stores them.
    struct Case { int stored; int screenHeight; int band; int kept; };
    // For example 350 on an 800 screen opens at 300 but keeps 350 stored, 300 on a 450 screen
    // opens at 250, and 32767 on a 210 screen opens at 15; 0 and -7 open at 15 and are stored as
    // 15.
    const Case cases[] = {{40, 800, 40, 40},          {300, 800, 300, 300},    {0, 800, 15, 15},
                          {-7, 800, 15, 15},          {350, 800, 300, 350},    {32767, 800, 300, 32767},
                          {300, 450, 250, 300},       {32767, 450, 250, 32767}, {32767, 210, 15, 32767}};
    for (const Case& c : cases) {
        // Type 1 each time, a plain frame, so no overlay is made.
        const auto guide = Open(1, c.stored, {1280, c.screenHeight});
        EXPECT_TRUE(GlobalModule::RectangleWinOpenValue);
        EXPECT_EQ(guide->RectangleReadingHeight, c.band) << c.stored << " on " << c.screenHeight;
        EXPECT_EQ(guide->OldReadingHeight, c.band) << c.stored << " on " << c.screenHeight;
        // Checks the in-memory settings, which the image stores into only when it raised the
        // height.
        EXPECT_EQ(GlobalModule::MyPref->RectangleReadingHeight, c.kept) << c.stored << " on " << c.screenHeight;
        ASSERT_TRUE(guide->pic);
        EXPECT_EQ(guide->pic->Height(), ImageHeight(c.band));
        EXPECT_EQ(guide->Height(), ImageHeight(c.band));
        EXPECT_TRUE(guide->IsVisible());
        EXPECT_EQ(guide->Left(), 0);
        EXPECT_EQ(guide->Width(), 1280);
        // The guide is released so the next Open builds a fresh instance rather than reusing this
        // one.
        CloseAndRelease(*guide);
        EXPECT_FALSE(GlobalModule::RectangleWinOpenValue);
    }
}

TEST_F(RectangleGuide, EachTypeMarksTheBandItsWay) {
    const int band = 40;
    // With D 32 and U 20 the clear band starts at row 52.
    const int bandTop = D + U;                // 52
    const int frameTop = A + U - 5;           // 47, five rows above the band
    const int frameBottom = bandTop + band + 4;  // 96, five rows below it
    struct Case { int type; bool fading; bool frame; bool tint; };
    const Case cases[] = {{0, true, false, false}, {1, false, true, false}, {2, true, true, false},
                          {3, false, false, true}, {4, false, true, true},  {7, false, false, false},
                          {-1, false, false, false}};
    for (const Case& c : cases) {
        const auto guide = Open(c.type, band);
        EXPECT_EQ(guide->RectangleType, c.type);
        // Row 51 is the last row above the band and row 92 the first below; the fading types leave
        // some alpha there.
        EXPECT_EQ(AlphaAt(*guide, 640, D + U - 1) > 0, c.fading) << c.type;          // upper fading band
        EXPECT_EQ(AlphaAt(*guide, 640, bandTop + band) > 0, c.fading) << c.type;     // lower fading band
        EXPECT_EQ(AlphaAt(*guide, 640, frameTop) == 255, c.frame) << c.type;
        EXPECT_EQ(AlphaAt(*guide, 640, frameBottom) == 255, c.frame) << c.type;
        // Column 1 lies on the frame's left side, at a row inside the band.
        EXPECT_EQ(AlphaAt(*guide, 1, bandTop + 10) == 255, c.frame) << c.type;
        // Rows 52, 65, 78 and 91 inside the band stay clear for every type, the out-of-range ones
        // included.
        for (int y = bandTop; y < bandTop + band; y += 13) EXPECT_EQ(AlphaAt(*guide, 640, y), 0) << c.type;
        if (c.frame) {
            EXPECT_EQ(guide->pic->Pixels().pixel(1, bandTop + 10), qRgb(0x20, 0x40, 0x80));
        }
        // Only types 3 and 4 tint, and each tinted guide has one overlay window on screen.
        EXPECT_EQ(guide->RectangleOverlay != nullptr, c.tint) << c.type;
        EXPECT_EQ(OverlayWindows(), c.tint ? 1 : 0) << c.type;
        EXPECT_GT(AlphaAt(*guide, 640, 10), 0) << c.type;  // the hint text, whatever the type
        CloseAndRelease(*guide);
    }
}

TEST_F(RectangleGuide, OverlayTintsTheFramesRowsAcrossTheScreenAndTakesNoClicks) {
    const auto guide = Open(3, 40);
    // Moving the top alone does not move the overlay; the rebuild makes it follow.
    guide->SetTop(210);
    guide->MakeRectangleImageMethod();
    const OverlayMBS& overlay = *guide->RectangleOverlay;
    EXPECT_TRUE(overlay.IsVisible());
    EXPECT_TRUE(overlay.IgnoreMouseClicks());
    // The overlay matches the guide: full screen width, top 210, the 144 rows of a band-40 image.
    EXPECT_EQ(QRect(overlay.Left(), overlay.Top(), overlay.Width(), overlay.Height()), QRect(0, 210, 1280, 144));
    const QImage& shown = overlay.Shown();
    ASSERT_EQ(shown.size(), QSize(1280, 144));
    const int frameTop = A + U - 5;
    // With A 32 and U 20: 47 + 144 - 64 - 40 + 10 - 1 = 96, the last frame row.
    const int frameBottom = frameTop + 144 - 2 * A - 2 * U + 10 - 1;
    struct Point { int x; int y; int alpha; };
    // Inside the frame rows the tint is alpha 35 at every column, edges included; the row just
    // above and the row just below are clear.
    for (const Point& p : {Point{1, frameTop, 35}, Point{1278, frameBottom, 35}, Point{640, 72, 35},
                           Point{0, 72, 35}, Point{1279, 72, 35}, Point{640, frameTop - 1, 0},
                           Point{640, frameBottom + 1, 0}}) {
        EXPECT_EQ(qAlpha(shown.pixel(p.x, p.y)), p.alpha) << p.x << "," << p.y;
    }
    // The overlay's own picture holds the guide colour opaque; the lower alpha is only in what it
    // shows.
    EXPECT_EQ(overlay.Pict->Image().pixel(640, 72), qRgb(0x20, 0x40, 0x80));
}

TEST_F(RectangleGuide, TickCentresOnThePointerStandsStillUnderTheMenuAndCarriesTheOverlay) {
    desktop->pointer = QPoint(300, 400);
    const auto guide = Open(3, 40);  // image 144 high
    const int walksAfterOpen = processes->walks;
    EXPECT_EQ(walksAfterOpen, 1);  // the overlay's creation
    struct Step { QPoint pointer; Qt::KeyboardModifiers keys; int top; int height; bool menuOpen; bool rebuilds; int walks; };
    const Step steps[] = {
        {{300, 400}, Qt::NoModifier, 328, 144, false, false, 1},
        {{900, 400}, Qt::NoModifier, 328, 144, false, false, 0},      // sideways only
        {{900, 400}, Qt::AltModifier, 328, 144, true, true, 0},       // chord press
        {{900, 500}, Qt::AltModifier, 328, 144, true, false, 0},      // held: stands still
        {{900, 500}, Qt::NoModifier, 427, 145, false, true, 1},       // release: one row taller, centred
        {{900, 510}, Qt::AltModifier | Qt::ShiftModifier, 437, 145, false, false, 1},
        {{900, 510}, Qt::NoModifier, 437, 145, false, false, 0},
    };
    // The picture pointer's identity tells whether a tick rebuilt the image.
    auto previous = guide->pic;
    for (const Step& s : steps) {
        desktop->pointer = s.pointer;
        Hold(s.keys);
        const int walksBefore = processes->walks;
        guide->DrawTimer_Action();
        const std::string at = std::to_string(s.pointer.y()) + " keys " + std::to_string(s.keys.toInt());
        EXPECT_EQ(guide->Top(), s.top) << at;
        EXPECT_EQ(guide->Height(), s.height) << at;
        EXPECT_EQ(guide->KeyboardMenuOpenValue, s.menuOpen) << at;
        EXPECT_EQ(guide->pic != previous, s.rebuilds) << at;
        // Per-tick walk counts: the first tick, the release after the chord and the Option-Shift
        // move each search once, the others not at all.
        EXPECT_EQ(processes->walks - walksBefore, s.walks) << at;
        EXPECT_EQ(guide->RectangleOverlay->Top(), s.top) << at;
        EXPECT_EQ(guide->Left(), 0);
        // Steps 2 to 4 repeat 328 while the pointer moves, so the overlay's top is checked on
        // ticks that do not move it as well.
        EXPECT_TRUE(guide->Composite());
        previous = guide->pic;
    }
    EXPECT_EQ(OverlayWindows(), 1);
}

TEST_F(RectangleGuide, MovesOfTheUntintedTypesWalkNoProcesses) {
    for (int type : {0, 1, 2}) {
        // Types 0 to 2 make no overlay, and their moves search no processes.
        const auto guide = Open(type, 40);
        const int before = processes->walks;
        for (int y : {100, 200, 300}) {
            desktop->pointer = QPoint(10, y);
            guide->DrawTimer_Action();
            // Image 144, so the top is y - 72: 100 gives 28.
            EXPECT_EQ(guide->Top(), y - 72);
        }
        EXPECT_EQ(processes->walks, before) << type;
        CloseAndRelease(*guide);
    }
}

TEST_F(RectangleGuide, HitZonesIncludeTheirBounds) {
    // The button size the bounds in the table below are worked from.
    ASSERT_EQ(RectangleButtonImage()->Width(), 56);
    ASSERT_EQ(RectangleButtonImage()->Height(), 22);
    enum Action { None, Up, Down, Off, Quit, Type };
    struct Case { int W; int X; int Y; Action action; Qt::KeyboardModifiers keys = Qt::AltModifier; };
    // W 1280, band 40, image 144: arrows X 624..656, up Y 0..32, down Y 112..144; OFF and TYPE
    // X 552..608, QUIT X 672..728; OFF and QUIT Y 16..38, TYPE Y 112..134. W 1281 adds a half to
    // the buttons' X bounds (QUIT 672.5..728.5); the arrows' stay integers (Int(640.5 - 16) = 624).
    const Case cases[] = {
        {1280, 624, 0, Up},     {1280, 656, 32, Up},     {1280, 657, 0, None},   {1280, 623, 0, None},
        {1280, 640, 33, None},  {1280, 624, 112, Down},  {1280, 656, 144, Down}, {1280, 640, 111, None},
        {1280, 552, 16, Off},   {1280, 608, 38, Off},    {1280, 551, 16, None},  {1280, 580, 39, None},
        {1280, 580, 15, None},  {1280, 672, 16, Quit},   {1280, 728, 38, Quit},  {1280, 729, 20, None},
        {1280, 552, 112, Type}, {1280, 608, 134, Type},  {1280, 580, 135, None}, {1280, 609, 120, None},
        {1281, 552, 20, None},  {1281, 553, 20, Off},    {1281, 608, 20, Off},   {1281, 609, 20, None},
        {1281, 672, 20, None},  {1281, 673, 20, Quit},   {1281, 728, 20, Quit},  {1281, 729, 20, None},
        {1281, 624, 0, Up},
        {1280, 624, 0, None, Qt::NoModifier},            {1280, 580, 20, None, Qt::ShiftModifier},
        {1280, 624, 0, Up, Qt::AltModifier | Qt::ShiftModifier},
        {1280, 580, 120, Type, Qt::AltModifier | Qt::ControlModifier},
    };
    // One application serves every press, so each case runs its own turn of the same event loop.
    Application application;
    for (const Case& c : cases) {
        // The menu is drawn at each width, so MouseClickCheckX comes from the screen centre: 640 -
        // 16 and Int(640.5 - 16) both give 624.
        const auto guide = OpenWithMenu(0, 40, {c.W, 800});
        ASSERT_EQ(guide->MouseClickCheckX, 624);
        Hold(c.keys);
        // Cleared so an arrow set by an earlier press cannot pass for this one.
        guide->ResizeArrowValue.clear();
        Action action = None;
        if (c.action == Up || c.action == Down) {
            // Arrow presses return true to start a drag and record which arrow and the press Y for
            // later drag steps.
            EXPECT_TRUE(guide->Event_MouseDown(c.X, c.Y)) << c.W << " at " << c.X << "," << c.Y;
            action = guide->ResizeArrowValue == QLatin1String("up") ? Up : Down;
            EXPECT_EQ(guide->yy, c.Y);
        } else {
            const bool quit = PressInEventLoop(application, *guide, c.X, c.Y) == 0;
            // Other presses are read by their effect: a closed guide was OFF, type 1 from type 0
            // was TYPE, a loop that exited with 0 was QUIT, and anything else did nothing.
            action = guide->IsClosed() ? Off : guide->RectangleType == 1 ? Type : quit ? Quit : None;
            EXPECT_TRUE(guide->ResizeArrowValue.isEmpty());
        }
        EXPECT_EQ(action, c.action) << "W " << c.W << " at " << c.X << "," << c.Y;
        // Only OFF clears the open flag; QUIT ends the loop but leaves the guide open.
        EXPECT_EQ(GlobalModule::RectangleWinOpenValue, action != Off);
        CloseAndRelease(*guide);
    }
}

TEST_F(RectangleGuide, BeforeTheMenuIsDrawnTheArrowZonesStandAtTheLeftEdge) {
    const auto guide = Open(0, 40);
    // Option with Shift is not the chord, so the rebuild draws no menu and the arrow zones keep X
    // 0.
    Hold(Qt::AltModifier | Qt::ShiftModifier);
    guide->MakeRectangleImageMethod();
    EXPECT_EQ(guide->MouseClickCheckX, 0);
    EXPECT_TRUE(guide->Event_MouseDown(0, 0));
    EXPECT_EQ(guide->ResizeArrowValue, "up");
    // Width 32 and image height 144 are the inclusive outer corner of the down arrow's zone.
    EXPECT_TRUE(guide->Event_MouseDown(32, 144));
    EXPECT_EQ(guide->ResizeArrowValue, "down");
}

TEST_F(RectangleGuide, TypeCyclesThroughFiveAndTheOverlayLivesOnlyInThreeAndFour) {
    const auto guide = OpenWithMenu(0, 40);
    std::shared_ptr<OverlayMBS> overlayOfThree;
    // Each TYPE press advances the type, stores it in memory and in the file, and wraps from 4
    // back to 0.
    for (int expected : {1, 2, 3, 4, 0}) {
        const int walksBefore = processes->walks;
        EXPECT_FALSE(guide->Event_MouseDown(580, 120));
        EXPECT_EQ(guide->RectangleType, expected);
        EXPECT_EQ(StoredPrefs().RectangleType, expected);
        EXPECT_EQ(GlobalModule::MyPref->RectangleType, expected);
        const bool tinted = expected == 3 || expected == 4;
        EXPECT_EQ(guide->RectangleOverlay != nullptr, tinted) << expected;
        EXPECT_EQ(OverlayWindows(), tinted ? 1 : 0) << expected;
        // Entering 3 makes the overlay with one search; 4 keeps the same overlay, and 0 closes it.
        EXPECT_EQ(processes->walks - walksBefore, expected == 3 ? 1 : 0) << expected;
        if (expected == 3) overlayOfThree = guide->RectangleOverlay;
        if (expected == 4) {
            EXPECT_EQ(guide->RectangleOverlay, overlayOfThree);
        }
    }
    EXPECT_TRUE(overlayOfThree->IsClosed());

    // Many rebuilds of a tinted image keep one overlay, shown once.
    guide->RectangleType = 3;
    const int walksBefore = processes->walks;
    for (int i = 0; i < 20; ++i) guide->MakeRectangleImageMethod();
    // Twenty rebuilds of a tinted guide that already has its overlay make one search between them
    // and still show a single overlay.
    EXPECT_EQ(processes->walks - walksBefore, 1);
    EXPECT_EQ(OverlayWindows(), 1);
}

TEST_F(RectangleGuide, StoredTypesOutOfRangeOpenAsTheFirstType) {
    for (const int stored : {7, 5, -2}) {
        // Saved and read back before opening. Unlike EachTypeMarksTheBandItsWay, which sets the
        // field directly, the guide then starts at 0 with no overlay.
        GlobalModule::MyPref->RectangleType = stored;
        GlobalModule::MyPref->SavePrefMethod();
        GlobalModule::MyPref->ReadPrefMethod();
        const auto guide = OpenWithMenu(GlobalModule::MyPref->RectangleType, 40);
        EXPECT_EQ(guide->RectangleType, 0) << stored;
        EXPECT_FALSE(guide->RectangleOverlay);
        // Press at the TYPE button: from 0 the next type is 1, and it is written to the file.
        guide->Event_MouseDown(580, 120);
        EXPECT_EQ(guide->RectangleType, 1) << stored;
        EXPECT_EQ(StoredPrefs().RectangleType, 1);
        CloseAndRelease(*guide);
    }
}

TEST_F(RectangleGuide, DragStepsResizeTheBandAndRewriteTheFile) {
    // Band 40 (image 144) with its top at 300; the press was at window Y 60.
    struct Case { const char* arrow; int Y; int band; int top; };
    const Case cases[] = {
        {"up", 50, 50, 290},   {"up", 80, 20, 320},    {"up", 100, 15, 340},   // never below 15
        {"down", 90, 70, 300}, {"down", 40, 20, 300},  {"down", 20, 15, 300},  {"", 90, 40, 300},
    };
    for (const Case& c : cases) {
        // Type 4, so the overlay also has to follow the new height.
        const auto guide = Open(4, 40);
        guide->SetTop(300);
        guide->ResizeArrowValue = QString::fromLatin1(c.arrow);
        // The press was at Y 60: up-arrow drags move the top with the pointer and grow the band by
        // the same rows, so Y 50 gives band 50 and top 290. The band never goes below 15, but Y
        // 100 still moves the top 40 rows, to 340. Down-arrow drags keep the top and change the
        // band by the pointer's move. With no arrow the drag changes nothing.
        guide->yy = 60;
        guide->Event_MouseDrag(0, c.Y);
        EXPECT_EQ(guide->RectangleReadingHeight, c.band) << c.arrow << " to " << c.Y;
        EXPECT_EQ(guide->Top(), c.top) << c.arrow << " to " << c.Y;
        EXPECT_EQ(guide->Height(), ImageHeight(c.band));
        EXPECT_EQ(guide->RectangleOverlay->Height(), ImageHeight(c.band));
        EXPECT_EQ(StoredPrefs().RectangleReadingHeight, c.band);
        // Drag steps leave the opening height untouched; only a mouse-up records a new one.
        EXPECT_EQ(guide->OldReadingHeight, 40);
        CloseAndRelease(*guide);
    }
}

TEST_F(RectangleGuide, MouseUpBringsTheBandWithinTheScreenAndFifteenToThreeHundred) {
    struct Case { int screenHeight; int band; int after; };
    // The cap depends on the screen: 1050 gives 300, 450 gives 250, 210 gives 15, and a band of 10
    // is raised to 15.
    const Case cases[] = {{1050, 400, 300}, {450, 400, 250}, {210, 400, 15}, {800, 10, 15}, {800, 120, 120}};
    for (const Case& c : cases) {
        const auto guide = Open(0, 40, {1280, c.screenHeight});
        guide->RectangleReadingHeight = c.band;
        // Mouse-up sets both heights, rewrites the file and rebuilds the image to the bounded
        // band.
        guide->Event_MouseUp(0, 0);
        EXPECT_EQ(guide->RectangleReadingHeight, c.after) << c.band << " on " << c.screenHeight;
        EXPECT_EQ(guide->OldReadingHeight, c.after);
        EXPECT_EQ(StoredPrefs().RectangleReadingHeight, c.after);
        EXPECT_EQ(guide->Height(), ImageHeight(c.after));
        CloseAndRelease(*guide);
    }
}

TEST_F(RectangleGuide, KeyUpLeavesTheWindowOneRowTallerUntilTheNextImage) {
    const auto guide = Open(1, 40);
    // Key releases reach it once a press has given it the keyboard; showing it takes nothing.
    EXPECT_FALSE(guide->Widget()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(guide->Widget()->testAttribute(Qt::WA_ShowWithoutActivating));
    // The window grows one row while the picture stays 144 high, until the next rebuild sets it
    // back.
    guide->Event_KeyUp(QStringLiteral("a"));
    EXPECT_EQ(guide->Height(), 145);
    EXPECT_EQ(guide->pic->Height(), 144);
    guide->MakeRectangleImageMethod();
    EXPECT_EQ(guide->Height(), 144);
}

TEST_F(RectangleGuide, ClosedWindowKeepsItsOverlayUntilItIsReleased) {
    auto guide = OpenWithMenu(3, 40);
    // The press at the OFF button closes the type-3 guide, but its overlay is still shown.
    guide->Event_MouseDown(580, 20);  // OFF
    EXPECT_TRUE(guide->IsClosed());
    EXPECT_FALSE(GlobalModule::RectangleWinOpenValue);
    EXPECT_EQ(OverlayWindows(), 1);
    const std::weak_ptr<OverlayMBS> overlay = guide->RectangleOverlay;
    // The test drops its own reference; the registry still holds the closed window, and with it
    // the overlay.
    guide.reset();
    EXPECT_EQ(OverlayWindows(), 1);  // the layer keeps a closed window until the event loop turns
    WindowRegistry::ReleaseClosedWindows();
    EXPECT_TRUE(overlay.expired());
    EXPECT_EQ(OverlayWindows(), 0);
}

// The second screen lies left of the first: the strip and its overlay start at the stored screen's
// left edge, not at global X 0.
TEST_F(RectangleGuide, StartUpOpensTheStoredStripAcrossTheStoredScreenFromItsLeftEdge) {
    const QRect first(0, 0, 1280, 800);
    // The second screen lies wholly at negative X, left of the first.
    const QRect second(-1920, 0, 1920, 1080);
    struct Case { std::vector<QRect> screens; int stored; QRect expected; };
    // Stored screen 1 picks the second screen when there are two and falls back to the first when
    // there is one.
    for (const Case& c : {Case{{first}, 0, first}, Case{{first, second}, 1, second}, Case{{first}, 1, first}}) {
        desktop->screens = c.screens;
        GlobalModule::MyPref->GuideType = QStringLiteral("Rectangle");
        GlobalModule::MyPref->SelectScreen = c.stored;
        GlobalModule::MyPref->RectangleType = 3;
        App app;
        // The start-up path opens the guide from the stored type, screen and guide kind.
        app.AutoRunByPrefMethod();
        ASSERT_TRUE(RectangleGuideWin::IsLive());
        const auto guide = RectangleGuideWin::Instance();
        EXPECT_TRUE(guide->IsVisible());
        EXPECT_EQ(guide->Left(), c.expected.left());
        EXPECT_EQ(guide->Width(), c.expected.width());
        EXPECT_EQ(guide->pic->Width(), c.expected.width());
        EXPECT_EQ(guide->RectangleOverlay->Width(), c.expected.width());
        EXPECT_EQ(guide->RectangleOverlay->Left(), c.expected.left());
        CloseAndRelease(*guide);
    }
}

TEST_F(RectangleGuide, StatusMenuOpensItInPlaceOfTheOpenGuideAndOffClosesIt) {
    // Type 4 tints, so the opened guide has an overlay to count.
    GlobalModule::MyPref->RectangleType = 4;
    ShadeGuideWin::Instance()->Show();
    MyCocoaMenuItemMBS entry;
    // Tag 3 opens the rectangle guide in place of the shown shade guide; tag 4 turns it off.
    entry.tag = 3;
    entry.Event_Action();
    EXPECT_FALSE(GlobalModule::ShadeWinOpenValue);
    EXPECT_EQ(GlobalModule::CurrGuideType, "Rectangle");
    EXPECT_EQ(StoredPrefs().GuideType, "Rectangle");
    std::weak_ptr<RectangleGuideWin> first = RectangleGuideWin::Instance();
    EXPECT_TRUE(first.lock()->IsVisible());
    EXPECT_EQ(first.lock()->Left(), 0);
    EXPECT_EQ(first.lock()->Width(), 1280);
    // The band comes from the settings read in SetUp, 32 here, giving 136 rows.
    EXPECT_EQ(first.lock()->Height(), ImageHeight(32));
    EXPECT_EQ(OverlayWindows(), 1);

    // Choosing it again makes a new window; once the old one is released it leaves one overlay,
    // not two.
    entry.Event_Action();  // chosen again: a fresh window, and the first one's overlay goes with it
    WindowRegistry::ReleaseClosedWindows();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(RectangleGuideWin::Instance()->IsVisible());
    EXPECT_EQ(OverlayWindows(), 1);

    entry.tag = 4;
    entry.Event_Action();
    WindowRegistry::ReleaseClosedWindows();
    EXPECT_FALSE(RectangleGuideWin::IsLive());
    EXPECT_FALSE(GlobalModule::RectangleWinOpenValue);
    // Turning the guide off keeps the rectangle as the current guide kind.
    EXPECT_EQ(GlobalModule::CurrGuideType, "Rectangle");
    EXPECT_EQ(OverlayWindows(), 0);
}

// The file is written when a rebuild changed what it stores and left alone otherwise; a file
// removed behind the guide's back shows which rebuilds wrote.
TEST_F(RectangleGuide, RebuildsWriteTheSettingsFileOnlyWhenWhatItStoresChanged) {
    const auto guide = Open(1, 40);
    ASSERT_TRUE(PrefFileExists()) << "the first image saves, as always";
    struct Step { const char* what; int height; bool writes; };
    const Step steps[] = {
        {"same height", 40, false}, {"taller band", 60, true}, {"same again", 60, false}, {"back", 40, true}};
    for (const Step& s : steps) {
        // Removing the file before each rebuild means its existence afterwards shows whether that
        // rebuild wrote.
        QFile::remove(PrefFilePath());
        guide->RectangleReadingHeight = s.height;
        guide->MakeRectangleImageMethod();
        EXPECT_EQ(PrefFileExists(), s.writes) << s.what;
        if (s.writes) {
            EXPECT_EQ(StoredPrefs().RectangleReadingHeight, s.height) << s.what;
        }
    }
    // A field changed elsewhere since the guide last saved makes its next rebuild write as well.
    QFile::remove(PrefFilePath());
    // Changed only in memory, this differs from what the guide last saved, so the same-height
    // rebuild writes again.
    GlobalModule::MyPref->UnderlineType = 2;
    guide->MakeRectangleImageMethod();
    EXPECT_TRUE(PrefFileExists());
}

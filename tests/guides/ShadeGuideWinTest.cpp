/*
 * Tests the shade guide, a screen-sized tinted window with a clear reading band around the
 * pointer's line. Holding Option (Alt) without Shift adds a menu with resize arrows, OFF, QUIT and
 * a transparency row. The fixture opens a guide at a chosen pointer Y, with or without the menu
 * chord, and reads stored preferences back for comparison with memory. Each test calls
 * MakeShadeImageMethod, the mouse handlers or DrawTimer_Action directly, then checks pixel alpha
 * in pic, the guide's fields, its input rectangles and the saved preferences.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "core/App.h"
#include "core/BundlePictures.h"
#include "framework/NilObjectException.h"
#include "guides/GuideTest.h"
#include "guides/ShadeGuideWin.h"
#include "pack/CGImageMBS.h"

namespace {
// Alpha of one pixel of the guide's picture; the guide must already have built pic.
int AlphaAt(const ShadeGuideWin& guide, int x, int y) { return qAlpha(guide.pic->Pixels().pixel(x, y)); }

// desktop, Hold, PressInEventLoop and CloseAndRelease come from GuideTest; Hold sets the modifier
// keys seen from then on, until the next Hold.
class ShadeGuide : public GuideTest {
protected:
    // An open shade guide over a 1280 x 800 screen with its band drawn around pointer Y 400.
    std::shared_ptr<ShadeGuideWin> OpenWithBandAt(int pointerY) {
        // A known tint, so tinted pixels can be compared with qRgb(0x20, 0x40, 0x80).
        GlobalModule::MyPref->ShadeColor = 0x204080;
        desktop->pointer = QPoint(300, pointerY);
        auto guide = ShadeGuideWin::Instance();
        // The window is shown first, then framed to 0, 0, 1280 x 800, and only then built, so the
        // picture takes that size and the band follows the pointer set just above.
        guide->Show();
        guide->SetLeft(0);
        guide->SetTop(0);
        guide->SetWidth(1280);
        guide->SetHeight(800);
        guide->MakeShadeImageMethod();
        return guide;
    }

    // Builds a second time with Option held so the picture holds the menu. With the pointer at 400
    // and the default height of 32, the band top is 384, so the menu anchor is MX 624, MY 352.
    std::shared_ptr<ShadeGuideWin> OpenWithMenu() {
        auto guide = OpenWithBandAt(400);
        Hold(Qt::AltModifier);
        guide->MakeShadeImageMethod();
        return guide;
    }

    // A fresh PrefClass read from storage, so tests see what was saved rather than the in-memory
    // GlobalModule::MyPref.
    PrefClass StoredPrefs() {
        PrefClass stored;
        stored.ReadPrefMethod();
        return stored;
    }
};
}  // namespace

// A stored transparency of 0 is taken as 100, so the window opacity is (255 - 100) / 255 = 155 /
// 255. No picture exists until the first build, and Close clears the open flag.
TEST_F(ShadeGuide, OpeningLoadsTheSettingsAndTakesTransparencyZeroAsHundred) {
    GlobalModule::MyPref->ShadeReadingHeight = 44;
    GlobalModule::MyPref->TransparentValue = 0;
    const auto guide = ShadeGuideWin::Instance();
    EXPECT_TRUE(GlobalModule::ShadeWinOpenValue);
    EXPECT_EQ(guide->ShadeReadingHeight, 44);
    EXPECT_EQ(guide->TransparentValue, 100);
    EXPECT_DOUBLE_EQ(guide->Widget()->windowOpacity(), 155 / 255.0);
    EXPECT_FALSE(guide->pic);
    guide->Close();
    EXPECT_FALSE(GlobalModule::ShadeWinOpenValue);
}

// The band top is the pointer Y less half the height, rounded up. For height 32 that is 400 - 16 =
// 384; for 33 it is 400 - 17 = 383; at Y 10 it is -6, partly off screen. OldMouseXPosition and
// OldMouseYPosition both hold that top after a build.
TEST_F(ShadeGuide, BandIsClearAroundThePointersLineAndTheRestTinted) {
    struct Case { int pointerY; int height; int expectedTop; };
    for (const Case& c : {Case{400, 32, 384}, Case{400, 33, 383}, Case{10, 32, -6}, Case{790, 60, 760}}) {
        GlobalModule::MyPref->ShadeReadingHeight = c.height;
        const auto guide = OpenWithBandAt(c.pointerY);
        ASSERT_TRUE(guide->pic);
        EXPECT_EQ(guide->pic->Width(), 1280);
        EXPECT_EQ(guide->pic->Height(), 800);
        EXPECT_EQ(guide->OldMouseXPosition, c.expectedTop) << c.pointerY;
        EXPECT_EQ(guide->OldMouseYPosition, c.expectedTop);
        EXPECT_EQ(guide->OldReadingHeight, c.height);
        const int bottom = c.expectedTop + c.height;
        // Only rows inside both the band and the 800-row screen are checked clear.
        for (int y = std::max(c.expectedTop, 0); y < std::min(bottom, 800); ++y) EXPECT_EQ(AlphaAt(*guide, 640, y), 0) << y;
        if (c.expectedTop > 0) {
            EXPECT_EQ(AlphaAt(*guide, 640, c.expectedTop - 1), 255);
        }
        if (bottom < 800) {
            EXPECT_EQ(AlphaAt(*guide, 640, bottom), 255);
        }
        // Tinted pixels keep full alpha and the tint colour, since transparency comes from window
        // opacity. Row 795 is sampled unless the band reaches past row 790; then row 5 is used.
        // The case at Y 790 with height 60 ends at 820, so it uses row 5.
        EXPECT_EQ(guide->pic->Pixels().pixel(5, bottom < 790 ? 795 : 5), qRgb(0x20, 0x40, 0x80));
        // The band's ends are rounded: its first and last rows keep the tint at the screen's
        // edges, while its middle rows are clear from edge to edge.
        if (c.expectedTop >= 0 && bottom <= 800) {
            EXPECT_GT(AlphaAt(*guide, 0, c.expectedTop), 0) << c.pointerY;
            EXPECT_GT(AlphaAt(*guide, 1279, bottom - 1), 0) << c.pointerY;
            const int middle = c.expectedTop + c.height / 2;
            EXPECT_EQ(AlphaAt(*guide, 0, middle), 0) << c.pointerY;
            EXPECT_EQ(AlphaAt(*guide, 1279, middle), 0) << c.pointerY;
        }
        guide->Close();
        // Closed windows are released before the next case opens another guide.
        WindowRegistry::ReleaseClosedWindows();
    }
}

// The clear band is left out of the input region, so presses there pass through. With the band at
// 384 to 415, rows 383 and 416 still take presses.
TEST_F(ShadeGuide, ClearBandLetsPressesThrough) {
    const auto guide = OpenWithBandAt(400);
    QRegion takesPresses;
    for (const QRect& r : guide->InputRectangles()) takesPresses += r;
    EXPECT_FALSE(takesPresses.contains(QPoint(640, 384)));
    EXPECT_FALSE(takesPresses.contains(QPoint(640, 415)));
    EXPECT_TRUE(takesPresses.contains(QPoint(640, 383)));
    EXPECT_TRUE(takesPresses.contains(QPoint(640, 416)));
}

// While the menu is up, the band stays at its top of 384 even after the pointer moves to 100.
// KeyboardMenuOpenValue stays false because only the tick sets it.
TEST_F(ShadeGuide, MenuStandsAroundTheBandWhereItWas) {
    const auto guide = OpenWithMenu();
    desktop->pointer = QPoint(300, 100);
    guide->MakeShadeImageMethod();
    EXPECT_EQ(guide->OldMouseXPosition, 384);
    EXPECT_EQ(guide->MouseClickCheckX, 624);
    EXPECT_EQ(guide->MouseClickCheckY, 352);
    EXPECT_FALSE(guide->KeyboardMenuOpenValue);
    EXPECT_EQ(AlphaAt(*guide, 900, 400), 0);                  // band
    EXPECT_EQ(AlphaAt(*guide, 624 - 158, 352), 255 - 100);    // OFF box outline, grey T
    EXPECT_EQ(AlphaAt(*guide, 624 + 82, 352), 255 - 100);     // QUIT box outline
    EXPECT_EQ(AlphaAt(*guide, 624 - 158, 416 + 60), 255 - 100);  // transparency row outline

    // With Shift also held the menu is gone, the band follows the pointer to 100 - 16 = 84, and
    // the former outline pixel is plain tint at 255.
    Hold(Qt::AltModifier | Qt::ShiftModifier);
    guide->MakeShadeImageMethod();
    EXPECT_EQ(guide->OldMouseXPosition, 100 - 16);
    EXPECT_EQ(AlphaAt(*guide, 624 - 158, 352), 255);
}

TEST_F(ShadeGuide, TransparencySignZonesCoverTheDrawnSigns) {
    const auto guide = OpenWithMenu();
    const int MX = guide->MouseClickCheckX;
    // TransparencySignZones gives each sign's column range, measured from MX.
    const auto& zones = ShadeGuideWin::TransparencySignZones();
    // Columns of the label's glyphs right of the word, up to the row's right outline.
    std::vector<int> columns;
    // The row's label sits in rows 461 to 500, which is 45 to 84 below the band's bottom at 416.
    for (int x = MX + 40; x < MX + 205; ++x) {
        for (int y = 416 + 45; y < 416 + 85; ++y) {
            if (AlphaAt(*guide, x, y) < 255) {
                columns.push_back(x - MX);
                break;
            }
        }
    }
    ASSERT_FALSE(columns.empty());
    // The last two runs of columns are "+" and "-".
    std::vector<std::pair<int, int>> runs;
    // Columns no more than 3 apart join one run, so each glyph becomes one run.
    for (int x : columns) {
        if (runs.empty() || x > runs.back().second + 3) runs.emplace_back(x, x);
        else runs.back().second = x;
    }
    ASSERT_GE(runs.size(), 2u);
    const auto minus = runs[runs.size() - 1];
    const auto plus = runs[runs.size() - 2];
    // Each zone must cover its drawn sign, the two zones must touch with no gap, and the minus
    // zone must end within the row's right edge at MX + 215.
    EXPECT_LE(zones.plusLeft, plus.first);
    EXPECT_GE(zones.plusRight, plus.second);
    EXPECT_LE(zones.minusLeft, minus.first);
    EXPECT_GE(zones.minusRight, minus.second);
    EXPECT_EQ(zones.minusLeft, zones.plusRight + 1);
    EXPECT_LE(zones.minusRight, 215);
}

// Each press on plus adds 20 and each press on minus takes 20. Results above 230 become 230, and a
// result below 0 becomes 10: 10 and 0 both end at 10, while 20 reaches 0 exactly.
TEST_F(ShadeGuide, TransparencyRowStepsAndClamps) {
    const auto& zones = ShadeGuideWin::TransparencySignZones();
    enum Where { Plus, Minus, Elsewhere };
    struct Case { int before; Where where; int after; };
    const Case cases[] = {{100, Plus, 120}, {220, Plus, 230}, {230, Plus, 230}, {100, Minus, 80},
                          {20, Minus, 0}, {10, Minus, 10}, {0, Minus, 10}, {140, Elsewhere, 140}};
    const auto guide = OpenWithMenu();
    const int MX = guide->MouseClickCheckX;
    // The row begins 40 below the band's bottom: 384 + 32 + 40 = 456. Plus is pressed on its top
    // edge and minus on its bottom edge at 506.
    const int rowY = 384 + 32 + 40;
    for (const Case& c : cases) {
        guide->TransparentValue = c.before;
        const int x = c.where == Plus ? MX + zones.plusLeft : c.where == Minus ? MX + zones.minusRight : MX - 100;
        // A press on the row starts no drag. The new value is saved at once and applied as window
        // opacity (255 - value) / 255.
        EXPECT_FALSE(guide->Event_MouseDown(x, c.where == Minus ? rowY + 50 : rowY));
        EXPECT_EQ(guide->TransparentValue, c.after) << c.before << " " << c.where;
        EXPECT_EQ(StoredPrefs().TransparentValue, c.after);
        EXPECT_DOUBLE_EQ(guide->Widget()->windowOpacity(), (255 - c.after) / 255.0);
    }
    // Just outside the row nothing changes.
    guide->TransparentValue = 100;
    // Rows 455 and 507 lie one outside each end of the row.
    guide->Event_MouseDown(MX + zones.plusLeft, rowY - 1);
    guide->Event_MouseDown(MX + zones.plusLeft, rowY + 51);
    EXPECT_EQ(guide->TransparentValue, 100);
}

// The up zone spans MX to MX + 32 and MY to the band top, 624 to 656 by 352 to 384. The down zone
// spans the band's bottom, 416, to 448. Both ends of each range are included. A press that starts
// a drag returns true, names the arrow and stores its Y in yy.
TEST_F(ShadeGuide, HitZonesIncludeBothEnds) {
    const auto guide = OpenWithMenu();  // MX 624, MY 352, band 384 + 32
    struct Case { int x; int y; bool drags; const char* arrow; };
    const Case cases[] = {
        {624, 352, true, "up"},   {656, 384, true, "up"},    {657, 384, false, ""}, {623, 352, false, ""},
        {640, 351, false, ""},    {640, 385, false, ""},     {624, 416, true, "down"}, {656, 448, true, "down"},
        {640, 449, false, ""},
    };
    for (const Case& c : cases) {
        guide->ResizeArrowValue.clear();
        EXPECT_EQ(guide->Event_MouseDown(c.x, c.y), c.drags) << c.x << "," << c.y;
        EXPECT_EQ(guide->ResizeArrowValue, QString::fromLatin1(c.arrow)) << c.x << "," << c.y;
        if (c.drags) {
            EXPECT_EQ(guide->yy, c.y);
        }
    }
    // With Option up nothing answers; Option with Shift still reaches the zones.
    Hold(Qt::NoModifier);
    EXPECT_FALSE(guide->Event_MouseDown(624, 352));
    Hold(Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(guide->Event_MouseDown(624, 352));
}

// The OFF box spans MX - 160 to MX - 50 and MY - 30 to MY + 20, ends included. The press closes
// the guide only through the transition.
TEST_F(ShadeGuide, OffClosesThroughTheTransitionOnlyInsideItsBox) {
    struct Case { int dx; int dy; bool closes; };
    for (const Case& c : {Case{-160, -30, true}, Case{-50, 20, true}, Case{-161, 0, false}, Case{-100, 21, false}}) {
        const auto guide = OpenWithMenu();
        guide->Event_MouseDown(guide->MouseClickCheckX + c.dx, guide->MouseClickCheckY + c.dy);
        EXPECT_EQ(guide->IsClosed(), c.closes) << c.dx << "," << c.dy;
        EXPECT_EQ(GlobalModule::ShadeWinOpenValue, !c.closes);
        guide->Close();
        WindowRegistry::ReleaseClosedWindows();
    }
    // With transitions refused, a press inside OFF leaves the guide open and the flag set.
    CGSConnectionMBS::RefuseTransitions(true);
    const auto guide = OpenWithMenu();
    guide->Event_MouseDown(guide->MouseClickCheckX - 100, guide->MouseClickCheckY);
    EXPECT_FALSE(guide->IsClosed());
    EXPECT_TRUE(GlobalModule::ShadeWinOpenValue);
}

TEST_F(ShadeGuide, QuitEndsTheProgramOnlyInsideItsBox) {
    // The QUIT box spans MX + 80 to MX + 215 and MY - 30 to MY + 20, both ends included.
    struct Case { int dx; int dy; bool quits; };
    const Case cases[] = {{80, -30, true}, {215, 20, true}, {150, 0, true}, {79, 0, false},
                          {216, 0, false}, {150, -31, false}, {150, 21, false}};
    Application application;
    for (const Case& c : cases) {
        const auto guide = OpenWithMenu();
        // A PressInEventLoop result of 0 is read as the program having quit; the guide itself is
        // never closed by QUIT.
        const bool quit =
            PressInEventLoop(application, *guide, guide->MouseClickCheckX + c.dx, guide->MouseClickCheckY + c.dy) == 0;
        EXPECT_EQ(quit, c.quits) << c.dx << "," << c.dy;
        EXPECT_FALSE(guide->IsClosed()) << c.dx << "," << c.dy;
        CloseAndRelease(*guide);
    }
}

// Dragging the up arrow moves the top and keeps the bottom: -20 gives top 364 and height 52.
// Dragging down keeps the top. A step that would leave less than 15 sets the height to 15, leaves
// the top at 384 and sets the arrow to "none". For example, up by 18 would give 14. With "none",
// nothing changes.
TEST_F(ShadeGuide, DragStepsKeepTheBandAtLeastFifteenHigh) {
    struct Case { const char* arrow; int dy; int height; int top; const char* after; };
    // Reference band: top 384, height 32; the press was at Y 360.
    const Case cases[] = {
        {"up", -20, 52, 364, "up"},     {"up", 17, 15, 401, "up"},        {"up", 18, 15, 384, "none"},
        {"down", 100, 132, 384, "down"}, {"down", -17, 15, 384, "down"},  {"down", -18, 15, 384, "none"},
        {"none", 50, 32, 384, "none"},
    };
    const auto guide = OpenWithBandAt(400);
    for (const Case& c : cases) {
        // Each case starts from the same band and press point, so the cases do not depend on one
        // another.
        guide->ShadeReadingHeight = 32;
        guide->OldMouseXPosition = 384;
        guide->ResizeArrowValue = QString::fromLatin1(c.arrow);
        guide->yy = 360;
        guide->Event_MouseDrag(0, 360 + c.dy);
        EXPECT_EQ(guide->ShadeReadingHeight, c.height) << c.arrow << c.dy;
        EXPECT_EQ(guide->OldMouseXPosition, c.top) << c.arrow << c.dy;
        EXPECT_EQ(guide->ResizeArrowValue, QString::fromLatin1(c.after));
    }
}

// Releasing caps the height at the screen's 800 less 200, which is 600. The release then saves
// that height to storage and to MyPref, and copies the height and top into OldReadingHeight and
// OldMouseYPosition.
TEST_F(ShadeGuide, MouseUpCutsAtScreenHeightLessTwoHundredAndSaves) {
    struct Case { int height; int stored; };
    for (const Case& c : {Case{700, 600}, Case{601, 600}, Case{600, 600}, Case{15, 15}}) {
        const auto guide = OpenWithMenu();
        guide->ShadeReadingHeight = c.height;
        guide->OldMouseXPosition = 250;
        guide->Event_MouseUp(0, 0);
        EXPECT_EQ(guide->ShadeReadingHeight, c.stored);
        EXPECT_EQ(guide->OldReadingHeight, c.stored);
        EXPECT_EQ(guide->OldMouseYPosition, 250);
        EXPECT_EQ(StoredPrefs().ShadeReadingHeight, c.stored);
        EXPECT_EQ(GlobalModule::MyPref->ShadeReadingHeight, c.stored);
        guide->Close();
        WindowRegistry::ReleaseClosedWindows();
    }
}

// A tick rebuilds only when the pointer Y changes or the chord (Option without Shift) is pressed
// or released; a rebuild is seen as a new pic object. When a move and a chord press come in the
// same tick, as at 430 with Option, that tick rebuilds for the move only, and the menu opens on
// the next tick.
TEST_F(ShadeGuide, TickRebuildsOnMovesAndOnChordChangesOnly) {
    const auto guide = OpenWithBandAt(400);
    guide->DrawTimer_Action();
    EXPECT_EQ(guide->OldSystemMouseY, 400);
    auto previous = guide->pic;

    struct Step { int pointerY; Qt::KeyboardModifiers keys; bool rebuilds; bool menuOpen; };
    const Step steps[] = {
        {400, Qt::NoModifier, false, false},
        {400, Qt::AltModifier, true, true},
        {400, Qt::AltModifier, false, true},
        {420, Qt::AltModifier, true, true},
        {420, Qt::AltModifier | Qt::ShiftModifier, true, false},
        {420, Qt::AltModifier | Qt::ShiftModifier, false, false},
        {430, Qt::AltModifier, true, false},
        {430, Qt::AltModifier, true, true},
    };
    for (const Step& s : steps) {
        desktop->pointer.setY(s.pointerY);
        Hold(s.keys);
        guide->DrawTimer_Action();
        EXPECT_EQ(guide->pic != previous, s.rebuilds) << s.pointerY << " " << s.keys.toInt();
        EXPECT_EQ(guide->KeyboardMenuOpenValue, s.menuOpen) << s.pointerY << " " << s.keys.toInt();
        EXPECT_EQ(guide->OldSystemMouseY, s.pointerY);
        previous = guide->pic;
    }
}

// Before the first build, painting leaves the canvas as it was.
TEST_F(ShadeGuide, PaintDrawsNothingBeforeTheFirstImageThenTheImage) {
    const auto guide = ShadeGuideWin::Instance();
    QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::red);
    {
        QPainter painter(&canvas);
        guide->Event_Paint(painter);
    }
    EXPECT_EQ(canvas.pixelColor(3, 3), QColor(Qt::red));
    guide->SetWidth(20);
    guide->SetHeight(20);
    // A pointer at -100 puts the band at -116 to -84, wholly above the 20 x 20 image, so pixel 3,3
    // is tint.
    desktop->pointer = QPoint(0, -100);
    guide->MakeShadeImageMethod();
    {
        QPainter painter(&canvas);
        guide->Event_Paint(painter);
    }
    EXPECT_EQ(canvas.pixelColor(3, 3).alpha(), 255);
    EXPECT_NE(canvas.pixelColor(3, 3), QColor(Qt::red));
}

// Start-up opens the guide on the stored screen when that screen exists, and on the first screen
// otherwise: stored 1 with a single screen gives the first.
TEST_F(ShadeGuide, StartUpOpensTheStoredShadeOverTheStoredScreen) {
    const QRect first(0, 0, 1280, 800);
    const QRect second(1280, 0, 1920, 1080);
    struct Case { std::vector<QRect> screens; int stored; QRect expected; };
    const Case cases[] = {{{first}, 0, first}, {{first, second}, 1, second}, {{first, second}, 0, first},
                          {{first}, 1, first}};
    for (const Case& c : cases) {
        desktop->screens = c.screens;
        // The pointer is placed inside the expected screen.
        desktop->pointer = QPoint(c.expected.left() + 10, 300);
        GlobalModule::MyPref->GuideType = QStringLiteral("Shade");
        GlobalModule::MyPref->SelectScreen = c.stored;
        App app;
        app.AutoRunByPrefMethod();
        ASSERT_TRUE(ShadeGuideWin::IsLive());
        const auto guide = ShadeGuideWin::Instance();
        EXPECT_TRUE(guide->IsVisible());
        EXPECT_EQ(QRect(guide->Left(), guide->Top(), guide->Width(), guide->Height()), c.expected);
        ASSERT_TRUE(guide->pic);
        EXPECT_EQ(guide->pic->Width(), c.expected.width());
        guide->Close();
        WindowRegistry::ReleaseClosedWindows();
    }
}

// Each image is built from the last one's pictures, redrawing only the rows that change; it must
// be the image a guide builds afresh in the same state, pixels and input region both.
TEST_F(ShadeGuide, AnImageBuiltFromTheLastEqualsOneBuiltAfresh) {
    const auto guide = OpenWithBandAt(400);
    struct Step { const char* what; int pointerY; Qt::KeyboardModifiers keys; int height; int transparency; int colour; };
    const Step steps[] = {
        {"one row down", 401, Qt::NoModifier, 32, 100, 0x204080},
        {"ten rows down", 411, Qt::NoModifier, 32, 100, 0x204080},
        {"two hundred rows up", 211, Qt::NoModifier, 32, 100, 0x204080},
        {"band over the top edge", 5, Qt::NoModifier, 32, 100, 0x204080},
        {"band over the bottom edge", 795, Qt::NoModifier, 60, 100, 0x204080},
        {"menu", 500, Qt::AltModifier, 60, 100, 0x204080},
        {"menu, lighter", 300, Qt::AltModifier, 60, 40, 0x204080},
        {"menu gone, taller band", 300, Qt::NoModifier, 150, 40, 0x204080},
        {"another colour", 310, Qt::NoModifier, 150, 40, 0x30a050},
        {"same place again", 310, Qt::NoModifier, 150, 40, 0x30a050},
    };
    for (const Step& s : steps) {
        desktop->pointer.setY(s.pointerY);
        Hold(s.keys);
        GlobalModule::MyPref->ShadeColor = s.colour;
        guide->ShadeReadingHeight = s.height;
        guide->TransparentValue = s.transparency;

        // A guide made directly, not through Instance, carries no earlier picture. It gets the
        // same size, height and transparency.
        auto afresh = std::make_shared<ShadeGuideWin>();
        afresh->SetWidth(1280);
        afresh->SetHeight(800);
        afresh->ShadeReadingHeight = s.height;
        afresh->TransparentValue = s.transparency;
        // Copied before guide rebuilds: this is the top guide starts the step from, which is the
        // top it keeps while the menu is up.
        afresh->OldMouseXPosition = guide->OldMouseXPosition;
        afresh->MakeShadeImageMethod();
        guide->MakeShadeImageMethod();

        ASSERT_TRUE(guide->pic && afresh->pic) << s.what;
        // Both pixels and input region must match the guide built afresh.
        EXPECT_TRUE(guide->pic->Pixels() == afresh->pic->Pixels()) << s.what;
        EXPECT_EQ(guide->InputRectangles(), afresh->InputRectangles()) << s.what;
    }
}

// An image that fails halfway (a bundle picture missing) leaves none of its marks in the next one.
TEST_F(ShadeGuide, AnImageThatFailedHalfwayLeavesNothingInTheNext) {
    // A temporary bundle holding every resource except DownArrowIcon.pct. The cache is reset and
    // the executable path pointed into Contents/MacOS, so pictures load from this bundle.
    QTemporaryDir bundle;
    ASSERT_TRUE(QDir(bundle.path()).mkpath("Contents/MacOS"));
    ASSERT_TRUE(QDir(bundle.path()).mkpath("Contents/Resources"));
    const QDir resources(QStringLiteral(ORVALENTIQUE_SOURCE_DIR "/resources"));
    for (const QString& name : resources.entryList(QDir::Files)) {
        if (name == QLatin1String("DownArrowIcon.pct")) continue;
        ASSERT_TRUE(QFile::copy(resources.filePath(name), bundle.filePath("Contents/Resources/" + name)));
    }
    BundlePictures::ResetCacheForTests();
    Application::OverrideExecutableFile(bundle.filePath("Contents/MacOS/orvalentique").toStdString());

    GlobalModule::MyPref->ShadeColor = 0x204080;
    desktop->pointer = QPoint(300, 400);
    Hold(Qt::AltModifier);
    const auto guide = ShadeGuideWin::Instance();
    guide->Show();
    guide->SetLeft(0);
    guide->SetTop(0);
    guide->SetWidth(1280);
    guide->SetHeight(800);
    // The band top is given directly, because the image throws before finishing.
    guide->OldMouseXPosition = 384;
    EXPECT_THROW(guide->MakeShadeImageMethod(), NilObjectException);  // after drawing the up arrow

    // Without the menu no down arrow is drawn, so this build completes and is compared with a
    // fresh guide.
    Hold(Qt::NoModifier);
    guide->MakeShadeImageMethod();
    auto afresh = std::make_shared<ShadeGuideWin>();
    afresh->SetWidth(1280);
    afresh->SetHeight(800);
    afresh->ShadeReadingHeight = guide->ShadeReadingHeight;
    afresh->TransparentValue = guide->TransparentValue;
    afresh->MakeShadeImageMethod();
    ASSERT_TRUE(guide->pic && afresh->pic);
    EXPECT_TRUE(guide->pic->Pixels() == afresh->pic->Pixels());
    // Clears the cache so later loads do not reuse pictures from the temporary bundle.
    BundlePictures::ResetCacheForTests();
}

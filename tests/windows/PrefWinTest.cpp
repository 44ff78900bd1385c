/*
 * Tests the preferences window, which chooses a guide kind, a colour per kind and a screen. The
 * tests sit on the GuideTest fixture, with fake dialogs that record the colour picker. Controls
 * gathers the window's radio buttons, swatches and buttons by object name, and Shown reads a
 * swatch's colour from its painted pixels. The tests cover the designed layout, the values the
 * window opens with, the colour picker and how it hides the current guide, OK opening, placing and
 * saving the chosen guide, Cancel, entry from both menus, start-up, and the Escape and Return
 * keys. Settings are read through GlobalModule::MyPref and through the file saved in the fixture's
 * folder.
 */
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "core/App.h"
#include "framework/Canvas.h"
#include "framework/Graphics.h"
#include "framework/RadioButton.h"
#include "guides/GuideTest.h"
#include "guides/RectangleGuideWin.h"
#include "guides/ShadeGuideWin.h"
#include "guides/UnderlineGuideWin.h"
#include "menus/MenuBar1.h"
#include "menus/MyCocoaMenuItemMBS.h"
#include "pack/CGImageMBS.h"
#include "pack/ColorConversion.h"
#include "support/FakeProcessList.h"
#include "windows/AboutWin.h"
#include "windows/PrefWin.h"

namespace {
// The settings window's controls, each array in index order.
struct Controls {
    std::vector<RadioButton*> kinds;
    std::vector<Canvas*> swatches;
    std::vector<RadioButton*> screens;
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;

    // Collects each group by its shared object name. The order found is the order the window
    // created them, so position i holds the control whose Index is i, as the layout test checks.
    explicit Controls(const std::shared_ptr<PrefWin>& window) {
        QWidget* area = window->Widget();
        for (auto* radio : area->findChildren<QRadioButton*>(QStringLiteral("GuideTypeRadio"))) {
            kinds.push_back(dynamic_cast<RadioButton*>(radio));
        }
        for (auto* swatch : area->findChildren<QWidget*>(QStringLiteral("ColorCanvas"))) {
            swatches.push_back(dynamic_cast<Canvas*>(swatch));
        }
        for (auto* radio : area->findChildren<QRadioButton*>(QStringLiteral("ScreenRadioButton"))) {
            screens.push_back(dynamic_cast<RadioButton*>(radio));
        }
        // The Cancel button carries the object name QuitButton.
        cancel = area->findChild<QPushButton*>(QStringLiteral("QuitButton"));
        ok = area->findChild<QPushButton*>(QStringLiteral("OKButton"));
    }

    std::vector<bool> SelectedKinds() const { return Selected(kinds); }
    std::vector<bool> SelectedScreens() const { return Selected(screens); }

    // The Value of each button in order; for example, {true, false, false} when only the first
    // kind is chosen.
    static std::vector<bool> Selected(const std::vector<RadioButton*>& buttons) {
        std::vector<bool> selected;
        for (const RadioButton* button : buttons) selected.push_back(button->Value());
        return selected;
    }
};

// The colour a swatch shows, read from what it paints.
QColor Shown(Canvas* swatch) {
    // Grabs the rendered widget and samples its centre pixel, so the result is what is painted,
    // not only the stored colour.
    const QImage painted = swatch->grab().toImage();
    return painted.pixelColor(painted.width() / 2, painted.height() / 2);
}

// Answers the colour picker like FakeDialogs and notes, while the picker is up, which guides show.
// Only the answer tells whether a colour was picked: a cancelled picker here leaves a colour of its
// own in the one it was given, which the settings window must not take.
class PickerWatchingDialogs : public FakeDialogs {
public:
    std::function<void()> whilePicking;

    // Order matters: startedFrom is taken before the answer can change colour, and whilePicking
    // runs before the answer, while the window is still waiting on the picker.
    bool PickColor(QColor& colour, const QString& prompt) override {
        startedFrom = colour;
        if (whilePicking) whilePicking();
        const bool picked = FakeDialogs::PickColor(colour, prompt);
        if (!picked) colour = QColor(0xfe, 0xdc, 0xba);
        return picked;
    }

    QColor startedFrom;
};

// Adds an App, a handle on the picker, and helpers to store settings, reread the saved file, and
// name or open guide windows.
class PrefWinTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        auto watching = std::make_unique<PickerWatchingDialogs>();
        picker = watching.get();
        // The base fixture's dialogs pointer must follow the new fake; otherwise tests reading
        // dialogs would see the replaced FakeDialogs.
        dialogs = watching.get();
        Dialogs::Install(std::move(watching));
    }

    void TearDown() override {
        GuideTest::TearDown();
        // Removes any FakeProcessList a test installed, so it cannot reach later tests.
        ProcessList::Install(nullptr);
        MenuBar1::ReleaseInstance();
    }

    // Changes the in-memory preferences only; nothing is written to the file.
    void Store(const QString& kind, int32_t screen) {
        GlobalModule::MyPref->GuideType = kind;
        GlobalModule::MyPref->SelectScreen = screen;
    }

    // Reads the preferences file into a fresh PrefClass, so tests see what was saved rather than
    // what MyPref holds.
    static PrefClass StoredPrefs() {
        PrefClass stored;
        stored.ReadPrefMethod();
        return stored;
    }

    // The guide window of a kind; naming it creates it when none is open.
    static std::shared_ptr<Window> Guide(const QString& kind) {
        // Any other name, the empty one included, maps to the rectangle guide.
        if (kind == "Shade") return ShadeGuideWin::Instance();
        if (kind == "Underline") return UnderlineGuideWin::Instance();
        return RectangleGuideWin::Instance();
    }

    // Liveness in the order Shade, Underline, Rectangle; unlike Guide, asking does not create a
    // window.
    static std::vector<bool> LiveGuides() {
        return {ShadeGuideWin::IsLive(), UnderlineGuideWin::IsLive(), RectangleGuideWin::IsLive()};
    }

    static void OpenGuide(const QString& kind) {
        // The current kind is set before the guide is shown, and a shade guide additionally builds
        // its image through MakeShadeImageMethod.
        GlobalModule::CurrGuideType = kind;
        Guide(kind)->Show();
        if (kind == "Shade") ShadeGuideWin::Instance()->MakeShadeImageMethod();
    }

    // Point 5,5 lies inside every control clicked here, the smallest being the 58 by 20 swatches.
    static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5)); }

    PickerWatchingDialogs* picker = nullptr;
    App app;
};
}  // namespace

TEST_F(PrefWinTest, OpensVisibleWithTheDesignedLayout) {
    // With two screens, every control, Screen 2 included, is enabled, as the loop below expects.
    desktop->screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 800)};
    const auto window = PrefWin::Instance();
    QWidget* frame = window->Widget()->window();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(frame->windowTitle(), "");
    EXPECT_EQ(window->Widget()->size(), QSize(302, 258));
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "fixed size";
    EXPECT_EQ(window->CurrentMenuBar(), MenuBar1::Instance());

    struct Expected {
        const char* name;
        int index;
        QRect bounds;  // in window coordinates
        const char* caption;
    };
    const std::vector<Expected> design = {
        {"GroupBox1", -1, {41, 14, 216, 114}, "Select Guide"},
        {"GuideTypeRadio", 0, {57, 42, 90, 20}, "Shade"},
        {"GuideTypeRadio", 1, {57, 66, 90, 20}, "Underline"},
        {"GuideTypeRadio", 2, {57, 90, 90, 20}, "Rectangle"},
        {"ColorCanvas", 0, {192, 42, 58, 20}, nullptr},
        {"ColorCanvas", 1, {192, 66, 58, 20}, nullptr},
        {"ColorCanvas", 2, {192, 90, 58, 20}, nullptr},
        {"QuitButton", -1, {63, 220, 80, 20}, "Cancel"},
        {"OKButton", -1, {155, 220, 80, 20}, "OK"},
        {"GroupBox2", -1, {41, 131, 216, 64}, "Select Screen"},
        {"ScreenRadioButton", 0, {57, 160, 80, 20}, "Screen 1"},
        {"ScreenRadioButton", 1, {155, 160, 80, 20}, "Screen 2"},
    };
    // A recursive search, so the group boxes and their contents come in the creation order listed
    // in design.
    const QList<QWidget*> created = window->Widget()->findChildren<QWidget*>();
    ASSERT_EQ(created.size(), static_cast<qsizetype>(design.size()));
    for (size_t i = 0; i < design.size(); ++i) {
        const Expected& expected = design[i];
        QWidget* control = created[static_cast<qsizetype>(i)];
        SCOPED_TRACE(std::string(expected.name) + " " + std::to_string(expected.index));
        EXPECT_EQ(control->objectName(), expected.name) << "creation order";
        // Bounds are mapped into the window widget's coordinates; for example, Shade reads 57,42
        // although its parent is GroupBox1 at 41,14.
        EXPECT_EQ(QRect(control->mapTo(window->Widget(), QPoint(0, 0)), control->size()), expected.bounds);
        EXPECT_TRUE(control->isEnabled());
        // Controls outside an array, such as the group boxes and the buttons, are expected to
        // carry Index -1.
        if (const auto* element = dynamic_cast<Control*>(control)) {
            EXPECT_EQ(element->Index, expected.index);
        }
        // Entries without a caption are the swatches, which must never take keyboard focus.
        if (!expected.caption) {
            EXPECT_EQ(control->focusPolicy(), Qt::NoFocus);
            continue;
        }
        // Group boxes show their caption as a title and buttons as text; every other captioned
        // control here is a button.
        const QString caption = qobject_cast<QGroupBox*>(control) ? qobject_cast<QGroupBox*>(control)->title()
                                                                  : qobject_cast<QAbstractButton*>(control)->text();
        EXPECT_EQ(caption, expected.caption);
        EXPECT_EQ(control->font().families().value(0), "Geneva");
        EXPECT_EQ(control->font().pixelSize(), 12);
        EXPECT_FALSE(control->font().bold() || control->font().italic() || control->font().underline());
    }

    const Controls controls(window);
    EXPECT_TRUE(controls.ok->isDefault());
    EXPECT_FALSE(controls.cancel->isDefault());

    std::vector<QWidget*> tabOrder;
    QWidget* at = controls.kinds[0];
    // Walks the focus chain from the first kind button and collects up to seven tab stops; the
    // 50-step cap ends the walk if the chain wraps before seven are found.
    for (int step = 0; step < 50 && tabOrder.size() < 7; ++step, at = at->nextInFocusChain()) {
        if (at->focusPolicy() & Qt::TabFocus) tabOrder.push_back(at);
    }
    EXPECT_EQ(tabOrder, (std::vector<QWidget*>{controls.kinds[0], controls.kinds[1], controls.kinds[2], controls.cancel,
                                               controls.ok, controls.screens[0], controls.screens[1]}));
}

TEST_F(PrefWinTest, FirstRunSelectsShadeAndScreenOneWithEverySwatchInColourZero) {
    const Controls controls(PrefWin::Instance());
    EXPECT_EQ(controls.SelectedKinds(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(controls.SelectedScreens(), (std::vector<bool>{true, false}));
    for (Canvas* swatch : controls.swatches) {
        // Colour zero both in the swatch's graphics state and in the pixels it paints.
        EXPECT_EQ(swatch->Graphics().ForeColor, Integer2ColorMBS(0));
        EXPECT_EQ(Shown(swatch), Integer2ColorMBS(0));
    }
}

TEST_F(PrefWinTest, OpensOnTheStoredSettings) {
    struct Case {
        const char* kind;
        int32_t screen;
        std::vector<bool> kinds;
        std::vector<bool> screens;
    };
    const std::vector<Case> cases = {
        {"Underline", 1, {false, true, false}, {false, true}},
        {"Rectangle", 0, {false, false, true}, {true, false}},
        {"Shade", 1, {true, false, false}, {false, true}},
        {"shade", 0, {true, false, false}, {true, false}},  // no such kind: the design's Shade stands
        {"", 5, {true, false, false}, {false, false}},      // no such screen: no screen button
    };
    // A second screen is present, so a stored screen 1 can show as selected.
    desktop->screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
    // Colours are stored as 0xRRGGBB integers; for example, 0x112233 shows as red 0x11, green
    // 0x22, blue 0x33.
    GlobalModule::MyPref->ShadeColor = 0x112233;
    GlobalModule::MyPref->UnderlineColor = 0x445566;
    GlobalModule::MyPref->RectangleColor = 0x778899;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.screen));
        Store(QString::fromLatin1(c.kind), c.screen);
        const auto window = PrefWin::Instance();
        const Controls controls(window);
        EXPECT_EQ(controls.SelectedKinds(), c.kinds);
        EXPECT_EQ(controls.SelectedScreens(), c.screens);
        EXPECT_EQ(Shown(controls.swatches[0]), QColor(0x11, 0x22, 0x33));
        EXPECT_EQ(Shown(controls.swatches[1]), QColor(0x44, 0x55, 0x66));
        EXPECT_EQ(Shown(controls.swatches[2]), QColor(0x77, 0x88, 0x99));
        // Closing lets the next case's Instance build a new window, which reads the settings
        // again.
        window->Close();
    }
}

TEST_F(PrefWinTest, ScreenTwoIsDisabledOnlyWithExactlyOneScreen) {
    for (const int count : {1, 2, 3}) {
        // count identical screens; only their number matters to the second button.
        desktop->screens.assign(static_cast<size_t>(count), QRect(0, 0, 800, 600));
        const auto window = PrefWin::Instance();
        const Controls controls(window);
        EXPECT_TRUE(controls.screens[0]->isEnabled()) << count;
        // Screen 1 is always enabled; Screen 2 is disabled with one screen and enabled with two or
        // three.
        EXPECT_EQ(controls.screens[1]->isEnabled(), count != 1) << count;
        window->Close();
    }
}

TEST_F(PrefWinTest, AConfirmedColourIsStoredAtOnceAndCancelKeepsItButNotTheKindOrScreen) {
    desktop->screens = {QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
    Store(QStringLiteral("Underline"), 0);
    // Pure blue, the colour the picker must start from.
    GlobalModule::MyPref->RectangleColor = 0x0000ff;
    const auto window = PrefWin::Instance();
    const Controls controls(window);

    picker->pickedColour = QColor(0x12, 0x34, 0x56);
    // Swatch 2 is the rectangle colour; the picked colour is applied and saved to the file before
    // any OK.
    Click(controls.swatches[2]);
    EXPECT_EQ(picker->colourPrompts, QStringList{"Select Color"});
    EXPECT_EQ(picker->startedFrom, QColor(0, 0, 0xff));
    EXPECT_EQ(Shown(controls.swatches[2]), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(GlobalModule::MyPref->RectangleColor, 0x123456);
    EXPECT_EQ(StoredPrefs().RectangleColor, 0x123456);
    EXPECT_EQ(StoredPrefs().GuideType, "Underline");

    // Chooses Shade and Screen 2 without confirming; Cancel must discard both.
    controls.kinds[0]->SetValue(true);
    controls.screens[1]->SetValue(true);
    Click(controls.cancel);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_EQ(GlobalModule::MyPref->GuideType, "Underline");
    EXPECT_EQ(GlobalModule::MyPref->SelectScreen, 0);
    EXPECT_EQ(StoredPrefs().GuideType, "Underline");
    EXPECT_EQ(StoredPrefs().SelectScreen, 0);
    EXPECT_EQ(StoredPrefs().RectangleColor, 0x123456);
    // Cancel opens no guide either, so the unconfirmed Shade choice made none.
    EXPECT_FALSE(ShadeGuideWin::IsLive());
}

TEST_F(PrefWinTest, TheCurrentGuideHidesWhileThePickerIsUpWhicheverSwatchWasClicked) {
    struct Case {
        const char* current;
        int swatch;
        std::optional<QColor> picked;
    };
    const std::vector<Case> cases = {
        {"Shade", 0, std::nullopt},
        {"Shade", 1, std::nullopt},
        {"Underline", 2, QColor(9, 8, 7)},
        {"Rectangle", 0, QColor(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " guide, swatch " + std::to_string(c.swatch));
        const QString current = QString::fromLatin1(c.current);
        // The current guide is opened and the settings saved first, so any later change in the
        // file comes from the picker's answer.
        OpenGuide(current);
        GlobalModule::MyPref->SavePrefMethod();
        const QByteArray before = PrefFileBytes();
        const auto window = PrefWin::Instance();
        const Controls controls(window);
        const QColor shownBefore = Shown(controls.swatches[c.swatch]);

        std::optional<bool> guideVisibleWhilePicking;
        // Samples the current guide's visibility while the picker is up; it stays empty if the
        // picker is never reached.
        picker->whilePicking = [&] { guideVisibleWhilePicking = Guide(current)->IsVisible(); };
        picker->pickedColour = c.picked;
        Click(controls.swatches[c.swatch]);

        // The guide is hidden while picking and shown again afterwards, whether or not the clicked
        // swatch belongs to its kind.
        EXPECT_EQ(guideVisibleWhilePicking, false);
        EXPECT_TRUE(Guide(current)->IsVisible());
        const std::vector<bool> live = LiveGuides();
        EXPECT_EQ(std::count(live.begin(), live.end(), true), 1) << "no other guide was made";
        // A picked colour changes the file, while a cancel must leave both the swatch and the file
        // untouched, despite the colour the fake writes back.
        if (c.picked) {
            EXPECT_EQ(Shown(controls.swatches[c.swatch]), *c.picked);
            EXPECT_NE(PrefFileBytes(), before);
        } else {
            EXPECT_EQ(Shown(controls.swatches[c.swatch]), shownBefore);
            EXPECT_EQ(PrefFileBytes(), before);
        }
        window->Close();
        // Both windows are closed and released, so the next case starts without a guide.
        Guide(current)->Close();
        WindowRegistry::ReleaseClosedWindows();
    }
}

TEST_F(PrefWinTest, NoGuideIsMadeAroundThePickerWhenTheCurrentOneIsNotOpen) {
    // The empty kind is included too; with no guide open, a swatch click must not create one of
    // any kind.
    for (const char* kind : {"Shade", "Underline", "Rectangle", ""}) {
        GlobalModule::CurrGuideType = QString::fromLatin1(kind);
        const auto window = PrefWin::Instance();
        // No pickedColour is set, so the picker cancels.
        Click(Controls(window).swatches[0]);
        EXPECT_EQ(LiveGuides(), (std::vector<bool>{false, false, false})) << kind;
        window->Close();
    }
}

TEST_F(PrefWinTest, OkHidesTheProcessThenOpensAFreshGuideOfTheChosenKindAndSaves) {
    auto& processes = FakeProcessList::InstallNew();
    // The list holds the process's own ID, which GetMyProcessIDMethod reads before any window
    // opens.
    processes.ids = {1, processes.ownID};
    GlobalModule::GetMyProcessIDMethod();
    // The About window serves as a witness: when the process is hidden, it is hidden too.
    const auto about = AboutWin::Instance();
    OpenGuide("Shade");
    const std::weak_ptr<ShadeGuideWin> before = ShadeGuideWin::Instance();
    GlobalModule::MyPref->ShadeColor = 0x336699;
    const auto window = PrefWin::Instance();

    Click(Controls(window).ok);

    EXPECT_FALSE(about->IsVisible()) << "the process was hidden";
    EXPECT_TRUE(window->IsClosed());
    // The old shade is either released or closed; either way, it is not reused.
    EXPECT_TRUE(before.lock() == nullptr || before.lock()->IsClosed());
    ASSERT_TRUE(GlobalModule::ShadeWinOpenValue);
    const auto guide = ShadeGuideWin::Instance();
    EXPECT_NE(guide, before.lock());
    EXPECT_TRUE(guide->IsVisible());
    // A pixel far below the pointer at 0,0 must carry the stored shade colour 0x336699.
    EXPECT_EQ(guide->pic->Pixels().pixel(5, 795), qRgb(0x33, 0x66, 0x99));
    EXPECT_EQ(GlobalModule::CurrGuideType, "Shade");
    EXPECT_EQ(StoredPrefs().GuideType, "Shade");
    EXPECT_EQ(StoredPrefs().ShadeColor, 0x336699);
}

TEST_F(PrefWinTest, OkPlacesTheChosenGuideOnTheChosenScreenAndClosesTheOthers) {
    struct Case {
        const char* kind;
        int screen;
        QRect expected;  // the height of a strip is its own
    };
    const std::vector<Case> cases = {
        {"Shade", 0, {0, 0, 1280, 800}},
        {"Underline", 1, {-1920, 0, 1920, 0}},  // a strip starts at the screen's left edge
        {"Shade", 1, {-1920, -100, 1920, 1080}},
        {"Rectangle", 1, {-1920, 0, 1920, 0}},
        {"Rectangle", 0, {0, 0, 1280, 0}},
        {"Underline", 0, {0, 0, 1280, 0}},
    };
    // The second screen lies left of the first, where a strip at global X 0 would miss it.
    desktop->screens = {QRect(0, 0, 1280, 800), QRect(-1920, -100, 1920, 1080)};
    const QStringList kinds{"Shade", "Underline", "Rectangle"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " on " + std::to_string(c.screen));
        const QString kind = QString::fromLatin1(c.kind);
        const Controls controls(PrefWin::Instance());
        // Chooses by position in kinds, which matches the button order Shade, Underline,
        // Rectangle.
        controls.kinds[static_cast<size_t>(kinds.indexOf(kind))]->SetValue(true);
        controls.screens[static_cast<size_t>(c.screen)]->SetValue(true);
        Click(controls.ok);

        EXPECT_EQ(GlobalModule::MyPref->SelectScreen, c.screen);
        EXPECT_EQ(GlobalModule::CurrScreenNum, c.screen);
        EXPECT_EQ(GlobalModule::CurrGuideType, kind);
        std::vector<bool> onlyThisOne(3, false);
        onlyThisOne[static_cast<size_t>(kinds.indexOf(kind))] = true;
        EXPECT_EQ(LiveGuides(), onlyThisOne);
        const auto guide = Guide(kind);
        EXPECT_TRUE(guide->IsVisible());
        // Left and width come from the chosen screen; for screen 1, left is -1920, the screen's
        // own x, not 0.
        EXPECT_EQ(guide->Left(), c.expected.left());
        EXPECT_EQ(guide->Width(), c.expected.width());
        // Top and height are compared only for the shade; for example, -100 and 1080 on screen 1.
        if (kind == "Shade") {
            EXPECT_EQ(guide->Top(), c.expected.top());
            EXPECT_EQ(guide->Height(), c.expected.height());
        }
    }
}

// Bands stored on the taller first screen open held within the lower second one, so that the
// shade still tints and its menu stays on the screen, and open whole on the first again: the
// stored values stay as they were.
TEST_F(PrefWinTest, OkHoldsTheStoredBandsWithinTheChosenScreenAndKeepsThem) {
    // Screen 0 is 1024 high and screen 1 only 450; the pointer at 1500,225 sits at mid-height on
    // screen 1.
    desktop->screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1280, 450)};
    desktop->pointer = QPoint(1500, 225);
    GlobalModule::MyPref->ShadeReadingHeight = 800;
    GlobalModule::MyPref->RectangleReadingHeight = 300;
    struct Case { const char* kind; int screen; int band; };
    // Expected bands: the stored 800 and 300 become 250 on the 450-high screen and stay whole on
    // screen 0.
    const Case cases[] = {{"Shade", 1, 250}, {"Shade", 0, 800}, {"Rectangle", 1, 250}, {"Rectangle", 0, 300}};
    const QStringList kinds{"Shade", "Underline", "Rectangle"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " on " + std::to_string(c.screen));
        const Controls controls(PrefWin::Instance());
        controls.kinds[static_cast<size_t>(kinds.indexOf(QString::fromLatin1(c.kind)))]->SetValue(true);
        controls.screens[static_cast<size_t>(c.screen)]->SetValue(true);
        Click(controls.ok);

        // Only one guide opens: for the shade, its band and tint are checked; for the rectangle,
        // only its band.
        if (GlobalModule::ShadeWinOpenValue) {
            const auto shade = ShadeGuideWin::Instance();
            EXPECT_EQ(shade->ShadeReadingHeight, c.band);
            // Sampled at x 640 in the shade's own image. Alpha 0 is clear; 10 pixels past half the
            // band below the pointer the tint must show, e.g. with band 250 at y 225 + 125 + 10 =
            // 360.
            EXPECT_EQ(qAlpha(shade->pic->Pixels().pixel(640, 225)), 0) << "the band on the pointer's line";
            EXPECT_GT(qAlpha(shade->pic->Pixels().pixel(640, 225 + c.band / 2 + 10)), 0) << "the tint below the band";
        } else {
            EXPECT_EQ(RectangleGuideWin::Instance()->RectangleReadingHeight, c.band);
        }
        // What every save writes; the file read back is held within the stored screen again.
        EXPECT_EQ(GlobalModule::MyPref->ShadeReadingHeight, 800);
        EXPECT_EQ(GlobalModule::MyPref->RectangleReadingHeight, 300);
    }
}

TEST_F(PrefWinTest, OkKeepsAStoredScreenThatNoEnabledButtonNames) {
    struct Case {
        int32_t stored;
        std::vector<bool> shown;
        int32_t readBack;  // a screen that is no choice reads as the first
    };
    // Stored 1 with one screen shows Screen 2 selected though disabled; stored 5 selects no button
    // at all.
    for (const Case& c : {Case{1, {false, true}, 1}, Case{5, {false, false}, 0}}) {
        SCOPED_TRACE(c.stored);
        desktop->screens = {QRect(0, 0, 1280, 800)};
        Store(QStringLiteral("Shade"), c.stored);
        const auto window = PrefWin::Instance();
        const Controls controls(window);
        EXPECT_EQ(controls.SelectedScreens(), c.shown);
        EXPECT_FALSE(controls.screens[1]->isEnabled());

        Click(controls.ok);
        // MyPref and CurrScreenNum keep the stored value; only a fresh read of the file changes
        // it.
        EXPECT_EQ(GlobalModule::MyPref->SelectScreen, c.stored);
        EXPECT_EQ(StoredPrefs().SelectScreen, c.readBack);
        EXPECT_EQ(GlobalModule::CurrScreenNum, c.stored);
        EXPECT_EQ(ShadeGuideWin::Instance()->Width(), 1280) << "the guide falls back to the first screen";
    }
}

TEST_F(PrefWinTest, EveryEntryReachesTheOneWindowUntilItClosesAndAFreshOneReadsTheSettingsAgain) {
    // Two entries: the App's preferences menu action, and a status menu item built with tag 5 and
    // fired through Event_Action.
    const std::vector<std::pair<const char*, std::function<void()>>> entries = {
        {"menu bar", [this] { EXPECT_TRUE(app.PrefMenu_Action()); }},
        {"status menu", [] {
             MyCocoaMenuItemMBS item;
             item.CreateMenuItem(QStringLiteral("Preferences..."), QString());
             item.tag = 5;
             item.Event_Action();
         }},
    };
    for (const auto& [label, choose] : entries) {
        SCOPED_TRACE(label);
        Store(QStringLiteral("Shade"), 0);
        choose();
        ASSERT_TRUE(PrefWin::IsLive());
        const auto shown = PrefWin::Instance();
        EXPECT_TRUE(shown->IsVisible());
        // An unconfirmed choice in the window and a different stored kind tell whether the second
        // entry rebuilt the window.
        Controls(shown).kinds[2]->SetValue(true);
        GlobalModule::MyPref->GuideType = QStringLiteral("Underline");

        choose();
        EXPECT_EQ(PrefWin::Instance(), shown);
        EXPECT_EQ(Controls(shown).SelectedKinds(), (std::vector<bool>{false, false, true})) << "unconfirmed choice kept";

        // Cancel closes the window; the next entry builds a new one, which reads Underline from
        // MyPref.
        QTest::mouseClick(Controls(shown).cancel, Qt::LeftButton);
        choose();
        EXPECT_NE(PrefWin::Instance(), shown);
        EXPECT_EQ(Controls(PrefWin::Instance()).SelectedKinds(), (std::vector<bool>{false, true, false}));
        PrefWin::Instance()->Close();
    }
}

TEST_F(PrefWinTest, StartUpShowsTheWindowOnlyOnTheFirstRun) {
    // With no preferences file yet, start-up opens the settings window and no guide, and writes
    // nothing.
    app.Event_Open();
    EXPECT_TRUE(PrefWin::IsLive());
    EXPECT_FALSE(ShadeGuideWin::IsLive());
    EXPECT_FALSE(PrefFileExists());
    PrefWin::Instance()->Close();
    WindowRegistry::ReleaseClosedWindows();

    GlobalModule::MyPref->GuideType = QStringLiteral("Shade");
    // With a saved file, start-up skips the window and opens the stored Shade guide.
    GlobalModule::MyPref->SavePrefMethod();
    app.Event_Open();
    EXPECT_FALSE(PrefWin::IsLive());
    EXPECT_TRUE(ShadeGuideWin::IsLive());
}

TEST_F(PrefWinTest, EscapePressesCancelAndReturnPressesOk) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        // An empty stored kind: Escape cancels and keeps it empty, while Return and Enter confirm
        // the window's Shade default.
        Store(QString(), 0);
        const auto window = PrefWin::Instance();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()->window()));
        QTest::keyClick(window->Widget()->window(), key);
        EXPECT_TRUE(window->IsClosed()) << key;
        EXPECT_EQ(GlobalModule::MyPref->GuideType, key == Qt::Key_Escape ? "" : "Shade") << key;
    }
}

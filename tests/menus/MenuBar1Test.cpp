/*
 * Tests the two-menu bar that MenuBar1 keeps as a singleton. It checks the File and Edit items
 * with their texts, shortcuts and Qt menu roles, lookup by name, and icons taken from the bundle
 * pictures. It also checks how triggering an item reaches the application's handlers, its windows
 * and the event loop. The fixture starts the program in SetUp and finalizes it in TearDown, so
 * each test sees a freshly started program. A test that needs other bundle pictures finalizes and
 * starts the program again itself. ExpectMenu compares a menu against a table item by item, and
 * RunLoopAfter runs the Qt event loop with a deadline.
 */
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/App.h"
#include "core/BundlePictures.h"
#include "core/GlobalModule.h"
#include "core/Program.h"
#include "menus/MenuBar1.h"
#include "support/ProgramTest.h"
#include "support/TestBundle.h"
#include "settings/PrefClass.h"
#include "windows/AboutWin.h"
#include "windows/PrefWin.h"

namespace {
class MenuBar1Test : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Startup runs after the base class has set up, and finalize runs before the base class
        // tears down, so program state never outlives the environment it was started in.
        Program::Startup();
    }
    void TearDown() override {
        Program::finalize();
        ProgramTest::TearDown();
    }

    static App& TheApp() { return *App::Instance(); }
    // FindItem searches the whole tree under the bar, so any item name in any menu is found; a
    // name that is absent gives a null pointer.
    static std::shared_ptr<MenuItem> Item(const char* name) {
        return MenuBar1::Instance()->FindItem(QString::fromLatin1(name));
    }

    // Runs the event loop until something quits it; -1 when nothing did within a few seconds.
    static int RunLoopAfter(const std::function<void()>& action) {
        // A zero-delay timer fires only once exec is running, so the action can quit a loop that
        // already exists.
        QTimer::singleShot(0, action);
        QTimer::singleShot(3000, [] { QCoreApplication::exit(-1); });
        return QCoreApplication::exec();
    }
};

// One row of expected values for a menu item; the shortcut is written in the "Cmd+" form and is
// empty for an item without one.
struct ExpectedItem {
    const char* name;
    const char* text;
    const char* shortcut;
    QAction::MenuRole role;
};

// Checks that the menu's items match the table in both count and order; the size is asserted first
// so the indexed loop never reads past either list.
void ExpectMenu(const std::shared_ptr<MenuItem>& menu, const std::vector<ExpectedItem>& expected) {
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->Items().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const MenuItem& item = *menu->Items()[i];
        const ExpectedItem& want = expected[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(item.Name(), want.name);
        EXPECT_EQ(item.Text(), want.text);
        // An item whose Text is "-" must be a Qt separator action, and no other item may be one.
        EXPECT_EQ(item.Action()->isSeparator(), item.Text() == "-");
        EXPECT_EQ(item.Action()->text(), item.Text() == "-" ? "" : item.Text()) << "Qt shows a separator's text as a title";
        EXPECT_EQ(item.KeyboardShortcut(), want.shortcut);
        // Example: "Cmd+Q" becomes "Ctrl+Q", which is how QKeySequence prints Control+Q in
        // PortableText; an empty shortcut stays empty.
        const QString portable = QString::fromLatin1(want.shortcut).replace("Cmd", "Ctrl");
        EXPECT_EQ(item.Action()->shortcut().toString(QKeySequence::PortableText), portable);
        EXPECT_EQ(item.Action()->menuRole(), want.role);
        // Every item in these menus auto-enables and is a leaf with no submenu.
        EXPECT_TRUE(item.AutoEnable());
        EXPECT_TRUE(item.Items().empty());
    }
}
}  // namespace

// The singleton is the application's current bar, and repeated Instance calls return the same
// object.
TEST_F(MenuBar1Test, TheBarHoldsTheFileAndEditMenusInOrder) {
    const auto bar = MenuBar1::Instance();
    EXPECT_EQ(TheApp().CurrentMenuBar(), bar);
    EXPECT_EQ(MenuBar1::Instance(), bar);
    ASSERT_EQ(bar->Items().size(), 2u);
    EXPECT_EQ(bar->Items()[0]->Name(), "FileMenu");
    EXPECT_EQ(bar->Items()[0]->Text(), "&File");
    EXPECT_EQ(bar->Items()[1]->Name(), "EditMenu");
    EXPECT_EQ(bar->Items()[1]->Text(), "&Edit");
    for (const auto& menu : bar->Items()) EXPECT_TRUE(menu->AutoEnable());

    // Separators carry names of their own and a role like their neighbours. On macOS, Qt moves
    // actions with QuitRole, PreferencesRole or ApplicationSpecificRole into the application menu.
    ExpectMenu(bar->Items()[0], {
                                    {"FileQuit", "&Quit", "Cmd+Q", QAction::QuitRole},
                                    {"CloseMenu", "Close", "Cmd+W", QAction::NoRole},
                                    {"AboutMenu", "About Orvalentique...", "", QAction::ApplicationSpecificRole},
                                    {"UntitledItem1", "-", "", QAction::ApplicationSpecificRole},
                                    {"PrefMenu", "Preferences...", "", QAction::PreferencesRole},
                                });
    ExpectMenu(bar->Items()[1], {
                                    {"EditUndo", "&Undo", "Cmd+Z", QAction::NoRole},
                                    {"UntitledMenu1", "-", "", QAction::NoRole},
                                    {"EditCut", "Cu&t", "Cmd+X", QAction::NoRole},
                                    {"EditCopy", "&Copy", "Cmd+C", QAction::NoRole},
                                    {"EditPaste", "&Paste", "Cmd+V", QAction::NoRole},
                                    {"EditClear", "&Delete", "", QAction::NoRole},
                                    {"UntitledMenu0", "-", "", QAction::NoRole},
                                    {"EditSelectAll", "Select &All", "Cmd+A", QAction::NoRole},
                                });
}

// PrefMenu and AboutMenu return the same objects that lookup finds. After SetMenuBar(nullptr) both
// return null, so they follow the application's current bar.
TEST_F(MenuBar1Test, ItemsAreFoundByNameAsTheirKind) {
    const auto bar = MenuBar1::Instance();
    const auto fileMenu = bar->Child("FileMenu");
    ASSERT_TRUE(fileMenu);
    EXPECT_EQ(PrefMenu(), fileMenu->Child("PrefMenu"));
    EXPECT_EQ(AboutMenu(), fileMenu->Child("AboutMenu"));
    // The quit entry must be a QuitMenuItem, which is checked by a dynamic cast.
    EXPECT_TRUE(std::dynamic_pointer_cast<QuitMenuItem>(fileMenu->Child("FileQuit")));
    EXPECT_EQ(bar->FindItem("EditSelectAll"), bar->Child("EditMenu")->Child("EditSelectAll"));
    // Child looks at the menu's own items only; FindItem looks through the whole tree.
    EXPECT_FALSE(bar->Child("PrefMenu"));
    EXPECT_FALSE(fileMenu->Child("EditCut"));
    EXPECT_FALSE(bar->FindItem("NoSuchItem"));

    TheApp().SetMenuBar(nullptr);
    EXPECT_FALSE(PrefMenu());
    EXPECT_FALSE(AboutMenu());
}

// The default bundle ships no icon pictures, so at first the Preferences item has no icon and
// neither does its action.
TEST_F(MenuBar1Test, IconsComeFromTheBundlePicturesAndAreLeftOutWhenMissing) {
    EXPECT_FALSE(PrefMenu()->Icon());
    EXPECT_TRUE(PrefMenu()->Action()->icon().isNull());

    // Finalizing before the pictures are added and starting again rebuilds the bar from the new
    // bundle; TearDown's finalize then ends this second start.
    Program::finalize();
    TestBundle bundle;
    // Only the mask of the preferences picture is shipped, and the Preferences item's icon is that
    // mask; the About item uses the glasses picture itself.
    for (const char* file : {"GlassesIcon20.png", "GlassesIcon20Mask.png", "PrefIcon15Mask.png"}) {
        bundle.AddShippedPicture(file);
    }
    Program::Startup();
    ASSERT_TRUE(AboutMenu()->Icon());
    EXPECT_EQ(AboutMenu()->Icon(), GlassesIcon20());
    EXPECT_FALSE(AboutMenu()->Action()->icon().isNull());
    EXPECT_EQ(PrefMenu()->Icon(), PrefIcon15Mask());
    EXPECT_FALSE(PrefMenu()->Action()->icon().isNull());
    // No picture is shipped for Quit, so it stays without an icon.
    EXPECT_FALSE(Item("FileQuit")->Icon());
}

// Each handler is added just before its item is triggered, so every entry in the list shows that
// item's trigger reached the handler under its own name, separators included.
TEST_F(MenuBar1Test, ChoosingAnItemReachesTheHandlerOfItsName) {
    QStringList chosen;
    for (const auto& menu : MenuBar1::Instance()->Items()) {
        for (const auto& item : menu->Items()) {
            TheApp().AddMenuHandler(item->Name(), [&chosen, name = item->Name()] {
                chosen << name;
                return true;
            });
            item->Action()->trigger();
        }
    }
    // The order follows the bar: the File items, then the Edit items.
    EXPECT_EQ(chosen, QStringList({"FileQuit", "CloseMenu", "AboutMenu", "UntitledItem1", "PrefMenu", "EditUndo",
                                   "UntitledMenu1", "EditCut", "EditCopy", "EditPaste", "EditClear", "UntitledMenu0",
                                   "EditSelectAll"}));
}

// Triggering a window item twice must keep the same window and leave exactly one visible top-level
// Window with the expected title.
TEST_F(MenuBar1Test, PreferencesAndAboutReachTheirOneWindow) {
    GlobalModule::MyPref = std::make_shared<PrefClass>();
    struct Case {
        std::shared_ptr<MenuItem> item;
        const char* title;
        std::function<std::shared_ptr<Window>()> window;
    };
    // The window lambdas return null when the singleton is not live, so checking never creates a
    // window; the Preferences window is expected to have an empty title.
    const Case cases[] = {
        {PrefMenu(), "", [] { return PrefWin::IsLive() ? PrefWin::Instance() : nullptr; }},
        {AboutMenu(), "About Orvalentique", [] { return AboutWin::IsLive() ? AboutWin::Instance() : nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->Name().toStdString());
        c.item->Action()->trigger();
        const auto shown = c.window();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->IsVisible());

        c.item->Action()->trigger();
        EXPECT_EQ(c.window(), shown);
        int windows = 0;
        // Counts only visible top-level widgets that belong to a Window and carry the title, so a
        // second window would raise the count to 2.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && Window::Of(widget) && widget->windowTitle() == c.title) ++windows;
        }
        EXPECT_EQ(windows, 1);
    }
}

// Exit code 0 means the quit item ended the loop; the watchdog would give -1. The window is made
// active first so the Ctrl+Q key click reaches the window that holds the bar.
TEST_F(MenuBar1Test, QuitEndsTheEventLoopByMenuAndByItsShortcut) {
    auto window = std::make_shared<Window>();
    window->SetMenuBar(MenuBar1::Instance());
    window->SetDesignSize(200, 100);
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->Widget()->window()));
    EXPECT_EQ(RunLoopAfter([&] { QTest::keyClick(window->Widget()->window(), Qt::Key_Q, Qt::ControlModifier); }), 0);

    EXPECT_EQ(RunLoopAfter([] { Item("FileQuit")->Action()->trigger(); }), 0);
}

// Every File item is disabled and Preferences loses auto-enable. Emitting aboutToShow runs the
// same enabling that opening the menu would.
TEST_F(MenuBar1Test, ShowingAMenuAsksTheApplicationToEnableItsItems) {
    const auto fileMenu = MenuBar1::Instance()->Child("FileMenu");
    PrefMenu()->SetAutoEnable(false);
    for (const auto& item : fileMenu->Items()) item->SetEnabled(false);

    emit fileMenu->Action()->menu()->aboutToShow();
    EXPECT_TRUE(PrefMenu()->Enabled()) << "enabled by the application, not by AutoEnable";
    EXPECT_TRUE(AboutMenu()->Enabled());
    EXPECT_TRUE(Item("CloseMenu")->Enabled()) << "auto-enabled";
}

// The content widget keeps its 300 x 200 design size and starts right below the Qt bar, so its y
// equals the bar's height.
TEST_F(MenuBar1Test, AWindowShowsTheBarAboveTheAreaOfItsDesignSize) {
    auto window = std::make_shared<Window>();
    window->SetMenuBar(MenuBar1::Instance());
    window->SetDesignSize(300, 200);
    window->Show();
    EXPECT_EQ(window->CurrentMenuBar(), MenuBar1::Instance());

    auto* qtBar = window->Widget()->window()->findChild<QMenuBar*>();
    ASSERT_TRUE(qtBar);
    ASSERT_EQ(qtBar->actions().size(), 2);
    EXPECT_EQ(qtBar->actions()[0]->text(), "&File");
    EXPECT_EQ(qtBar->actions()[1]->text(), "&Edit");
    EXPECT_EQ(window->Widget()->size(), QSize(300, 200));
    EXPECT_EQ(window->Widget()->y(), qtBar->height());
    EXPECT_GT(qtBar->height(), 0);
}

// The About window is made the active window, so Close acts on it: it is closed and is no longer
// live.
TEST_F(MenuBar1Test, CloseClosesTheActiveWindow) {
    const auto about = AboutWin::Instance();
    QApplication::setActiveWindow(about->Widget()->window());
    Item("CloseMenu")->Action()->trigger();
    EXPECT_TRUE(about->IsClosed());
    EXPECT_FALSE(AboutWin::IsLive());
}

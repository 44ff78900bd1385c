#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "framework/StackingOrder.h"

#ifdef Q_OS_LINUX
namespace {
constexpr uint32_t kMask = 0x1FFFFF;
constexpr xcb_window_t kRoot = 0x100;
// Window ids of three clients: the program, a window manager and an application.
constexpr xcb_window_t kProgram = 0x1200000;
constexpr xcb_window_t kManager = 0x400000;
constexpr xcb_window_t kOther = 0xA00000;

constexpr xcb_window_t kGuide = kProgram + 1;
constexpr xcb_window_t kOverlay = kProgram + 2;

using Restack = StackingOrder::Restack;

template <class Specific>
xcb_generic_event_t Generic(const Specific& specific) {
    static_assert(sizeof(Specific) <= sizeof(xcb_generic_event_t));
    xcb_generic_event_t event{};
    std::memcpy(&event, &specific, sizeof specific);
    return event;
}

// Reports as the X server sends them to a client that watches the root's substructure.
struct Reports {
    StackingOrder& order;

    void Create(xcb_window_t window, bool overrideRedirect) {
        xcb_create_notify_event_t e{};
        e.response_type = XCB_CREATE_NOTIFY;
        e.parent = kRoot;
        e.window = window;
        e.override_redirect = overrideRedirect;
        order.Apply(Generic(e), kRoot);
    }
    void Map(xcb_window_t window, bool overrideRedirect) {
        xcb_map_notify_event_t e{};
        e.response_type = XCB_MAP_NOTIFY;
        e.event = kRoot;
        e.window = window;
        e.override_redirect = overrideRedirect;
        order.Apply(Generic(e), kRoot);
    }
    // A window is made on top of its siblings.
    void CreateAndMap(xcb_window_t window, bool overrideRedirect) {
        Create(window, overrideRedirect);
        Map(window, overrideRedirect);
    }
    void Unmap(xcb_window_t window) {
        xcb_unmap_notify_event_t e{};
        e.response_type = XCB_UNMAP_NOTIFY;
        e.event = kRoot;
        e.window = window;
        order.Apply(Generic(e), kRoot);
    }
    void StackAbove(xcb_window_t window, xcb_window_t sibling, bool overrideRedirect) {
        xcb_configure_notify_event_t e{};
        e.response_type = XCB_CONFIGURE_NOTIFY;
        e.event = kRoot;
        e.window = window;
        e.above_sibling = sibling;
        e.override_redirect = overrideRedirect;
        order.Apply(Generic(e), kRoot);
    }
    // Whether it left a nested parent to look up.
    bool Reparent(xcb_window_t window, xcb_window_t parent) {
        xcb_reparent_notify_event_t e{};
        e.response_type = XCB_REPARENT_NOTIFY;
        e.event = kRoot;
        e.window = window;
        e.parent = parent;
        return order.Apply(Generic(e), kRoot);
    }
    void Destroy(xcb_window_t window) {
        xcb_destroy_notify_event_t e{};
        e.response_type = XCB_DESTROY_NOTIFY;
        e.event = kRoot;
        e.window = window;
        order.Apply(Generic(e), kRoot);
    }
};

class StackingOrderTest : public testing::Test {
protected:
    // The desktop: an application's managed window with the guide shown above it, placed.
    void SetUp() override {
        order.Reset({{kOther + 1, false, true, false}});
        reports.CreateAndMap(kGuide, true);
        ASSERT_EQ(order.Place({kGuide}), std::vector<Restack>{});
    }

    StackingOrder order{kMask, kProgram};
    Reports reports{order};
};
}  // namespace

TEST_F(StackingOrderTest, AnotherProgramsPopUpsStayAboveWhateverTheyDo) {
    reports.CreateAndMap(kOther + 2, true);  // a menu
    EXPECT_TRUE(order.LastPlacedInPlace());
    EXPECT_EQ(order.Place({kGuide}), std::vector<Restack>{});
    // A lock screen that raises itself whenever it is covered, or stacks itself anywhere.
    reports.CreateAndMap(kOther + 3, true);
    for (int i = 0; i < 5; ++i) {
        reports.StackAbove(kOther + 3, kOther + 2, true);
        reports.StackAbove(kOther + 3, kOther + 1, true);
        EXPECT_TRUE(order.LastPlacedInPlace());
        EXPECT_EQ(order.Place({kGuide}), std::vector<Restack>{});
    }
    // A window manager's own menu: override-redirect, holding only windows of its own.
    reports.CreateAndMap(kManager + 7, true);
    reports.Reparent(kManager + 8, kManager + 7);
    EXPECT_TRUE(order.LastPlacedInPlace());
}

TEST_F(StackingOrderTest, AManagedWindowThatComesAboveIsCoveredAgain) {
    struct Case {
        const char* what;
        std::function<xcb_window_t(Reports&)> make;  // returns the window the guide goes above
    };
    const Case cases[] = {
        {"a window mapped later", [](Reports& r) { r.CreateAndMap(kOther + 4, false); return kOther + 4; }},
        {"a window raised", [](Reports& r) { r.StackAbove(kOther + 1, kGuide, false); return kOther + 1; }},
        {"a frame of a window manager that makes its frames override-redirect",
         [](Reports& r) {
             r.Create(kManager + 5, true);
             r.Reparent(kOther + 6, kManager + 5);
             r.Map(kManager + 5, true);
             return kManager + 5;
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        reports.CreateAndMap(kOther + 9, true);  // a pop-up above the guide before it
        const xcb_window_t above = c.make(reports);
        EXPECT_FALSE(order.LastPlacedInPlace()) << c.what;
        EXPECT_EQ(order.Place({kGuide}), (std::vector<Restack>{{kGuide, above}})) << c.what;
        // The server's report of that restack changes nothing more.
        reports.StackAbove(kGuide, above, true);
        EXPECT_TRUE(order.LastPlacedInPlace()) << c.what;
        EXPECT_EQ(order.Place({kGuide}), std::vector<Restack>{}) << c.what;
    }
}

// A window manager that exits hands its windows back to the root, and a client may reparent a
// window of its own to the root where it was already: either way the server puts it on top.
TEST_F(StackingOrderTest, AWindowReparentedToTheRootComesOnTop) {
    reports.Unmap(kOther + 1);
    reports.Reparent(kOther + 1, kRoot);
    reports.Map(kOther + 1, false);
    EXPECT_FALSE(order.LastPlacedInPlace());
    EXPECT_EQ(order.Place({kGuide}), (std::vector<Restack>{{kGuide, kOther + 1}}));
}

TEST_F(StackingOrderTest, AGuideShownGoesBelowThePopUpsAlreadyThere) {
    reports.Unmap(kGuide);
    reports.CreateAndMap(kOther + 2, true);  // a menu open while the guide is hidden
    reports.CreateAndMap(kProgram + 3, true);  // and the program's own menu, which does not count
    reports.Map(kGuide, true);
    EXPECT_EQ(order.Place({kGuide}), std::vector<Restack>{}) << "shown again where it was, under both";

    // A new guide window is made on top of everything.
    reports.Destroy(kGuide);
    reports.CreateAndMap(kGuide, true);
    EXPECT_FALSE(order.LastPlacedInPlace());
    EXPECT_EQ(order.Place({kGuide}), (std::vector<Restack>{{kGuide, kOther + 1}}));
}

// fluxbox stacks its menus above a window of its own that is never mapped and marks their layer.
TEST_F(StackingOrderTest, AWindowOfAnotherClientThatIsNotMappedIsLeftAboveTheGuide) {
    order.Reset({{kOther + 1, false, true, false}, {kManager + 1, true, false, false}, {kGuide, true, true, false}});
    EXPECT_EQ(order.Place({kGuide}), (std::vector<Restack>{{kGuide, kOther + 1}}));
    reports.StackAbove(kManager + 2, kManager + 1, true);
    reports.CreateAndMap(kManager + 2, true);
    reports.StackAbove(kManager + 2, kManager + 1, true);
    EXPECT_TRUE(order.LastPlacedInPlace()) << "a menu shown above the mark";
}

// A window manager that starts while the guide shows frames the windows below it and keeps its own
// windows together with them, under the guide: among them a window that is never mapped, above
// which it stacks its menus.
TEST_F(StackingOrderTest, AWindowThatIsNotMappedComingBetweenPutsTheGuideOutOfPlace) {
    order.SetWindowManager(kManager + 1);
    reports.Create(kManager + 3, false);
    reports.Reparent(kOther + 1, kManager + 3);
    reports.Create(kManager + 2, true);
    reports.StackAbove(kManager + 2, XCB_WINDOW_NONE, true);
    reports.StackAbove(kManager + 3, XCB_WINDOW_NONE, false);
    reports.Map(kManager + 3, false);
    EXPECT_FALSE(order.LastPlacedInPlace());
    EXPECT_EQ(order.Place({kGuide}), (std::vector<Restack>{{kGuide, kManager + 3}}));
    reports.CreateAndMap(kManager + 4, false);  // its menu
    reports.StackAbove(kManager + 4, kManager + 2, false);
    EXPECT_TRUE(order.LastPlacedInPlace());
}

TEST_F(StackingOrderTest, WithNoManagedWindowTheGuideGoesToTheBottom) {
    order.Reset({{kOther + 2, true, true, false}, {kGuide, true, true, false}});
    EXPECT_EQ(order.Place({kGuide}), (std::vector<Restack>{{kGuide, XCB_WINDOW_NONE}}));
    EXPECT_EQ(order.Place({kGuide}), std::vector<Restack>{});
}

TEST_F(StackingOrderTest, TheOverlayStaysJustAboveItsGuide) {
    reports.CreateAndMap(kOverlay, true);
    EXPECT_EQ(order.Place({kGuide, kOverlay}), std::vector<Restack>{});
    reports.CreateAndMap(kOther + 4, false);
    EXPECT_EQ(order.Place({kGuide, kOverlay}), (std::vector<Restack>{{kGuide, kOther + 4}, {kOverlay, kGuide}}));
    // The overlay shown while the guide steps aside goes where the guide would.
    reports.Unmap(kGuide);
    reports.StackAbove(kOverlay, kOther + 1, true);
    EXPECT_EQ(order.Place({kOverlay}), (std::vector<Restack>{{kOverlay, kOther + 4}}));
}

// A window about to be mapped, made on another connection than the one the reports come on, is
// placed before any report of it arrives; the reports that follow change nothing.
TEST_F(StackingOrderTest, AWindowAboutToAppearIsPlacedBeforeItIsReported) {
    reports.CreateAndMap(kOther + 2, true);  // a pop-up above the guide
    EXPECT_EQ(order.Place({kGuide, kOverlay}), (std::vector<Restack>{{kOverlay, kGuide}}));
    reports.Create(kOverlay, true);
    reports.StackAbove(kOverlay, kGuide, true);
    reports.Map(kOverlay, true);
    EXPECT_EQ(order.Place({kGuide, kOverlay}), std::vector<Restack>{});
}

TEST_F(StackingOrderTest, AWindowManagersOwnWindowsStayAboveAndItsFramesGoBelow) {
    order.SetWindowManager(kManager + 1);
    // Its menu, switcher or on-screen display: an ordinary window that holds none of another client.
    reports.CreateAndMap(kManager + 2, false);
    EXPECT_TRUE(order.LastPlacedInPlace());
    EXPECT_EQ(order.Place({kGuide}), std::vector<Restack>{});

    struct Case {
        const char* what;
        std::function<void(Reports&)> frame;  // makes kManager + 3 a frame of kOther + 4
    };
    const Case cases[] = {
        {"a frame that holds its client", [](Reports& r) { r.Reparent(kOther + 4, kManager + 3); }},
        {"a frame that holds its client further down",
         [](Reports& r) {
             r.Reparent(kOther + 4, kManager + 30);
             EXPECT_EQ(r.order.TakeNestedParents(), std::vector<xcb_window_t>{kManager + 30});
             r.order.NoteHoldsOtherClient(kManager + 3);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        order.SetWindowManager(kManager + 1);
        reports.Create(kManager + 3, false);
        reports.CreateAndMap(kOther + 4, false);
        c.frame(reports);
        reports.Map(kManager + 3, false);
        EXPECT_FALSE(order.LastPlacedInPlace()) << c.what;
        EXPECT_EQ(order.Place({kGuide}), (std::vector<Restack>{{kGuide, kManager + 3}})) << c.what;
    }

    // Without a window manager known, its ordinary windows count as any program's would.
    order.SetWindowManager(XCB_WINDOW_NONE);
    reports.CreateAndMap(kManager + 5, false);
    EXPECT_EQ(order.Place({kGuide}), (std::vector<Restack>{{kGuide, kManager + 5}}));
}

// A window manager that takes over frames every window at once, each two windows down (icewm),
// before the program has looked any up; a window may take in a client more than once meanwhile.
TEST_F(StackingOrderTest, NestedParentsAreLookedUpOnceAndNotAfterASnapshot) {
    order.SetWindowManager(kManager + 1);
    EXPECT_TRUE(reports.Reparent(kOther + 4, kManager + 30));
    EXPECT_FALSE(reports.Reparent(kOther + 5, kManager + 30)) << "left already";
    EXPECT_TRUE(reports.Reparent(kOther + 6, kManager + 31));
    EXPECT_EQ(order.TakeNestedParents(), (std::vector<xcb_window_t>{kManager + 30, kManager + 31}));

    EXPECT_TRUE(reports.Reparent(kOther + 7, kManager + 32));
    order.Reset({{kManager + 3, true, true, true}});  // the snapshot found the frame
    EXPECT_EQ(order.TakeNestedParents(), std::vector<xcb_window_t>{});
}
#endif

// The stacking of the program's floating windows against a real X server (the end-to-end desktop's
// DISPLAY), where the clients' requests, the server's answers and its reports race as they do on a
// desktop: a restack the server refuses, and the windows of a window manager of the test's own.
// Run by test_stacking_on_x.sh; each test makes its windows and leaves none behind.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <sys/socket.h>

#include <xcb/sync.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/InputAlarm.h"
#include "framework/X11Stacking.h"

namespace {
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// One client of the display: it makes windows and waits for the server to have done its requests.
class Client {
public:
    Client() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_.get()) != 0) std::abort();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root;
    }
    xcb_connection_t* get() const { return connection_.get(); }
    xcb_window_t Root() const { return root_; }
    uint32_t Base() const { return xcb_get_setup(connection_.get())->resource_id_base; }

    xcb_window_t Window(xcb_window_t parent, bool overrideRedirect, bool map) {
        const xcb_window_t window = xcb_generate_id(get());
        const uint32_t values[] = {overrideRedirect ? 1u : 0u};
        xcb_create_window(get(), XCB_COPY_FROM_PARENT, window, parent, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
        if (map) xcb_map_window(get(), window);
        Sync();
        return window;
    }
    void Raise(xcb_window_t window) {
        const uint32_t top = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &top);
    }
    void Sync() { std::free(xcb_get_input_focus_reply(get(), xcb_get_input_focus(get()), nullptr)); }
    // Takes the selection, with a window of its own, as a manager of the screen does.
    void Own(const char* selection) {
        const xcb_window_t owner = Window(root_, true, false);
        xcb_set_selection_owner(get(), owner, Atom(selection), XCB_CURRENT_TIME);
        Sync();
    }
    // Waits until nobody owns the selection. A client that disconnects loses its selections only
    // once the server has read that its connection closed, which a loaded machine may hold back
    // for a while: the wait has a generous limit, to end rather than hang when it never comes.
    bool AwaitNoOwner(const char* selection) {
        const xcb_atom_t atom = Atom(selection);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            xcb_get_selection_owner_reply_t* reply =
                xcb_get_selection_owner_reply(get(), xcb_get_selection_owner(get(), atom), nullptr);
            const bool owned = !reply || reply->owner != XCB_WINDOW_NONE;
            std::free(reply);
            if (!owned) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

private:
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(get(), xcb_intern_atom(get(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    Connection connection_;
    xcb_window_t root_;
};

// The root's children, bottom first.
std::vector<xcb_window_t> Stack(Client& client) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(client.get(), xcb_query_tree(client.get(), client.Root()), nullptr);
    const xcb_window_t* children = xcb_query_tree_children(tree);
    std::vector<xcb_window_t> stack(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
    return stack;
}

// Whether `upper` lies just above `lower`, with no mapped window between.
bool JustAbove(Client& client, xcb_window_t upper, xcb_window_t lower) {
    const std::vector<xcb_window_t> stack = Stack(client);
    for (size_t i = 1; i < stack.size(); ++i) {
        if (stack[i] != upper) continue;
        for (size_t j = i; j-- > 0;) {
            if (stack[j] == lower) return true;
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(client.get(), xcb_get_window_attributes(client.get(), stack[j]), nullptr);
            const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (mapped) return false;
        }
    }
    return false;
}

class X11StackingCheck : public testing::Test {
protected:
    void SetUp() override { guide = program.Window(program.Root(), true, true); }

    // The program's watch, started on the desktop as it stands now.
    void Watch() { stacking = std::make_unique<X11Stacking>(own.get(), own.Root(), 0, program.Base()); }

    // Hands the reports that have come so far to the watch, as the program's tick does; whether
    // any of them called for the program.
    bool TakeInReports() {
        own.Sync();
        bool calls = false;
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(own.get())) {
            calls = stacking->TakeIn(*event) || calls;
            std::free(event);
        }
        return calls;
    }

    void Place() {
        stacking->Place({guide});
        own.Sync();
    }

    Client own;      // the program's own connection, which the watch reads and restacks on
    Client program;  // the connection that makes the program's windows
    Client other;    // an application
    xcb_window_t guide = XCB_WINDOW_NONE;
    std::unique_ptr<X11Stacking> stacking;
};
}  // namespace

// The restack names as its sibling a window that lived a few milliseconds: the server refuses it,
// and the guide is back above the window that came over it at the next placement.
TEST_F(X11StackingCheck, ARefusedRestackIsFollowedByThePlaceLearntAgain) {
    const xcb_window_t plain = other.Window(other.Root(), false, true);
    Watch();
    Place();
    ASSERT_TRUE(JustAbove(other, guide, plain));

    const xcb_window_t brief = other.Window(other.Root(), false, true);
    ASSERT_TRUE(TakeInReports());
    // Raised over the guide and gone, before the program has read of either.
    other.Raise(plain);
    xcb_destroy_window(other.get(), brief);
    other.Sync();
    Place();
    EXPECT_FALSE(JustAbove(other, guide, plain)) << "the restack above the gone window was not refused";

    EXPECT_TRUE(TakeInReports()) << "the refusal calls for the program";
    Place();
    EXPECT_TRUE(JustAbove(other, guide, plain));
}

// A window handed back to the root where it already was (as a window manager that exits does)
// is put on top by the server: the guide goes back above it.
TEST_F(X11StackingCheck, AWindowReparentedToTheRootWhereItWasIsCoveredAgain) {
    const xcb_window_t plain = other.Window(other.Root(), false, true);
    Watch();
    Place();
    ASSERT_TRUE(JustAbove(other, guide, plain));

    xcb_reparent_window(other.get(), plain, other.Root(), 0, 0);
    other.Sync();
    ASSERT_TRUE(JustAbove(other, plain, guide)) << "the server put it on top";
    EXPECT_TRUE(TakeInReports()) << "a managed window came above the guide";
    Place();
    EXPECT_TRUE(JustAbove(other, guide, plain));
}

// The connection carries the change watch's input alarm too: a request of the alarm's that the
// server refuses is told by its name, and calls for nothing.
TEST_F(X11StackingCheck, ARefusedRequestNotAboutTheOrderIsToldAndLeavesTheOrder) {
    Watch();
    const std::optional<xcb_sync_counter_t> idleTime = InputAlarm::IdleTimeCounter(own.get());
    ASSERT_TRUE(idleTime);
    xcb_sync_destroy_alarm(own.get(), xcb_generate_id(own.get()));  // an alarm that never was
    testing::internal::CaptureStderr();
    EXPECT_FALSE(TakeInReports());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("refused SYNC DestroyAlarm"), std::string::npos) << told;
    EXPECT_EQ(told.find("read again"), std::string::npos) << told;
}

// A window manager of the test's own: it owns the screen's manager selection, frames an
// application's window two windows down and shows an ordinary window of its own, as a menu.
TEST_F(X11StackingCheck, AWindowManagersOwnWindowsStayAboveItsFramesBelow) {
    Client manager;
    manager.Own("WM_S0");
    // A frame that holds its client deeper down: frame, then a container, then the client.
    auto frame = [&](Client& client) {
        const xcb_window_t frame = manager.Window(manager.Root(), false, false);
        const xcb_window_t container = manager.Window(frame, false, true);
        const xcb_window_t application = client.Window(client.Root(), false, false);
        xcb_reparent_window(client.get(), application, container, 0, 0);
        xcb_map_window(client.get(), application);
        client.Sync();
        xcb_map_window(manager.get(), frame);
        manager.Sync();
        return frame;
    };
    const xcb_window_t first = frame(other);
    const xcb_window_t menu = manager.Window(manager.Root(), false, true);
    Watch();
    Place();
    EXPECT_TRUE(JustAbove(other, guide, first)) << "the frame found in the snapshot";
    EXPECT_EQ(Stack(other).back(), menu) << "the window manager's own window";

    const xcb_window_t second = frame(other);
    EXPECT_TRUE(TakeInReports()) << "a frame mapped over the guide";
    Place();
    EXPECT_TRUE(JustAbove(other, guide, second)) << "the frame reported later";
}

// A window manager that owns no selection is known by the window it names on the root, which names
// itself too. A name on the root alone (left there by a window manager that has gone, or put there
// by anyone) is not believed: that client's ordinary windows are applications, under the guide.
TEST_F(X11StackingCheck, AWindowManagerNamedOnTheRootIsBelievedOnlyWhereItsWindowNamesItself) {
    const auto atom = [this](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            own.get(), xcb_intern_atom(own.get(), 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    };
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    for (const bool namesItself : {true, false}) {
        SCOPED_TRACE(namesItself ? "the check window names itself" : "only the root names it");
        Client manager;
        const xcb_window_t checkWindow = manager.Window(manager.Root(), true, false);
        for (const xcb_window_t named : {manager.Root(), namesItself ? checkWindow : xcb_window_t(XCB_WINDOW_NONE)}) {
            if (named == XCB_WINDOW_NONE) continue;
            xcb_change_property(manager.get(), XCB_PROP_MODE_REPLACE, named, check, XCB_ATOM_WINDOW, 32, 1, &checkWindow);
        }
        const xcb_window_t ordinary = manager.Window(manager.Root(), false, true);
        Watch();
        Place();
        if (namesItself) {
            EXPECT_EQ(Stack(other).back(), ordinary) << "the window manager's own window";
        } else {
            EXPECT_TRUE(JustAbove(other, guide, ordinary)) << "a window of a client that is no window manager";
        }
        xcb_delete_property(manager.get(), manager.Root(), check);
        manager.Sync();
    }
}

// As the X server goes away (at the end of a session) it closes its clients one by one: the
// compositing manager's selection goes while the display no longer answers, which is no desktop
// without a compositing manager.
TEST_F(X11StackingCheck, ACompositingManagerGoneIsBelievedOnlyWhileTheDisplayAnswers) {
    auto compositor = std::make_unique<Client>();
    compositor->Own("_NET_WM_CM_S0");
    Watch();
    EXPECT_TRUE(stacking->Composited());
    compositor.reset();
    ASSERT_TRUE(other.AwaitNoOwner("_NET_WM_CM_S0")) << "the selection stayed with the client that went";
    EXPECT_TRUE(TakeInReports()) << "the compositing manager went";
    EXPECT_FALSE(stacking->Composited());

    compositor = std::make_unique<Client>();
    compositor->Own("_NET_WM_CM_S0");
    EXPECT_TRUE(TakeInReports()) << "a compositing manager came";
    EXPECT_TRUE(stacking->Composited());
    compositor.reset();
    ASSERT_TRUE(other.AwaitNoOwner("_NET_WM_CM_S0")) << "the selection stayed with the client that went";
    EXPECT_TRUE(TakeInReports());
    shutdown(xcb_get_file_descriptor(own.get()), SHUT_RDWR);
    EXPECT_TRUE(stacking->Composited()) << "believed gone while the display did not answer";
}

#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

// The top-level windows of an X screen in stacking order, kept from the reports the X server
// sends to a client that watches the root's substructure, and where the program's floating
// windows belong among them.
//
// The floating windows (the guides) are override-redirect, so no window manager stacks them. They
// belong just above the topmost window that a window manager manages, which leaves above them every
// other window stacked higher: other programs' menus, tooltips, notifications and screen lockers,
// and the window manager's own menus, switchers and on-screen displays. They are placed when they
// are shown or moved in the stack, and again only when a managed window comes above them or a
// window that is not mapped comes between them and the one they rest on (a window manager that
// starts puts its own beside its frames); nothing that a mapped window which is not managed does
// calls for it, so nothing that raises itself fights them.
//
// Which windows count as managed: a top-level window that holds a window of another client (a
// window manager's frame, override-redirect or not), and every other top-level window that is
// neither override-redirect nor the window manager's own. So a window manager's menus stay above
// the guides even where it makes them ordinary windows (openbox, jwm), and so do a program's own
// pop-ups, which hold windows of their own only (Tk wraps its menus that way). The client that made
// a window is told by its id's resource base; the window manager's client is the one whose window
// owns the screen's manager selection.
class StackingOrder {
public:
    struct TopLevel {
        xcb_window_t id = XCB_WINDOW_NONE;
        bool overrideRedirect = false;
        bool mapped = false;
        bool holdsOtherClient = false;
        bool operator==(const TopLevel&) const = default;
    };
    // A ConfigureWindow request: `window` just above `sibling`, or at the bottom when sibling is none.
    struct Restack {
        xcb_window_t window;
        xcb_window_t sibling;
        bool operator==(const Restack&) const = default;
    };

    // resourceIdMask: the X server's; programBase: the resource base of the program's own windows.
    StackingOrder(uint32_t resourceIdMask, uint32_t programBase);

    // The windows as a query of the tree found them, bottom first, with the frames among them known.
    void Reset(std::vector<TopLevel> bottomFirst);
    // The window manager, by any window of its client; none while no window manager runs.
    void SetWindowManager(xcb_window_t anyOfItsWindows);
    bool OfWindowManager(xcb_window_t id) const;
    // Takes in one report about the root's children (created, destroyed, mapped, unmapped,
    // configured, circulated, reparented); other events leave it as it was. Returns whether it left
    // a nested parent to look up that was not left already.
    bool Apply(const xcb_generic_event_t& event, xcb_window_t root);

    // The windows of the window manager below its top-level ones into which another client's window
    // went since the last call or snapshot (a frame that holds its client deeper down), each once:
    // the top-level window that holds each is not known from the reports, so the caller looks it up
    // and notes it. False when `topLevel` is not one of the windows kept.
    std::vector<xcb_window_t> TakeNestedParents();
    bool NoteHoldsOtherClient(xcb_window_t topLevel);

    // The restacks that put the floating windows (the program's, shown or about to be, bottom first)
    // where they belong, when they are not: the first just above the topmost mapped managed window
    // of another client (at the bottom when there is none) with no other client's window between,
    // mapped or not, each next one just above the one before. A window not reported yet is taken as just
    // made, on top. The order kept here takes the restacks at once, so that the server's reports of
    // them change nothing. Empty when the windows are as they were last placed, no managed window
    // has come above them and no window that is not mapped has come between.
    std::vector<Restack> Place(const std::vector<xcb_window_t>& floatingBottomFirst);
    // Whether the floating windows last placed are still as they were left: Place would do nothing.
    bool LastPlacedInPlace() const;

private:
    using Windows = std::vector<TopLevel>;
    static Windows::iterator Find(Windows& windows, xcb_window_t id);
    static Windows::const_iterator Find(const Windows& windows, xcb_window_t id);
    // Puts the window just above the sibling (at the bottom for none, on top for one not kept);
    // returns whether that moved it.
    static bool MoveAbove(Windows& windows, xcb_window_t id, xcb_window_t sibling);
    uint32_t ClientOf(xcb_window_t id) const { return id & ~resourceIdMask_; }
    bool OfOtherClient(xcb_window_t id) const;
    bool Managed(const TopLevel& window) const;
    bool ApplyReparent(const xcb_reparent_notify_event_t& reparented, xcb_window_t root);
    // A report about one of the floating windows that changed what is kept of it.
    void NoteChange(xcb_window_t id, bool changed);
    // The window the lowest floating window goes just above; none when they go to the bottom.
    xcb_window_t TopmostManaged() const;
    // Whether the floating window `id` lies above `below` (the bottom for none) with nothing between
    // that puts it out of place, either as it is placed or, `leftAsPlaced`, as it was left since.
    bool RestsOn(xcb_window_t id, xcb_window_t below, bool leftAsPlaced) const;
    // Whether the floating windows are as the last placement left them and still rest where it
    // put them: Place, and the reports' answer, both go by it.
    bool Undisturbed(const std::vector<xcb_window_t>& floating) const;

    uint32_t resourceIdMask_;
    uint32_t programBase_;
    std::optional<uint32_t> windowManager_;  // its client's resource base
    Windows windows_;
    std::vector<xcb_window_t> nestedParents_;
    std::vector<xcb_window_t> lastPlaced_;
    bool placedWindowChanged_ = false;  // since the last placement, by anyone but the placement
};
#endif

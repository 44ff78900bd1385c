#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

// The top-level windows of an X screen in stacking order, kept from the reports the X server
// sends to a client that watches the root's substructure, and where the program's floating
// windows belong among them.
//
// The floating windows (the guides) are override-redirect, so no window manager stacks them. They
// belong just above the topmost window that a window manager manages, which leaves above them every
// override-redirect window of another program stacked higher: menus, tooltips, notifications, a
// window manager's own menus and switchers, screen lockers. They are placed when they are shown or
// moved in the stack, and again only when a managed window comes above them; nothing another
// program's override-redirect window does calls for it, so nothing that raises itself fights them.
//
// Which windows count as managed: every top-level window that is not override-redirect, and an
// override-redirect one that holds a window of another client, which is how a window manager that
// makes its frames override-redirect (i3) frames the windows it manages. A program's own pop-up
// holds windows of its own only (Tk wraps its menus that way). The client that made a window is
// told by its id's resource base.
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

    // The windows as a query of the tree found them, bottom first.
    void Reset(std::vector<TopLevel> bottomFirst);
    // Takes in one report about the root's children (created, destroyed, mapped, unmapped,
    // configured, circulated, reparented); other events leave it as it was.
    void Apply(const xcb_generic_event_t& event, xcb_window_t root);

    // The restacks that put the floating windows (the program's, bottom first) where they belong,
    // when they are not: the first just above the topmost mapped managed window of another client
    // (at the bottom when there is none) with no other client's mapped window between, each next
    // one just above the one before. Windows that are not mapped are left out. The order kept here
    // takes the restacks at once, so that the server's reports of them change nothing. Empty when
    // the windows are as they were last placed and no managed window has come above them.
    std::vector<Restack> Place(const std::vector<xcb_window_t>& floatingBottomFirst);
    // Whether the floating windows last placed are still as they were left with no managed window
    // above them: Place would do nothing.
    bool LastPlacedInPlace() const;

private:
    using Windows = std::vector<TopLevel>;
    static Windows::iterator Find(Windows& windows, xcb_window_t id);
    static Windows::const_iterator Find(const Windows& windows, xcb_window_t id);
    // Puts the window just above the sibling (at the bottom for none, on top for one not kept);
    // returns whether that moved it.
    static bool MoveAbove(Windows& windows, xcb_window_t id, xcb_window_t sibling);
    bool OfOtherClient(xcb_window_t id) const;
    bool Managed(const TopLevel& window) const;
    // A report about one of the floating windows that changed what is kept of it.
    void NoteChange(xcb_window_t id, bool changed);
    bool Undisturbed(const std::vector<xcb_window_t>& floating) const;

    uint32_t resourceIdMask_;
    uint32_t programBase_;
    Windows windows_;
    std::vector<xcb_window_t> lastPlaced_;
    bool placedWindowChanged_ = false;  // since the last placement, by anyone but the placement
};
#endif

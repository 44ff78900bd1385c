/*
 * Keeps the root's children as a bottom-first vector updated from X events, and works out the
 * restacks that put the program's floating windows where they belong. Apply dispatches each event
 * by its type, and reparents go to ApplyReparent, which may queue window-manager parents that
 * TakeNestedParents hands out. NoteChange sets placedWindowChanged_ only for windows in
 * lastPlaced_. Place and LastPlacedInPlace both ask Undisturbed, which walks up from
 * TopmostManaged with RestsOn. Reset replaces the whole order and clears the queued parents and
 * the last placement.
 */
#include "framework/StackingOrder.h"

#ifdef Q_OS_LINUX
#include <algorithm>
#include <utility>

namespace {
// Only valid once the response type is known to match `Event`, which the switch in Apply checks
// before each cast.
template <class Event>
const Event& As(const xcb_generic_event_t& event) {
    return reinterpret_cast<const Event&>(event);
}
}  // namespace

StackingOrder::StackingOrder(uint32_t resourceIdMask, uint32_t programBase)
    : resourceIdMask_(resourceIdMask), programBase_(programBase) {}

void StackingOrder::Reset(std::vector<TopLevel> bottomFirst) {
    windows_ = std::move(bottomFirst);
    nestedParents_.clear();
    lastPlaced_.clear();
    placedWindowChanged_ = false;
}

StackingOrder::Windows::iterator StackingOrder::Find(Windows& windows, xcb_window_t id) {
    return std::find_if(windows.begin(), windows.end(), [id](const TopLevel& window) { return window.id == id; });
}

StackingOrder::Windows::const_iterator StackingOrder::Find(const Windows& windows, xcb_window_t id) {
    return std::find_if(windows.begin(), windows.end(), [id](const TopLevel& window) { return window.id == id; });
}

// The position before is taken before the erase and the position after is taken after it, so equal
// indices mean the window sits where it was. With [A,B,C], moving C above A gives before 2 and
// after 1, and returns true. Moving B above A gives before 1 and after 1, and returns false. A
// sibling that is not kept sends the window to the top.
bool StackingOrder::MoveAbove(Windows& windows, xcb_window_t id, xcb_window_t sibling) {
    const auto at = Find(windows, id);
    if (at == windows.end()) return false;
    const TopLevel moved = *at;
    const auto before = at - windows.begin();
    windows.erase(at);
    auto to = windows.begin();
    if (sibling != XCB_WINDOW_NONE) {
        const auto below = Find(windows, sibling);
        to = below == windows.end() ? windows.end() : std::next(below);
    }
    const auto after = to - windows.begin();
    windows.insert(to, moved);
    return after != before;
}

void StackingOrder::SetWindowManager(xcb_window_t anyOfItsWindows) {
    // ClientOf masks off the server's resource-id bits, leaving the client's resource base, so any
    // window of that client names it.
    windowManager_ = anyOfItsWindows == XCB_WINDOW_NONE ? std::nullopt : std::optional(ClientOf(anyOfItsWindows));
}

// An empty optional never equals a value, so while no window manager is set no window counts as
// its own.
bool StackingOrder::OfWindowManager(xcb_window_t id) const { return windowManager_ == ClientOf(id); }

bool StackingOrder::OfOtherClient(xcb_window_t id) const { return ClientOf(id) != programBase_; }

bool StackingOrder::Managed(const TopLevel& window) const {
    return window.holdsOtherClient || (!window.overrideRedirect && !OfWindowManager(window.id));
}

std::vector<xcb_window_t> StackingOrder::TakeNestedParents() { return std::exchange(nestedParents_, {}); }

bool StackingOrder::NoteHoldsOtherClient(xcb_window_t topLevel) {
    const auto at = Find(windows_, topLevel);
    if (at == windows_.end()) return false;
    at->holdsOtherClient = true;
    return true;
}

void StackingOrder::NoteChange(xcb_window_t id, bool changed) {
    if (changed && std::find(lastPlaced_.begin(), lastPlaced_.end(), id) != lastPlaced_.end()) {
        placedWindowChanged_ = true;
    }
}

bool StackingOrder::Apply(const xcb_generic_event_t& event, xcb_window_t root) {
    // Masking 0x80 drops the bit the server sets on events sent by another client, so those are
    // handled like its own reports.
    switch (event.response_type & ~0x80) {
        case XCB_CREATE_NOTIFY: {
            const auto& created = As<xcb_create_notify_event_t>(event);
            // A window that Place already added ahead of its CreateNotify is neither added twice
            // nor moved from where it was placed.
            if (created.parent != root || Find(windows_, created.window) != windows_.end()) return false;
            // The server stacks a new child on top of its siblings, unmapped.
            windows_.push_back({created.window, created.override_redirect != 0, false, false});
            NoteChange(created.window, true);
            return false;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto& destroyed = As<xcb_destroy_notify_event_t>(event);
            if (destroyed.event != root) return false;
            const auto at = Find(windows_, destroyed.window);
            if (at != windows_.end()) windows_.erase(at);
            return false;
        }
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY: {
            const bool mapping = (event.response_type & ~0x80) == XCB_MAP_NOTIFY;
            const auto& map = As<xcb_map_notify_event_t>(event);  // the two share their layout up to here
            if (map.event != root) return false;
            const auto at = Find(windows_, map.window);
            if (at == windows_.end()) return false;
            const bool changed = at->mapped != mapping;
            at->mapped = mapping;
            // Only a MapNotify carries override_redirect. The unmap event has another field at
            // that offset, so the kept flag is refreshed on map alone.
            if (mapping) at->overrideRedirect = map.override_redirect != 0;
            NoteChange(map.window, changed);
            return false;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configured = As<xcb_configure_notify_event_t>(event);
            if (configured.event != root) return false;
            const auto at = Find(windows_, configured.window);
            if (at == windows_.end()) return false;
            at->overrideRedirect = configured.override_redirect != 0;
            // An above_sibling of none means the bottom.
            NoteChange(configured.window, MoveAbove(windows_, configured.window, configured.above_sibling));
            return false;
        }
        case XCB_CIRCULATE_NOTIFY: {
            const auto& circulated = As<xcb_circulate_notify_event_t>(event);
            if (circulated.event != root) return false;
            const auto at = Find(windows_, circulated.window);
            if (at == windows_.end()) return false;
            // `at` was found, so windows_ is not empty and back() is valid. When the window is
            // already the top, placing it on top moves nothing.
            const xcb_window_t sibling =
                circulated.place == XCB_PLACE_ON_TOP ? windows_.back().id : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
            if (sibling != circulated.window) NoteChange(circulated.window, MoveAbove(windows_, circulated.window, sibling));
            return false;
        }
        case XCB_REPARENT_NOTIFY: return ApplyReparent(As<xcb_reparent_notify_event_t>(event), root);
        default: return false;
    }
}

bool StackingOrder::ApplyReparent(const xcb_reparent_notify_event_t& reparented, xcb_window_t root) {
    if (reparented.event != root) return false;
    if (reparented.parent == root) {
        // The server puts it on top of the root's children, even when it was one of them already
        // (a window manager that exits hands its windows back that way); unmapped until its
        // MapNotify, which follows when it was mapped before. What it holds stays as it was.
        const auto known = Find(windows_, reparented.window);
        const bool holdsOtherClient = known != windows_.end() && known->holdsOtherClient;
        if (known != windows_.end()) windows_.erase(known);
        windows_.push_back({reparented.window, reparented.override_redirect != 0, false, holdsOtherClient});
        NoteChange(reparented.window, true);
        return false;
    }
    // Reparented away from the root, the window is no longer top-level.
    const auto at = Find(windows_, reparented.window);
    if (at != windows_.end()) windows_.erase(at);
    // A window that moves into another window of its own client makes no frame.
    if (ClientOf(reparented.window) == ClientOf(reparented.parent)) return false;
    const auto parent = Find(windows_, reparented.parent);
    // The new parent is top-level, so it is marked as a frame here.
    if (parent != windows_.end()) {
        parent->holdsOtherClient = true;
        return false;
    }
    // The parent lies deeper down. It is queued once, and only when it belongs to the window
    // manager. The caller then finds its top-level window and calls NoteHoldsOtherClient.
    const bool leftAlready = std::ranges::find(nestedParents_, reparented.parent) != nestedParents_.end();
    if (!OfWindowManager(reparented.parent) || leftAlready) return false;
    nestedParents_.push_back(reparented.parent);
    return true;
}

// The scan runs from the top down, so the first match is the highest such window.
xcb_window_t StackingOrder::TopmostManaged() const {
    const auto topmost = std::find_if(windows_.rbegin(), windows_.rend(), [this](const TopLevel& window) {
        return window.mapped && OfOtherClient(window.id) && Managed(window);
    });
    return topmost == windows_.rend() ? static_cast<xcb_window_t>(XCB_WINDOW_NONE) : topmost->id;
}

// Placed, nothing of another client lies between: a pop-up there would be covered. Left as placed,
// a mapped window that is not managed may have put itself there since (a pop-up, a lock screen
// that stacks itself anywhere), and following it would fight it; a window that is not mapped may
// not, since whatever stacks itself above such a window (fluxbox and openbox put their menus above
// windows of their own that mark their layers) would come under the floating window.
bool StackingOrder::RestsOn(xcb_window_t id, xcb_window_t below, bool leftAsPlaced) const {
    // `from` is just above `below`, so `from <= at` also requires the window to lie above it.
    const auto at = Find(windows_, id);
    if (at == windows_.end()) return false;
    const auto from = below == XCB_WINDOW_NONE ? windows_.begin() : std::next(Find(windows_, below));
    // When placing, any other client's window in between puts the window out of place. When it was
    // left as placed, only other clients' windows that are unmapped or managed do.
    return from <= at && std::none_of(from, at, [&](const TopLevel& window) {
               return OfOtherClient(window.id) && (!leftAsPlaced || !window.mapped || Managed(window));
           });
}

bool StackingOrder::Undisturbed(const std::vector<xcb_window_t>& floating) const {
    // The comparison is by order as well as by members, so a reordered or changed list of floating
    // windows is always placed again.
    if (floating != lastPlaced_ || placedWindowChanged_) return false;
    xcb_window_t below = TopmostManaged();
    // Each floating window must rest on the one before it, the first on the topmost managed
    // window.
    for (const xcb_window_t id : floating) {
        if (!RestsOn(id, below, true)) return false;
        below = id;
    }
    return true;
}

bool StackingOrder::LastPlacedInPlace() const { return Undisturbed(lastPlaced_); }

std::vector<StackingOrder::Restack> StackingOrder::Place(const std::vector<xcb_window_t>& floatingBottomFirst) {
    if (Undisturbed(floatingBottomFirst)) return {};
    // These moves go through MoveAbove and not NoteChange, so they leave the flag clear. The
    // server's later ConfigureNotify for them finds each window already there, so MoveAbove
    // returns false and no change is noted.
    lastPlaced_ = floatingBottomFirst;
    placedWindowChanged_ = false;

    xcb_window_t below = TopmostManaged();
    std::vector<Restack> restacks;
    for (const xcb_window_t id : floatingBottomFirst) {
        // Its CreateNotify, when it comes, finds it kept already.
        if (Find(windows_, id) == windows_.end()) windows_.push_back({id, true, false, false});
        // The strict test is used here: any other client's window in between, mapped or not, calls
        // for a restack.
        if (!RestsOn(id, below, false)) {
            restacks.push_back({id, below});
            MoveAbove(windows_, id, below);
        }
        below = id;
    }
    return restacks;
}
#endif

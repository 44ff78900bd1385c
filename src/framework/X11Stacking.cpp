#include "framework/X11Stacking.h"

#ifdef Q_OS_LINUX
#include <xcb/sync.h>
#include <xcb/xfixes.h>

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

namespace {
template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
Owned<Reply> Own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

std::vector<xcb_window_t> Children(const xcb_query_tree_reply_t* tree) {
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree);
    return {children, children + xcb_query_tree_children_length(tree)};
}

// How deep within a window manager's own windows a frame may hold its client: icewm's frames hold
// it two windows down.
constexpr int kDeepestFrame = 4;

bool SameClient(xcb_connection_t* connection, xcb_window_t a, xcb_window_t b) {
    return ((a ^ b) & ~xcb_get_setup(connection)->resource_id_mask) == 0;
}

xcb_atom_t Intern(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    const auto reply = Own(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* connection, const QByteArray& name) {
    return xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData());
}

xcb_window_t WindowIn(const xcb_get_property_reply_t* property) {
    if (!property || property->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(property) != 4) {
        return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(property));
}

const char* ErrorName(uint8_t code) {
    static constexpr std::array<const char*, 18> kCoreErrors = {
        "an unknown error", "BadRequest", "BadValue",    "BadWindow", "BadPixmap",   "BadAtom",
        "BadCursor",        "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
        "BadColormap",      "BadGC",      "BadIDChoice", "BadName",   "BadLength",   "BadImplementation"};
    return code < kCoreErrors.size() ? kCoreErrors[code] : "an extension's error";
}

// The requests sent on the connection whose answers nobody waits for, so that a refusal comes in
// with the reports: the stacking's own, and those of the change watch's input alarm.
struct UnansweredRequest {
    xcb_extension_t* extension;  // none for the core protocol's
    uint8_t opcode;              // the extension's minor one
    const char* name;
};

const char* RequestName(xcb_connection_t* connection, const xcb_generic_error_t& error) {
    static const std::array<UnansweredRequest, 5> kRequests = {{
        {nullptr, XCB_CHANGE_WINDOW_ATTRIBUTES, "ChangeWindowAttributes"},
        {nullptr, XCB_CONFIGURE_WINDOW, "ConfigureWindow"},
        {&xcb_xfixes_id, XCB_XFIXES_SELECT_SELECTION_INPUT, "XFixes SelectSelectionInput"},
        {&xcb_sync_id, XCB_SYNC_CREATE_ALARM, "SYNC CreateAlarm"},
        {&xcb_sync_id, XCB_SYNC_DESTROY_ALARM, "SYNC DestroyAlarm"},
    }};
    for (const UnansweredRequest& request : kRequests) {
        if (!request.extension) {
            if (error.major_code == request.opcode) return request.name;
            continue;
        }
        // Asked of the server when the connection was set up: known without a round trip.
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, request.extension);
        if (extension && extension->present && error.major_code == extension->major_opcode &&
            error.minor_code == request.opcode) {
            return request.name;
        }
    }
    return "a request";
}

// Once a run for each kind of error and request: a window that lives a few milliseconds may make
// a restack fail again and again.
void TellRefusedRequest(xcb_connection_t* connection, const xcb_generic_error_t& error, bool orderReadAgain) {
    static std::set<std::pair<uint8_t, uint8_t>> told;
    if (!told.insert({error.error_code, error.major_code}).second) return;
    std::fprintf(stderr, "orvalentique: the X server refused %s (%s, error %u, request %u.%u)%s\n",
                 RequestName(connection, error), ErrorName(error.error_code), error.error_code, error.major_code,
                 error.minor_code, orderReadAgain ? "; the windows' order is read again" : "");
}

void ReportRootChanges(xcb_connection_t* connection, xcb_window_t root, bool report) {
    const uint32_t mask = report ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
}
}  // namespace


X11Stacking::X11Stacking(xcb_connection_t* connection, xcb_window_t root, int screenNumber, uint32_t programBase)
    : connection_(connection), root_(root), order_(xcb_get_setup(connection)->resource_id_mask, programBase) {
    ReportRootChanges(connection_, root_, true);
    InternSelections(screenNumber);
    WatchSelections();
    const std::lock_guard lock(mutex_);
    Snapshot();
}

X11Stacking::~X11Stacking() {
    ReportRootChanges(connection_, root_, false);
    if (selectionNotify_ != 0) {
        for (const xcb_atom_t selection : {compositingSelection_, managerSelection_}) {
            xcb_xfixes_select_selection_input(connection_, root_, selection, 0);
        }
    }
    xcb_flush(connection_);
}

// The selections that the screen's window manager and its compositing manager own while they run,
// and the root's property by which a window manager that owns no selection may still be known.
void X11Stacking::InternSelections(int screenNumber) {
    const QByteArray screen = QByteArray::number(screenNumber);
    const auto compositing = AskAtom(connection_, "_NET_WM_CM_S" + screen);
    const auto manager = AskAtom(connection_, "WM_S" + screen);
    const auto check = AskAtom(connection_, "_NET_SUPPORTING_WM_CHECK");
    compositingSelection_ = Intern(connection_, compositing);
    managerSelection_ = Intern(connection_, manager);
    managerCheck_ = Intern(connection_, check);
}

// XFixes reports each change of the selections' owners.
void X11Stacking::WatchSelections() {
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) return;
    // XFixes takes no other request before the version is agreed.
    const auto version = Own(xcb_xfixes_query_version_reply(
        connection_, xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version) return;
    selectionNotify_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    for (const xcb_atom_t selection : {compositingSelection_, managerSelection_}) {
        if (selection == XCB_ATOM_NONE) continue;
        xcb_xfixes_select_selection_input(connection_, root_, selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
}

// Reports from before the snapshot's first request are in it already. Those that come between its
// requests are taken in again after it, which changes nothing that is not changed again later.
void X11Stacking::Snapshot() {
    const xcb_get_selection_owner_cookie_t compositor = xcb_get_selection_owner(connection_, compositingSelection_);
    snapshotSequence_ = compositor.sequence;
    beforeSnapshot_ = true;
    const xcb_get_selection_owner_cookie_t manager = xcb_get_selection_owner(connection_, managerSelection_);
    const xcb_get_property_cookie_t check = xcb_get_property(connection_, 0, root_, managerCheck_, XCB_ATOM_WINDOW, 0, 1);
    const auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    const auto compositorReply = Own(xcb_get_selection_owner_reply(connection_, compositor, nullptr));
    const auto managerReply = Own(xcb_get_selection_owner_reply(connection_, manager, nullptr));
    composited_ = compositorReply && compositorReply->owner != XCB_WINDOW_NONE;
    // The display has just answered.
    compositorGoneConfirmed_ = true;
    const xcb_window_t managerOwner = managerReply ? managerReply->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    order_.SetWindowManager(managerOwner != XCB_WINDOW_NONE ? managerOwner : WindowManagerCheckWindow(check));
    order_.Reset(TopLevels(Children(tree.get())));
}

// The window that a window manager names on the root and on itself (a name left on the root by a
// window manager that has gone names no window, or another client's).
xcb_window_t X11Stacking::WindowManagerCheckWindow(xcb_get_property_cookie_t rootProperty) const {
    const xcb_window_t named = WindowIn(Own(xcb_get_property_reply(connection_, rootProperty, nullptr)).get());
    if (named == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
    const auto itself = Own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, named, managerCheck_, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return WindowIn(itself.get()) == named ? named : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

// Asked all at once, then answered: one round trip for the attributes, then those of FindFrames.
std::vector<StackingOrder::TopLevel> X11Stacking::TopLevels(const std::vector<xcb_window_t>& bottomFirst) const {
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    attributes.reserve(bottomFirst.size());
    for (const xcb_window_t window : bottomFirst) attributes.push_back(xcb_get_window_attributes(connection_, window));
    std::vector<StackingOrder::TopLevel> topLevels;
    for (size_t i = 0; i < bottomFirst.size(); ++i) {
        const auto reply = Own(xcb_get_window_attributes_reply(connection_, attributes[i], nullptr));
        // Gone since the tree was read: its DestroyNotify follows.
        if (!reply) continue;
        topLevels.push_back({bottomFirst[i], reply->override_redirect != 0, reply->map_state != XCB_MAP_STATE_UNMAPPED, false});
    }
    FindFrames(topLevels);
    return topLevels;
}

// Which of the windows that may be frames (the window manager's, and override-redirect ones) hold
// a window of another client: among their children, and within the window manager's own windows
// further down. One round trip a level, all windows of a level asked at once.
void X11Stacking::FindFrames(std::vector<StackingOrder::TopLevel>& topLevels) const {
    struct Look {
        size_t topLevel;
        xcb_window_t window;
    };
    std::vector<Look> level;
    for (size_t i = 0; i < topLevels.size(); ++i) {
        if (topLevels[i].overrideRedirect || order_.OfWindowManager(topLevels[i].id)) level.push_back({i, topLevels[i].id});
    }
    for (int depth = 0; depth < kDeepestFrame && !level.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> trees;
        trees.reserve(level.size());
        for (const Look& look : level) trees.push_back(xcb_query_tree(connection_, look.window));
        std::vector<Look> next;
        for (size_t i = 0; i < level.size(); ++i) {
            StackingOrder::TopLevel& topLevel = topLevels[level[i].topLevel];
            for (const xcb_window_t child : Children(Own(xcb_query_tree_reply(connection_, trees[i], nullptr)).get())) {
                if (!SameClient(connection_, child, topLevel.id)) {
                    topLevel.holdsOtherClient = true;
                } else if (order_.OfWindowManager(child)) {
                    next.push_back({level[i].topLevel, child});
                }
            }
        }
        std::erase_if(next, [&](const Look& look) { return topLevels[look.topLevel].holdsOtherClient; });
        level = std::move(next);
    }
}

// A level's windows asked at once: a window whose parent is a top-level window kept, or that is
// one itself, is done with; the others are asked about their parents next.
void X11Stacking::LookUpNestedParents() {
    std::vector<xcb_window_t> level;
    {
        const std::lock_guard lock(mutex_);
        level = order_.TakeNestedParents();
    }
    for (int depth = 0; depth < kDeepestFrame && !level.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> trees;
        trees.reserve(level.size());
        for (const xcb_window_t window : level) trees.push_back(xcb_query_tree(connection_, window));
        std::vector<std::pair<xcb_window_t, xcb_window_t>> parents;  // each window's
        for (size_t i = 0; i < level.size(); ++i) {
            // Gone since: so is the frame, or it holds nothing now.
            if (const auto tree = Own(xcb_query_tree_reply(connection_, trees[i], nullptr))) {
                parents.emplace_back(level[i], tree->parent);
            }
        }
        std::vector<xcb_window_t> next;
        const std::lock_guard lock(mutex_);
        for (const auto& [window, parent] : parents) {
            if (order_.NoteHoldsOtherClient(parent)) continue;
            if (parent == root_) {
                order_.NoteHoldsOtherClient(window);
            } else if (std::ranges::find(next, parent) == next.end()) {
                next.push_back(parent);
            }
        }
        level = std::move(next);
    }
}

bool X11Stacking::TakeIn(const xcb_generic_event_t& event) {
    const std::lock_guard lock(mutex_);
    // An error: a request of the program's that the server refused. A restack's effect the order
    // kept here has taken already.
    if (event.response_type == 0) {
        const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
        const bool restack = error.major_code == XCB_CONFIGURE_WINDOW;
        TellRefusedRequest(connection_, error, restack);
        if (restack) relearn_ = true;
        return restack;
    }
    if (beforeSnapshot_) {
        if (static_cast<int32_t>(event.full_sequence - snapshotSequence_) < 0) return false;
        beforeSnapshot_ = false;
    }
    if (selectionNotify_ != 0 && event.response_type == selectionNotify_) return TakeInSelectionOwner(event);
    return order_.Apply(event, root_) || !order_.LastPlacedInPlace();
}

bool X11Stacking::TakeInSelectionOwner(const xcb_generic_event_t& event) {
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    const bool owned = notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify.owner != XCB_WINDOW_NONE;
    if (notify.selection == managerSelection_) {
        // Which windows are its frames and which its own is to be found again.
        relearn_ = true;
        return true;
    }
    if (notify.selection != compositingSelection_ || composited_.exchange(owned) == owned) return false;
    compositorGoneConfirmed_ = false;
    return true;
}

void X11Stacking::Place(const std::vector<xcb_window_t>& floatingBottomFirst) {
    if (relearn_.exchange(false)) {
        const std::lock_guard lock(mutex_);
        Snapshot();
    }
    LookUpNestedParents();
    std::vector<StackingOrder::Restack> restacks;
    {
        const std::lock_guard lock(mutex_);
        restacks = order_.Place(floatingBottomFirst);
    }
    if (restacks.empty()) return;
    for (const StackingOrder::Restack& restack : restacks) {
        if (restack.sibling == XCB_WINDOW_NONE) {
            const uint32_t bottom = XCB_STACK_MODE_BELOW;
            xcb_configure_window(connection_, restack.window, XCB_CONFIG_WINDOW_STACK_MODE, &bottom);
        } else {
            const uint32_t above[] = {restack.sibling, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(connection_, restack.window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, above);
        }
    }
    xcb_flush(connection_);
}

bool X11Stacking::Composited() {
    if (composited_) return true;
    if (!compositorGoneConfirmed_) {
        const auto answer = Own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        if (!answer) return true;
        compositorGoneConfirmed_ = true;
    }
    return false;
}
#endif

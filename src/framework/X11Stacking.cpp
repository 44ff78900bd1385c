#include "framework/X11Stacking.h"

#ifdef Q_OS_LINUX
#include <xcb/xfixes.h>

#include <QByteArray>
#include <cstdlib>
#include <memory>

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

void ReportRootChanges(xcb_connection_t* connection, xcb_window_t root, bool report) {
    const uint32_t mask = report ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
}
}  // namespace

X11Stacking::X11Stacking(xcb_connection_t* connection, xcb_window_t root, int screenNumber, uint32_t programBase)
    : connection_(connection), root_(root), order_(xcb_get_setup(connection)->resource_id_mask, programBase) {
    ReportRootChanges(connection_, root_, true);
    WatchCompositingManager(screenNumber);
    Snapshot();
}

X11Stacking::~X11Stacking() {
    ReportRootChanges(connection_, root_, false);
    if (selectionNotify_ != 0) xcb_xfixes_select_selection_input(connection_, root_, compositingSelection_, 0);
    xcb_flush(connection_);
}

// The selection that a compositing manager of the screen owns while it runs. XFixes reports each
// change of its owner.
void X11Stacking::WatchCompositingManager(int screenNumber) {
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    const auto atom = Own(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    if (!atom) return;
    compositingSelection_ = atom->atom;
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) return;
    // XFixes takes no other request before the version is agreed.
    const auto version = Own(xcb_xfixes_query_version_reply(
        connection_, xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version) return;
    selectionNotify_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    xcb_xfixes_select_selection_input(connection_, root_, compositingSelection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
}

// Reports from before the snapshot's first request are in it already. Those that come between its
// requests are taken in again after it, which changes nothing that is not changed again later.
void X11Stacking::Snapshot() {
    const xcb_get_selection_owner_cookie_t owner = xcb_get_selection_owner(connection_, compositingSelection_);
    snapshotSequence_ = owner.sequence;
    const auto tree = Own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    const auto ownerReply = Own(xcb_get_selection_owner_reply(connection_, owner, nullptr));
    composited_ = compositingSelection_ != XCB_ATOM_NONE && ownerReply && ownerReply->owner != XCB_WINDOW_NONE;
    std::vector<StackingOrder::TopLevel> topLevels = TopLevels(Children(tree.get()));
    const std::lock_guard lock(mutex_);
    order_.Reset(std::move(topLevels));
}

// Asked all at once, then answered: one round trip for the attributes, one for the children of
// the override-redirect windows.
std::vector<StackingOrder::TopLevel> X11Stacking::TopLevels(const std::vector<xcb_window_t>& bottomFirst) const {
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    attributes.reserve(bottomFirst.size());
    for (const xcb_window_t window : bottomFirst) attributes.push_back(xcb_get_window_attributes(connection_, window));
    std::vector<StackingOrder::TopLevel> topLevels;
    std::vector<std::pair<size_t, xcb_query_tree_cookie_t>> subtrees;
    for (size_t i = 0; i < bottomFirst.size(); ++i) {
        const auto reply = Own(xcb_get_window_attributes_reply(connection_, attributes[i], nullptr));
        // Gone since the tree was read: its DestroyNotify follows.
        if (!reply) continue;
        topLevels.push_back({bottomFirst[i], reply->override_redirect != 0, reply->map_state != XCB_MAP_STATE_UNMAPPED, false});
        if (reply->override_redirect) subtrees.emplace_back(topLevels.size() - 1, xcb_query_tree(connection_, bottomFirst[i]));
    }
    const uint32_t mask = xcb_get_setup(connection_)->resource_id_mask;
    for (const auto& [index, cookie] : subtrees) {
        const xcb_window_t parent = topLevels[index].id;
        for (const xcb_window_t child : Children(Own(xcb_query_tree_reply(connection_, cookie, nullptr)).get())) {
            if (((child ^ parent) & ~mask) != 0) topLevels[index].holdsOtherClient = true;
        }
    }
    return topLevels;
}

bool X11Stacking::TakeIn(const xcb_generic_event_t& event) {
    const std::lock_guard lock(mutex_);
    if (beforeSnapshot_) {
        if (static_cast<int32_t>(event.full_sequence - snapshotSequence_) < 0) return false;
        beforeSnapshot_ = false;
    }
    if (selectionNotify_ != 0 && event.response_type == selectionNotify_) {
        const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        if (notify.selection != compositingSelection_) return false;
        const bool running = notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify.owner != XCB_WINDOW_NONE;
        return composited_.exchange(running) != running;
    }
    order_.Apply(event, root_);
    return !order_.LastPlacedInPlace();
}

void X11Stacking::Place(const std::vector<xcb_window_t>& floatingBottomFirst) {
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
#endif

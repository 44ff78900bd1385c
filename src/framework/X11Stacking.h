#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/StackingOrder.h"

// The stacking of an X screen's top-level windows, its window manager and whether a compositing
// manager runs on it, as the X server reports them on a connection of the program's own (not
// Qt's), and the placing of the program's floating windows among them (StackingOrder says where).
//
// Made, it asks for the reports (the root's substructure; the owners of the screen's manager and
// compositing manager selections through XFixes, where the server has it) and takes a snapshot:
// the root's children with their attributes and, for those that may be frames, the windows they
// hold, in a few round trips. Reports then come in with whatever else is read from the connection;
// each is handed to TakeIn, from whichever thread read it. A placement is one ConfigureWindow
// request for each window that is not where it belongs, and no round trip. A restack that the X
// server refuses (a sibling gone before it reached the server) leaves the order kept here
// untrue: the next placement takes a snapshot again first. Another request refused on the
// connection (the change watch's alarm, XFixes) is told and changes nothing here.
class X11Stacking {
public:
    // screenNumber: the screen whose root is `root`; programBase: the resource base of the
    // connection that makes the program's windows.
    X11Stacking(xcb_connection_t* connection, xcb_window_t root, int screenNumber, uint32_t programBase);
    // Stops the reports: nobody would read them.
    ~X11Stacking();

    X11Stacking(const X11Stacking&) = delete;
    X11Stacking& operator=(const X11Stacking&) = delete;

    // Takes in one event read from the connection. True when it calls for the program: the
    // floating windows last placed are no longer where they belong, compositing started or
    // stopped, or the order must be learnt again (a restack was refused, the window manager
    // changed, a frame took in a window).
    bool TakeIn(const xcb_generic_event_t& event);
    // Puts the floating windows (shown or about to be, bottom first) where they belong, when they
    // are not.
    void Place(const std::vector<xcb_window_t>& floatingBottomFirst);
    // Whether a compositing manager runs: it shows the windows' translucent pixels blended. A
    // compositing manager reported gone is believed only once the display still answers, since
    // every client's selections go as the X server itself goes away.
    bool Composited();

private:
    void InternSelections(int screenNumber);
    void WatchSelections();
    // Takes the snapshot; the caller holds the mutex.
    void Snapshot();
    xcb_window_t WindowManagerCheckWindow(xcb_get_property_cookie_t rootProperty) const;
    std::vector<StackingOrder::TopLevel> TopLevels(const std::vector<xcb_window_t>& bottomFirst) const;
    void FindFrames(std::vector<StackingOrder::TopLevel>& topLevels) const;
    // Notes which top-level windows hold the nested parents reported since the last look: one
    // round trip a level for all of them.
    void LookUpNestedParents();
    bool TakeInSelectionOwner(const xcb_generic_event_t& event);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t compositingSelection_ = XCB_ATOM_NONE;
    xcb_atom_t managerSelection_ = XCB_ATOM_NONE;
    xcb_atom_t managerCheck_ = XCB_ATOM_NONE;
    uint8_t selectionNotify_ = 0;  // the XFixes event's type; 0 without XFixes
    uint32_t snapshotSequence_ = 0;
    bool beforeSnapshot_ = true;  // until an event from after the snapshot came
    std::atomic<bool> composited_ = true;
    std::atomic<bool> compositorGoneConfirmed_ = true;
    std::atomic<bool> relearn_ = false;
    mutable std::mutex mutex_;  // over the order, which the watch thread and the program's thread both feed
    StackingOrder order_;
};
#endif

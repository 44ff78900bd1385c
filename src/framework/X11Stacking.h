#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/StackingOrder.h"

// The stacking of an X screen's top-level windows and whether a compositing manager runs on it,
// as the X server reports them on a connection of the program's own (not Qt's), and the placing
// of the program's floating windows among them (StackingOrder says where).
//
// Made, it asks for the reports (the root's substructure; the compositing manager's selection
// through XFixes, where the server has it) and takes a snapshot: the root's children with their
// attributes and, for the override-redirect ones, their children, in three round trips. Reports
// then come in with whatever else is read from the connection; each is handed to TakeIn, from
// whichever thread read it. A placement is one ConfigureWindow request for each window that is
// not where it belongs, and no round trip.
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
    // floating windows last placed are no longer where they belong, or compositing started or
    // stopped.
    bool TakeIn(const xcb_generic_event_t& event);
    // Puts the floating windows (bottom first) where they belong, when they are not.
    void Place(const std::vector<xcb_window_t>& floatingBottomFirst);
    // Whether a compositing manager runs: it shows the windows' translucent pixels blended.
    bool Composited() const { return composited_; }

private:
    void Snapshot();
    std::vector<StackingOrder::TopLevel> TopLevels(const std::vector<xcb_window_t>& bottomFirst) const;
    void WatchCompositingManager(int screenNumber);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t compositingSelection_ = XCB_ATOM_NONE;
    uint8_t selectionNotify_ = 0;  // the XFixes event's type; 0 without XFixes
    uint32_t snapshotSequence_ = 0;
    bool beforeSnapshot_ = true;  // until an event from after the snapshot came
    std::atomic<bool> composited_ = true;
    mutable std::mutex mutex_;  // over the order, which the watch thread and the program's thread both feed
    StackingOrder order_;
};
#endif

#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <xcb/xcb.h>

// Whether the pointer or the modifier keys may have changed since the desktop last asked the X
// server: the server reports movements of a pointer device and key presses and releases to the
// root window (raw XInput events, whatever window is under the pointer or has the keyboard), so a
// reading with nothing reported since can be used again without a round trip. One report is
// enough until the next reading, so after one the reports stop until the desktop is read again
// (a mouse reports hundreds of movements a second). A pointer moved by a program (a warp) moves no
// device, so at most once a second the answer is yes whatever was reported.
class PointerActivity : public QAbstractNativeEventFilter {
public:
    // The watch over this connection, started at the first call; nullptr when the server cannot
    // report these events.
    static PointerActivity* Of(xcb_connection_t* connection);

    // True when something may have changed since the last call (the first call included), or
    // when a second's worth of calls answered no. After a yes the reports are asked for again,
    // before the reading that the caller makes next.
    bool TakeChange();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // A watch of events whose XInput extension has this opcode, asking for them on the root window
    // of the connection when there is one; Of makes the one the program uses.
    PointerActivity(uint8_t inputOpcode, xcb_connection_t* connection, xcb_window_t root)
        : inputOpcode_(inputOpcode), connection_(connection), root_(root) {}

private:
    // Asks the server for the reports, or to stop them; returns the request's cookie, which the
    // caller must check when it asks for a checked request.
    xcb_void_cookie_t Report(bool wanted, bool checked = false) const;

    uint8_t inputOpcode_;
    xcb_connection_t* connection_;
    xcb_window_t root_;
    bool changed_ = true;
    int unchangedAnswers_ = 0;
};
#endif

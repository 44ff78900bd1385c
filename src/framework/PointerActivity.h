#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <xcb/xcb.h>

// Whether the pointer or the modifier keys may have changed since the desktop last asked the X
// server: the server reports every movement of a pointer device and every key press and release
// to the root window (raw XInput events, whatever window is under the pointer or has the
// keyboard), so a reading with nothing reported since can be used again without a round trip.
// A pointer moved by a program (a warp) moves no device, so at most once a second the answer is
// yes whatever was reported.
class PointerActivity : public QAbstractNativeEventFilter {
public:
    // The watch over this connection, started at the first call; nullptr when the server cannot
    // report these events.
    static PointerActivity* Of(xcb_connection_t* connection);

    // True when something may have changed since the last call (the first call included), or
    // when a second's worth of calls answered no.
    bool TakeChange();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // A watch of events whose XInput extension has this opcode; Of makes the one the program uses.
    explicit PointerActivity(uint8_t inputOpcode) : inputOpcode_(inputOpcode) {}

private:
    uint8_t inputOpcode_;
    bool changed_ = true;
    int unchangedAnswers_ = 0;
};
#endif

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "framework/Desktop.h"

#ifdef Q_OS_LINUX
#include <xcb/sync.h>
#include <xcb/xcb.h>

// The pointer and the modifier keys as one X11 query answers them.
struct RawPointerReading {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t mask = 0;
};

// The real desktop's watch on X11: a thread of its own reads the events of the given connection
// (the program's thread only sends requests on it meanwhile, and waits for their replies, when a
// window of the program appears, which wakes the program anyway), hands every event it reads to
// `callsForProgram`, and asks for the pointer. Where the server counts idle time, an InputAlarm tells the thread of the
// first input after a quiet spell, and a still, quiet desktop costs one query every
// `quietPeriod`, which only catches a pointer moved by a program; otherwise, and in the spell after
// any input, it asks every `period`. At the first reading whose position or modifier keys differ
// from `last`, the first event for which `callsForProgram` is true, or a failed query, it calls
// `changed` once on the program's thread, unless the watch is gone by then; `windowsChanged` is set
// first when an event was the reason.
class DesktopChangeWatch : public Desktop::ChangeWatch {
public:
    struct Periods {
        std::chrono::milliseconds period;
        std::chrono::milliseconds quietPeriod;
    };
    using EventCheck = std::function<bool(const xcb_generic_event_t&)>;
    DesktopChangeWatch(xcb_connection_t* connection, xcb_window_t root, std::optional<xcb_sync_counter_t> idleTime,
                       RawPointerReading last, Periods periods, EventCheck callsForProgram, bool& windowsChanged,
                       std::function<void()> changed);
    ~DesktopChangeWatch() override;

private:
    enum class Outcome { Stopped, PointerOrKeys, Windows };
    Outcome WatchUntilChange(std::optional<xcb_sync_counter_t> idleTime, RawPointerReading last, Periods periods,
                             const EventCheck& callsForProgram);
    // Waits until the connection brings something in, the time comes or the watch is stopped;
    // false for the last.
    bool WaitUntil(std::chrono::steady_clock::time_point time) const;

    xcb_connection_t* connection_;
    xcb_window_t root_;
    const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::atomic<bool> stop_ = false;
    const int stopEvent_;  // an eventfd, written once to wake the thread when it is stopped
    std::thread thread_;   // started by the constructor, joined by the destructor
};
#endif

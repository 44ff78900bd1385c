#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/Desktop.h"

#ifdef Q_OS_LINUX
#include <xcb/xcb.h>

// The pointer and the modifier keys as one X11 query answers them.
struct RawPointerReading {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t mask = 0;
};

// The real desktop's watch on X11: a thread of its own asks for the pointer every period over the
// given connection (which the program's thread leaves alone meanwhile) and reads the reports of
// windows mapped, moved or restacked that come in with the replies. At the first reading whose
// position or modifier keys differ from `last`, the first such report, or a failed query, it calls
// `changed` once on the program's thread, unless the watch is gone by then; `windowsChanged` is
// set first when a report was the reason.
class DesktopChangeWatch : public Desktop::ChangeWatch {
public:
    DesktopChangeWatch(xcb_connection_t* connection, xcb_window_t root, RawPointerReading last,
                       std::chrono::milliseconds period, bool& windowsChanged, std::function<void()> changed);
    ~DesktopChangeWatch() override;

private:
    enum class Outcome { Stopped, PointerOrKeys, Windows };
    Outcome WatchUntilChange(RawPointerReading last, std::chrono::milliseconds period);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;  // started by the constructor, joined by the destructor
};
#endif

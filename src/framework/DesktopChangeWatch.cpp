#include "framework/DesktopChangeWatch.h"

#ifdef Q_OS_LINUX
#include <QCoreApplication>
#include <QMetaObject>
#include <cstdlib>

namespace {
// The modifier keys the program reads; lock keys and buttons wake nothing.
constexpr uint16_t kKeysRead = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

bool SameKeys(uint16_t a, uint16_t b) { return (a & kKeysRead) == (b & kKeysRead); }

bool WindowReport(const xcb_generic_event_t& event) {
    switch (event.response_type & ~0x80) {
        case XCB_MAP_NOTIFY:
        case XCB_CONFIGURE_NOTIFY:
        case XCB_CIRCULATE_NOTIFY: return true;
        default: return false;
    }
}
}  // namespace

DesktopChangeWatch::DesktopChangeWatch(xcb_connection_t* connection, xcb_window_t root, RawPointerReading last,
                                       std::chrono::milliseconds period, bool& windowsChanged,
                                       std::function<void()> changed)
    : connection_(connection), root_(root) {
    thread_ = std::thread([this, last, period, &windowsChanged, changed = std::move(changed)] {
        const Outcome outcome = WatchUntilChange(last, period);
        if (outcome == Outcome::Stopped) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive = alive_, outcome, &windowsChanged, changed] {
                if (!*alive) return;
                if (outcome == Outcome::Windows) windowsChanged = true;
                changed();
            },
            Qt::QueuedConnection);
    });
}

DesktopChangeWatch::~DesktopChangeWatch() {
    *alive_ = false;
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
}

DesktopChangeWatch::Outcome DesktopChangeWatch::WatchUntilChange(RawPointerReading last, std::chrono::milliseconds period) {
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        next += period;
        {
            std::unique_lock lock(mutex_);
            if (stopped_.wait_until(lock, next, [this] { return stop_; })) return Outcome::Stopped;
        }
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
        if (!reply) return Outcome::PointerOrKeys;
        const bool same = reply->root_x == last.x && reply->root_y == last.y && SameKeys(reply->mask, last.mask);
        std::free(reply);
        if (!same) return Outcome::PointerOrKeys;
        bool windows = false;
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
            windows = windows || WindowReport(*event);
            std::free(event);
        }
        if (windows) return Outcome::Windows;
    }
}
#endif

#include "framework/DesktopChangeWatch.h"

#ifdef Q_OS_LINUX
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "framework/InputAlarm.h"

namespace {
// The modifier keys the program reads; lock keys and buttons wake nothing.
constexpr uint16_t kKeysRead = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Input within this long of other input is not told by the alarm; the watch asks every period
// until this long has passed without any. Long enough for the X server to see the counter pass it
// between two inputs, short enough that typing soon leaves the watch asleep again.
constexpr std::chrono::milliseconds kQuietSpell(200);

bool SameKeys(uint16_t a, uint16_t b) { return (a & kKeysRead) == (b & kKeysRead); }

}  // namespace

DesktopChangeWatch::DesktopChangeWatch(xcb_connection_t* connection, xcb_window_t root,
                                       std::optional<xcb_sync_counter_t> idleTime, RawPointerReading last,
                                       Periods periods, EventCheck callsForProgram, bool& windowsChanged,
                                       std::function<void()> changed)
    : connection_(connection), root_(root), stopEvent_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // No destructor runs for a watch whose thread cannot start.
    auto closeStopEvent = qScopeGuard([this] {
        if (stopEvent_ >= 0) close(stopEvent_);
    });
    thread_ = std::thread([this, idleTime, last, periods, callsForProgram = std::move(callsForProgram), &windowsChanged,
                           changed = std::move(changed)] {
        const Outcome outcome = WatchUntilChange(idleTime, last, periods, callsForProgram);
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
    closeStopEvent.dismiss();
}

DesktopChangeWatch::~DesktopChangeWatch() {
    *alive_ = false;
    stop_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopEvent_, &one, sizeof one);
    thread_.join();
    if (stopEvent_ >= 0) close(stopEvent_);
}

bool DesktopChangeWatch::WaitUntil(std::chrono::steady_clock::time_point time) const {
    using namespace std::chrono;
    std::array<pollfd, 2> watched{{{xcb_get_file_descriptor(connection_), POLLIN, 0}, {stopEvent_, POLLIN, 0}}};
    const auto left = ceil<milliseconds>(time - steady_clock::now());
    // Without its eventfd (none could be made) the thread looks at the flag often.
    const milliseconds::rep longest = stopEvent_ >= 0 ? 60'000 : 50;
    const int timeout = static_cast<int>(std::clamp<milliseconds::rep>(left.count(), 0, longest));
    poll(watched.data(), watched.size(), timeout);
    return !stop_;
}

DesktopChangeWatch::Outcome DesktopChangeWatch::WatchUntilChange(std::optional<xcb_sync_counter_t> idleTime,
                                                                 RawPointerReading last, Periods periods,
                                                                 const EventCheck& callsForProgram) {
    std::optional<InputAlarm> alarm;
    if (idleTime) alarm.emplace(connection_, *idleTime, kQuietSpell);
    xcb_flush(connection_);
    auto next = std::chrono::steady_clock::now() + periods.period;
    for (;;) {
        if (xcb_connection_has_error(connection_) != 0) return Outcome::PointerOrKeys;
        // What the connection has brought in so far: reports of windows, and the alarm.
        bool windows = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if (alarm && alarm->Fired(*event)) {
                next = std::chrono::steady_clock::now();
            } else {
                windows = callsForProgram(*event) || windows;
            }
            std::free(event);
        }
        if (windows) return Outcome::Windows;
        if (std::chrono::steady_clock::now() < next) {
            if (!WaitUntil(next)) return Outcome::Stopped;
            continue;
        }
        // The quiet is asked after the pointer: input in between makes the quiet short.
        const xcb_query_pointer_cookie_t pointer = xcb_query_pointer(connection_, root_);
        const std::optional<xcb_sync_query_counter_cookie_t> quiet =
            alarm ? std::optional(alarm->AskQuiet()) : std::nullopt;
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection_, pointer, nullptr);
        if (!reply) return Outcome::PointerOrKeys;
        const bool same = reply->root_x == last.x && reply->root_y == last.y && SameKeys(reply->mask, last.mask);
        std::free(reply);
        const bool asleep = quiet && alarm->QuietLongEnough(*quiet);
        if (!same) return Outcome::PointerOrKeys;
        next = std::chrono::steady_clock::now() + (asleep ? periods.quietPeriod : periods.period);
    }
}
#endif

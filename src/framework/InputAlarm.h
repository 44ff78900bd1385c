#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Tells of the first input (a pointer move, a key, a button, from any device) that follows a quiet
// spell, without polling: an alarm of the X server's SYNC extension on its IDLETIME counter, which
// counts the milliseconds since the last input and falls back to zero at each one. The alarm fires
// when the counter falls from above `quiet` to below it, so input that comes less than `quiet`
// after other input goes untold; QuietLongEnough says whether the next input will be told.
class InputAlarm {
public:
    // The IDLETIME counter of the connection's server, or nullopt when it has none (no SYNC
    // extension, or a server that does not count idle time). One round trip or two.
    static std::optional<xcb_sync_counter_t> IdleTimeCounter(xcb_connection_t* connection);

    // The counter named `name` in a ListSystemCounters reply's list: `count` entries laid out as
    // the X server sends them in `list`, which holds `size` bytes. Read by hand, since libxcb's
    // reader of an entry puts its name two bytes off.
    static std::optional<xcb_sync_counter_t> FindCounter(const uint8_t* list, std::size_t size, int count,
                                                         std::string_view name);

    InputAlarm(xcb_connection_t* connection, xcb_sync_counter_t idleTime, std::chrono::milliseconds quiet);
    ~InputAlarm();
    InputAlarm(const InputAlarm&) = delete;
    InputAlarm& operator=(const InputAlarm&) = delete;

    // Whether the event is this alarm's report of input.
    bool Fired(const xcb_generic_event_t& event) const;

    // Asks how long the desktop has been quiet; QuietLongEnough reads the answer.
    xcb_sync_query_counter_cookie_t AskQuiet() const;
    // Whether the desktop had been quiet for longer than `quiet` when asked, so that any input
    // since then fires the alarm. False when the answer does not come.
    bool QuietLongEnough(xcb_sync_query_counter_cookie_t asked) const;

private:
    xcb_connection_t* connection_;
    xcb_sync_counter_t idleTime_;
    xcb_sync_alarm_t alarm_;
    int64_t quietMilliseconds_;
    uint8_t alarmNotify_ = 0;  // the response type of the extension's alarm reports
};
#endif

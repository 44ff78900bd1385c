/*
 * Watches the X server's IDLETIME counter through the SYNC extension to learn when the user ends a
 * quiet spell. IdleTimeCounter starts the extension and finds the counter by name in the raw list
 * that FindCounter parses. The constructor creates one alarm on that counter, and Fired picks that
 * alarm's notify events out of the event stream. AskQuiet and QuietLongEnough query the counter in
 * two steps, so the request can be sent before its reply is awaited. The destructor destroys the
 * alarm and flushes the request.
 */
#include "framework/InputAlarm.h"

#ifdef Q_OS_LINUX
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// xcb replies are allocated with malloc and belong to the caller, so they are released with
// std::free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// SYNC gives a signed high word and an unsigned low word; the high word goes through uint32_t so
// it is not sign-extended before the shift: hi -1 and lo 0xFFFFFFFE give -2.
int64_t ToInt64(xcb_sync_int64_t value) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(value.hi)) << 32) | value.lo);
}

xcb_sync_int64_t FromInt64(int64_t value) {
    return {static_cast<int32_t>(static_cast<uint64_t>(value) >> 32), static_cast<uint32_t>(value)};
}

// memcpy reads a field at any byte offset, including one not aligned for T.
template <typename T>
T ReadAt(const uint8_t* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
}  // namespace

std::optional<xcb_sync_counter_t> InputAlarm::FindCounter(const uint8_t* list, std::size_t size, int count,
                                                          std::string_view name) {
    // Each entry: counter (4 bytes), resolution (8), name length (2), the name, padding to 4.
    constexpr std::size_t kHeader = 14;
    std::size_t offset = 0;
    for (int i = 0; i < count; ++i) {
        // Each remaining-size test subtracts only what is known to fit, so the unsigned arithmetic
        // cannot wrap.
        if (size - offset < kHeader) return std::nullopt;
        const auto counter = ReadAt<xcb_sync_counter_t>(list + offset);
        // The name length follows the 4-byte counter and the 8-byte resolution, at byte 12.
        const auto nameLength = ReadAt<uint16_t>(list + offset + 12);
        if (size - offset - kHeader < nameLength) return std::nullopt;
        const std::string_view entryName(reinterpret_cast<const char*>(list + offset + kHeader), nameLength);
        if (entryName == name) return counter;
        // Entries are padded to 4 bytes: an 8-byte name gives 14 + 8 = 22, rounded up to 24.
        offset += (kHeader + nameLength + 3) & ~std::size_t{3};
        if (offset > size) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<xcb_sync_counter_t> InputAlarm::IdleTimeCounter(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_sync_id);
    if (!extension || !extension->present) return std::nullopt;
    // The extension wants to be told the client's version before anything else.
    const Reply<xcb_sync_initialize_reply_t> initialized(
        xcb_sync_initialize_reply(connection,
                                  xcb_sync_initialize(connection, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION),
                                  nullptr),
        &std::free);
    if (!initialized) return std::nullopt;
    const Reply<xcb_sync_list_system_counters_reply_t> counters(
        xcb_sync_list_system_counters_reply(connection, xcb_sync_list_system_counters(connection), nullptr),
        &std::free);
    if (!counters) return std::nullopt;
    // The list follows the reply's 32 bytes; the reply's length counts the 4-byte words after them.
    const std::size_t size = std::size_t{counters->length} * 4;
    const auto* list = reinterpret_cast<const uint8_t*>(counters.get() + 1);
    // counters_len is the number of entries; the walk stops early at any entry that runs past
    // size.
    return FindCounter(list, size, static_cast<int>(counters->counters_len), "IDLETIME");
}

InputAlarm::InputAlarm(xcb_connection_t* connection, xcb_sync_counter_t idleTime, std::chrono::milliseconds quiet)
    : connection_(connection), idleTime_(idleTime), alarm_(xcb_generate_id(connection)), quietMilliseconds_(quiet.count()) {
    // Fired treats an alarmNotify_ of 0 as having no event to match.
    if (const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_sync_id)) {
        alarmNotify_ = static_cast<uint8_t>(extension->first_event + XCB_SYNC_ALARM_NOTIFY);
    }
    // A transition, unlike a comparison, stays armed after it fires, so one alarm tells of every
    // quiet spell's end.
    xcb_sync_create_alarm_value_list_t values{};
    values.counter = idleTime;
    values.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
    // The alarm's threshold is the quiet period in milliseconds; a negative transition fires when
    // the idle time falls from at least that value to below it, that is, on input after that much
    // quiet.
    values.value = FromInt64(quietMilliseconds_);
    values.testType = XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION;
    values.delta = FromInt64(0);
    values.events = 1;
    xcb_sync_create_alarm_aux(connection, alarm_,
                              XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                                  XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS,
                              &values);
}

InputAlarm::~InputAlarm() {
    xcb_sync_destroy_alarm(connection_, alarm_);
    xcb_flush(connection_);
}

bool InputAlarm::Fired(const xcb_generic_event_t& event) const {
    // The top bit of response_type marks events sent by another client; it is masked off so that
    // such events still match.
    if (alarmNotify_ == 0 || (event.response_type & ~0x80) != alarmNotify_) return false;
    const auto& notify = reinterpret_cast<const xcb_sync_alarm_notify_event_t&>(event);
    // A notify that reports the alarm's destruction does not count as firing.
    return notify.alarm == alarm_ && notify.state != XCB_SYNC_ALARMSTATE_DESTROYED;
}

xcb_sync_query_counter_cookie_t InputAlarm::AskQuiet() const {
    return xcb_sync_query_counter(connection_, idleTime_);
}

bool InputAlarm::QuietLongEnough(xcb_sync_query_counter_cookie_t asked) const {
    const Reply<xcb_sync_query_counter_reply_t> reply(xcb_sync_query_counter_reply(connection_, asked, nullptr),
                                                      &std::free);
    // The comparison is strict, so an idle time exactly equal to the period is not quiet enough; a
    // failed reply also counts as not quiet.
    return reply && ToInt64(reply->counter_value) > quietMilliseconds_;
}
#endif

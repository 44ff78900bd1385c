/*
 * Turns the X server's raw XInput motion and key events into one process-wide flag of recent
 * activity. Of checks the extension, selects the events on the root window, makes the watch and
 * installs it as Qt's native event filter. nativeEventFilter sets changed_, and TakeChange reads
 * and clears it. The filter never claims an event, so Qt still gets every one.
 */
#include "framework/PointerActivity.h"

#ifdef Q_OS_LINUX
#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xinput.h>

namespace {
// The readings a still desktop may reuse before one is made anyway: a second of 50 ms ticks.
constexpr int kMostUnchangedAnswers = 20;

// Asks for raw motion and key events on the root window; false when the server refuses.
bool SelectRawEvents(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return false;
    struct {
        xcb_input_event_mask_t header;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS |
               XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    // One mask entry covering all master devices; the checked form makes the server's refusal come
    // back as an error.
    const xcb_void_cookie_t cookie = xcb_input_xi_select_events_checked(connection, screen->root, 1, &mask.header);
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

std::unique_ptr<PointerActivity>& Watch() {
    static std::unique_ptr<PointerActivity> watch;
    return watch;
}
}  // namespace

PointerActivity* PointerActivity::Of(xcb_connection_t* connection) {
    static bool tried = false;
    if (tried) return Watch().get();
    // Marked before any check, so a first failure is never retried: later calls return nullptr,
    // and the connection of any later call is ignored.
    tried = true;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (!input || !input->present || !SelectRawEvents(connection)) return nullptr;
    Watch().reset(new PointerActivity(input->major_opcode));
    QCoreApplication::instance()->installNativeEventFilter(Watch().get());
    return Watch().get();
}

bool PointerActivity::TakeChange() {
    // With no events, the first call answers yes because changed_ starts true. The next 20 answer
    // no while the count climbs from 0 to 20. The call after them answers yes and resets the count
    // to 0.
    const bool changed = changed_ || unchangedAnswers_ >= kMostUnchangedAnswers;
    changed_ = false;
    unchangedAnswers_ = changed ? 0 : unchangedAnswers_ + 1;
    return changed;
}

bool PointerActivity::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    const auto* event = static_cast<const xcb_ge_generic_event_t*>(message);
    // Masking the top bit keeps events that carry the sent-by-a-client flag.
    if ((event->response_type & 0x7F) != XCB_GE_GENERIC || event->extension != inputOpcode_) return false;
    switch (event->event_type) {
        case XCB_INPUT_RAW_MOTION:
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE:
            changed_ = true;
            break;
        default:
            break;
    }
    return false;
}
#endif

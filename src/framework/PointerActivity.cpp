#include "framework/PointerActivity.h"

#ifdef Q_OS_LINUX
#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xinput.h>

namespace {
// The readings a still desktop may reuse before one is made anyway: a second of 50 ms ticks.
constexpr int kMostUnchangedAnswers = 20;

std::unique_ptr<PointerActivity>& Watch() {
    static std::unique_ptr<PointerActivity> watch;
    return watch;
}
}  // namespace

PointerActivity* PointerActivity::Of(xcb_connection_t* connection) {
    static bool tried = false;
    if (tried) return Watch().get();
    tried = true;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!input || !input->present || !screen) return nullptr;
    auto watch = std::make_unique<PointerActivity>(input->major_opcode, connection, screen->root);
    // The first request is checked: a server that refuses it has no raw events to give.
    xcb_generic_error_t* error = xcb_request_check(connection, watch->Report(true, true));
    std::free(error);
    if (error) return nullptr;
    Watch() = std::move(watch);
    QCoreApplication::instance()->installNativeEventFilter(Watch().get());
    return Watch().get();
}

bool PointerActivity::TakeChange() {
    const bool reported = changed_;
    const bool changed = reported || unchangedAnswers_ >= kMostUnchangedAnswers;
    changed_ = false;
    unchangedAnswers_ = changed ? 0 : unchangedAnswers_ + 1;
    if (reported) Report(true);
    return changed;
}

bool PointerActivity::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    const auto* event = static_cast<const xcb_ge_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_GE_GENERIC || event->extension != inputOpcode_) return false;
    switch (event->event_type) {
        case XCB_INPUT_RAW_MOTION:
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE:
            if (!changed_) Report(false);
            changed_ = true;
            break;
        default:
            break;
    }
    return false;
}

xcb_void_cookie_t PointerActivity::Report(bool wanted, bool checked) const {
    if (!connection_) return {};
    struct {
        xcb_input_event_mask_t header;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           wanted ? XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS |
                        XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE
                  : 0u};
    const xcb_void_cookie_t cookie = checked ? xcb_input_xi_select_events_checked(connection_, root_, 1, &mask.header)
                                             : xcb_input_xi_select_events(connection_, root_, 1, &mask.header);
    xcb_flush(connection_);
    return cookie;
}
#endif

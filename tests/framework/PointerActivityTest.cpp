/*
 * Tests that PointerActivity's native event filter counts only raw pointer motion and raw key
 * press and release events from the input extension whose opcode it was given. Each change is
 * reported once through TakeChange, and the filter never keeps an event from Qt. The first reading
 * always reports a change, and after twenty quiet readings the next one reports a change again
 * with no event.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include "framework/PointerActivity.h"

#ifdef Q_OS_LINUX
#include <xcb/xinput.h>

namespace {
constexpr uint8_t kInputOpcode = 131;

// Builds a zeroed generic event with only the fields the filter reads, and hands it over under the
// name Qt uses for XCB events.
void Deliver(PointerActivity& activity, uint8_t extension, uint16_t type) {
    xcb_ge_generic_event_t event{};
    event.response_type = XCB_GE_GENERIC;
    event.extension = extension;
    event.event_type = type;
    EXPECT_FALSE(activity.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &event, nullptr))
        << "every event stays Qt's as well";
}
}  // namespace

TEST(PointerActivity, PointerMovesAndKeysCountOtherEventsDoNot) {
    struct Case { const char* what; uint8_t extension; uint16_t type; bool counts; };
    const Case cases[] = {
        {"pointer moved", kInputOpcode, XCB_INPUT_RAW_MOTION, true},
        {"key pressed", kInputOpcode, XCB_INPUT_RAW_KEY_PRESS, true},
        {"key released", kInputOpcode, XCB_INPUT_RAW_KEY_RELEASE, true},
        {"button pressed", kInputOpcode, XCB_INPUT_RAW_BUTTON_PRESS, false},
        {"another extension's event", kInputOpcode + 1, XCB_INPUT_RAW_MOTION, false},
    };
    for (const Case& c : cases) {
        // A fresh activity per case, so one case's change cannot carry into the next.
        PointerActivity activity(kInputOpcode);
        EXPECT_TRUE(activity.TakeChange()) << "the first reading is always made";
        // The first reading is used up here, so the check after Deliver sees only what the
        // delivered event caused.
        EXPECT_FALSE(activity.TakeChange()) << c.what;
        Deliver(activity, c.extension, c.type);
        EXPECT_EQ(activity.TakeChange(), c.counts) << c.what;
        EXPECT_FALSE(activity.TakeChange()) << c.what << ": a change is taken once";
    }
}

TEST(PointerActivity, AStillDesktopIsReadAgainOnceASecond) {
    PointerActivity activity(kInputOpcode);
    EXPECT_TRUE(activity.TakeChange());
    // Twenty quiet readings report nothing; the twenty-first reports a change with no event.
    for (int tick = 1; tick <= 20; ++tick) EXPECT_FALSE(activity.TakeChange()) << tick;
    EXPECT_TRUE(activity.TakeChange());
    EXPECT_FALSE(activity.TakeChange());
}
#endif

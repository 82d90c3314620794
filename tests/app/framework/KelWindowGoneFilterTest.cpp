/*
 * Checks the filter that watches one native window for its X11 destruction. IsDestroyOf tells a
 * DestroyNotify for that window from other events. The filter calls its callback once and lets
 * every event tried here pass through.
 */
#include "app/framework/KelWindowGoneFilter.h"

#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xproto.h>

namespace {

// Builds a DestroyNotify for window, with both the event and window fields set. The type can be
// changed to build other events.
xcb_destroy_notify_event_t DestroyOf(xcb_window_t window, uint8_t type = XCB_DESTROY_NOTIFY) {
    xcb_destroy_notify_event_t event{};
    event.response_type = type;
    event.event = window;
    event.window = window;
    return event;
}

TEST(WindowGoneFilter, TellsTheDestructionOfTheWindowFromOtherEvents) {
    struct TCase {
        xcb_destroy_notify_event_t Event;
        WId Window;
        bool Gone;
    };
    const TCase cases[] = {
        {DestroyOf(0x400007), 0x400007, true},
        // Sent by another client: the high bit is set.
        {DestroyOf(0x400007, XCB_DESTROY_NOTIFY | 0x80), 0x400007, true},
        {DestroyOf(0x400009), 0x400007, false},
        {DestroyOf(0x400007, XCB_UNMAP_NOTIFY), 0x400007, false},
        // A window that has no native window yet.
        {DestroyOf(0), 0, false},
    };
    // The high bit, set on events sent by another client, is ignored when the type is compared,
    // and window 0 does not match.
    for (const TCase& c : cases)
        EXPECT_EQ(IsDestroyOf(&c.Event, c.Window), c.Gone) << int(c.Event.response_type);
}

TEST(WindowGoneFilter, CallsOnceWhenTheWatchedWindowIsDestroyedAndLetsEveryEventPass) {
    QWidget window;
    // winId forces a native window, so internalWinId has a real id to watch.
    window.winId();
    int calls = 0;
    TKelWindowGoneFilter filter(window, [&calls] { ++calls; });
    auto other = DestroyOf(static_cast<xcb_window_t>(window.internalWinId() + 1));
    auto gone = DestroyOf(static_cast<xcb_window_t>(window.internalWinId()));
    // Each call returns false, so the event still reaches Qt, and a second destroy of the same
    // window does not call again.
    EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", &other, nullptr));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(filter.nativeEventFilter("windows_generic_MSG", &gone, nullptr));
    EXPECT_EQ(calls, 0) << "only X events are read";
    EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", &gone, nullptr));
    EXPECT_FALSE(filter.nativeEventFilter("xcb_generic_event_t", &gone, nullptr));
    EXPECT_EQ(calls, 1);
}

} // namespace

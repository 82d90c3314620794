/*
 * Watches raw XCB events for the destroy notice of one widget's native window, then runs a
 * callback once.
 */
#include "app/framework/KelWindowGoneFilter.h"

#include <xcb/xproto.h>

#include <utility>

bool IsDestroyOf(const void* xcbEvent, WId window) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    // The high bit marks events another client sent.
    if (window == 0 || (event->response_type & 0x7F) != XCB_DESTROY_NOTIFY)
        return false;
    return static_cast<const xcb_destroy_notify_event_t*>(xcbEvent)->window == window;
}

TKelWindowGoneFilter::TKelWindowGoneFilter(const QWidget& window, std::function<void()> onGone)
    : Window(window), OnGone(std::move(onGone)) {}

bool TKelWindowGoneFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType == "xcb_generic_event_t" && OnGone &&
        IsDestroyOf(message, Window.internalWinId()))
        std::exchange(OnGone, nullptr)();
    // Returns false so that Qt still handles every event.
    return false;
}

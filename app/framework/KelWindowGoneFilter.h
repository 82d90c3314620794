// Notices when the X server destroys the main window's native window from
// outside (another client closing it by force, a window manager that
// crashed): Qt goes on running without a window then, and nothing is left
// for the user to close.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

#include <functional>

class TKelWindowGoneFilter : public QAbstractNativeEventFilter {
public:
    // onGone runs once window's native window is destroyed.
    TKelWindowGoneFilter(const QWidget& window, std::function<void()> onGone);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& Window;
    std::function<void()> OnGone;
};

// True when xcbEvent (an xcb_generic_event_t) says that window was destroyed.
bool IsDestroyOf(const void* xcbEvent, WId window);

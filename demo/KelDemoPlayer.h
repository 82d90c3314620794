// The demonstration player on the desktop: paces its playback with a 10 ms
// timer on the user-interface thread, pauses while the application is
// inactive or minimised, stops on Escape, and plays the pointer by
// delivering Qt mouse events to the widget under the simulated position
// (moving the real pointer too where the platform allows, else drawing one).
#pragma once

#include "demo/script/KelDemoPlatform.h"
#include "demo/script/KelDemoPlayback.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class TKelDemoPointer;

class TKelDemoPlayer : public QObject, public IKelDemoPlatform {
public:
    explicit TKelDemoPlayer(QObject* parent = nullptr);
    // Ends a playback still running.
    ~TKelDemoPlayer() override;

    TKelDemoPlayback& Playback() { return *Player; }
    // The drawn pointer while one is shown, else nullptr.
    QWidget* PointerWindow() const;
    // Whether the real pointer is moved (X11) rather than drawn.
    static bool CanMoveRealPointer();
    // The widget a click at the screen point goes to: the open pop-up, else
    // the window under the point unless a modal dialog blocks it, else
    // nothing; then its child under the point.
    static QWidget* WidgetAt(QPoint point);

    uint32_t GetTickCount() override;
    TKelDemoPoint GetSystemCursorPos() override;
    void SetSystemCursorPos(TKelDemoPoint point) override;
    TRect GetScreenRect() override;
    void SendMouseButton(TKelDemoButton button, bool down, TKelDemoPoint point) override;
    void ShowSystemCursor(bool show) override;
    void SetHintsEnabled(bool enabled) override;
    std::unique_ptr<IKelDemoBalloon> CreateBalloon() override;
    void BeginPlayback() override;
    void EndPlayback() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTimer();
    void OnApplicationStateChanged(Qt::ApplicationState state);
    // Posts a mouse event for the widget under point (or the one holding
    // the pressed buttons).
    void PostMouse(QEvent::Type type, QPoint point, Qt::MouseButton button);
    void UpdatePointerWindow();

    QTimer Timer;
    QElapsedTimer Clock;
    // A tick is running: a nested event loop (a dialog the step opened)
    // must not start another.
    bool InTick = false;
    bool Watching = false;
    bool HintsEnabled = true;
    bool PausedByDeactivation = false;
    QPointer<QWidget> MinimisedWindow;
    int CursorHidden = 0;
    QPoint Position;
    bool HasPosition = false;
    QPointer<QWidget> LastMoveTarget;
    // The widget that got the press keeps the mouse until the release.
    QPointer<QWidget> Grabber;
    Qt::MouseButtons Buttons;
    QElapsedTimer LastPress;
    QPoint LastPressPoint;
    Qt::MouseButton LastPressButton = Qt::NoButton;
    std::unique_ptr<TKelDemoPointer> Pointer;
    QMetaObject::Connection StateConnection;
    // Last, so it goes first and can still end its playback here.
    std::unique_ptr<TKelDemoPlayback> Player;
};

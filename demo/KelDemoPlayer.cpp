/*
 * Implements the desktop platform for the demonstration playback engine. TKelDemoPlayback runs the
 * script and calls back into this class for time, pointer position, mouse buttons, cursor
 * visibility and balloons, while a 10 ms timer drives its Tick. Mouse actions become posted Qt
 * events aimed by WidgetAt. PostMouse tracks held buttons, the grabbing widget and the hover
 * target, so presses, drags, double clicks and enter and leave arrive as they would from a real
 * mouse. BeginPlayback and EndPlayback bracket a run; between them an application-wide event
 * filter and the application state signal pause, resume or stop the playback, and the drawn
 * pointer may be shown.
 */
#include "demo/KelDemoPlayer.h"

#include "demo/KelBalloon.h"
#include "demo/KelDemoPointer.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

namespace {

// Windows flagged transparent for input, such as the drawn pointer, are never targets, so a
// simulated click cannot land on the program's own overlay.
bool IsOurs(const QWidget* widget) {
    return widget->windowFlags().testFlag(Qt::WindowTransparentForInput);
}

bool IsWithin(const QWidget* widget, const QWidget* ancestor) {
    for (; widget != nullptr; widget = widget->parentWidget())
        if (widget == ancestor)
            return true;
    return false;
}

// Qt's answer is taken first. When it is missing or an overlay, the visible windows containing the
// point are scanned: the first one listed is kept, but the active window or the modal one replaces
// it when either is also under the point.
QWidget* TopLevelAt(QPoint point) {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* under = QApplication::topLevelAt(point);
    if (under != nullptr && IsOurs(under))
        under = nullptr;
    if (under == nullptr) {
        // Prefer the active window among those under the point.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || IsOurs(window) || !window->geometry().contains(point))
                continue;
            if (under == nullptr || window == QApplication::activeWindow() || window == modal)
                under = window;
        }
    }
    // A modal dialog blocks every window but itself and its own children.
    if (under != nullptr && modal != nullptr && !IsWithin(under, modal))
        return nullptr;
    return under;
}

Qt::MouseButton QtButton(TKelDemoButton button) {
    return button == TKelDemoButton::Left ? Qt::LeftButton : Qt::RightButton;
}

} // namespace

// The playback is given this object as its platform. The clock starts here, so GetTickCount counts
// milliseconds since construction; the timer is only configured and waits for BeginPlayback.
TKelDemoPlayer::TKelDemoPlayer(QObject* parent)
    : QObject(parent), Player(std::make_unique<TKelDemoPlayback>(*this)) {
    Clock.start();
    Timer.setInterval(10);
    Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &TKelDemoPlayer::OnTimer);
}

// Resetting explicitly destroys the playback before any other member, while the timer, the pointer
// and the event state it may still reach through this object are alive.
TKelDemoPlayer::~TKelDemoPlayer() {
    Player.reset();
}

QWidget* TKelDemoPlayer::PointerWindow() const {
    return Pointer && Pointer->isVisible() ? Pointer.get() : nullptr;
}

bool TKelDemoPlayer::CanMoveRealPointer() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QWidget* TKelDemoPlayer::WidgetAt(QPoint point) {
    QWidget* top = QApplication::activePopupWidget();
    if (top == nullptr)
        top = TopLevelAt(point);
    if (top == nullptr)
        return nullptr;
    QWidget* child = top->childAt(top->mapFromGlobal(point));
    return child != nullptr ? child : top;
}

// Truncated to 32 bits, the count wraps to zero after 4294967296 ms, about 49.7 days.
uint32_t TKelDemoPlayer::GetTickCount() {
    return static_cast<uint32_t>(Clock.elapsed());
}

// Where the real pointer cannot be moved, QCursor::pos reports the user's own pointer, so the
// simulated position is answered once one has been set.
TKelDemoPoint TKelDemoPlayer::GetSystemCursorPos() {
    // Where the drawn pointer was left, else where the real one is.
    const QPoint point = HasPosition && !CanMoveRealPointer() ? Position : QCursor::pos();
    return {point.x(), point.y()};
}

// A repeated position still updates the drawn pointer but posts no move, so hover events are not
// repeated; the very first call always counts as a move.
void TKelDemoPlayer::SetSystemCursorPos(TKelDemoPoint point) {
    const QPoint p(point.X, point.Y);
    const bool moved = !HasPosition || p != Position;
    Position = p;
    HasPosition = true;
    if (CanMoveRealPointer())
        QCursor::setPos(p);
    UpdatePointerWindow();
    if (moved)
        PostMouse(QEvent::MouseMove, p, Qt::NoButton);
}

// Right and bottom are exclusive: a single 1920 x 1080 desktop at the origin gives {0, 0, 1920,
// 1080}. Without a primary screen the rectangle is default-constructed.
TRect TKelDemoPlayer::GetScreenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const QRect all = screen->virtualGeometry();
    return {all.left(), all.top(), all.left() + all.width(), all.top() + all.height()};
}

// A release is posted as is. A press becomes a double click when it repeats the last press's
// button within the double-click interval and lies at most 4 pixels away by Manhattan distance:
// presses at (100, 100) and (102, 101) are 3 apart and qualify.
void TKelDemoPlayer::SendMouseButton(TKelDemoButton button, bool down, TKelDemoPoint point) {
    const QPoint p(point.X, point.Y);
    const Qt::MouseButton qtButton = QtButton(button);
    if (!down) {
        PostMouse(QEvent::MouseButtonRelease, p, qtButton);
        return;
    }
    // A second press soon after the first, at the same place: Qt's double click.
    const bool twice = LastPressButton == qtButton && LastPress.isValid() &&
                       LastPress.elapsed() < QApplication::doubleClickInterval() &&
                       (p - LastPressPoint).manhattanLength() <= 4;
    PostMouse(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, p, qtButton);
    // After a double click the remembered button is cleared, so a third quick press starts a new
    // click rather than another double click.
    LastPressButton = twice ? Qt::NoButton : qtButton;
    LastPressPoint = p;
    LastPress.start();
}

// The target is chosen before Buttons is updated. While any button is held, every event goes to
// the widget that took the first press, as with a real mouse grab.
void TKelDemoPlayer::PostMouse(QEvent::Type type, QPoint point, Qt::MouseButton button) {
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    QWidget* target = Buttons != Qt::NoButton && Grabber ? Grabber.data() : WidgetAt(point);
    if (press)
        Buttons |= button;
    else if (type == QEvent::MouseButtonRelease)
        Buttons &= ~button;
    if (press)
        Grabber = target;
    // The grab ends only when the last held button is released.
    if (Buttons == Qt::NoButton && type == QEvent::MouseButtonRelease)
        Grabber = nullptr;
    // With no target the event is dropped, but the button state above has already been updated, so
    // a later release stays balanced.
    if (target == nullptr)
        return;
    if (type == QEvent::MouseMove && LastMoveTarget != target) {
        // Hover effects: the widget left and the one entered.
        if (LastMoveTarget)
            QCoreApplication::postEvent(LastMoveTarget, new QEvent(QEvent::Leave));
        QCoreApplication::postEvent(target,
                                    new QEnterEvent(target->mapFromGlobal(point),
                                                    target->window()->mapFromGlobal(point), point));
        LastMoveTarget = target;
    }
    // Posted, never sent: a click that opens a dialog must not run its
    // event loop inside the player's tick.
    QCoreApplication::postEvent(
        target, new QMouseEvent(type, QPointF(target->mapFromGlobal(point)),
                                QPointF(target->window()->mapFromGlobal(point)), QPointF(point),
                                button, Buttons, QGuiApplication::keyboardModifiers()));
}

// CursorHidden counts hides, so nested hide and show calls pair with Qt's override cursor stack. A
// show with nothing hidden is ignored, which keeps restoreOverrideCursor balanced.
void TKelDemoPlayer::ShowSystemCursor(bool show) {
    if (show) {
        if (CursorHidden == 0)
            return;
        --CursorHidden;
        QGuiApplication::restoreOverrideCursor();
    } else {
        ++CursorHidden;
        QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    }
    UpdatePointerWindow();
}

void TKelDemoPlayer::SetHintsEnabled(bool enabled) {
    HintsEnabled = enabled;
    if (!enabled)
        QToolTip::hideText();
}

std::unique_ptr<IKelDemoBalloon> TKelDemoPlayer::CreateBalloon() {
    return std::make_unique<TKelBalloon>();
}

void TKelDemoPlayer::BeginPlayback() {
    Watching = true;
    PausedByDeactivation = false;
    MinimisedWindow = nullptr;
    qApp->installEventFilter(this);
    StateConnection = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                              &TKelDemoPlayer::OnApplicationStateChanged);
    Timer.start();
    UpdatePointerWindow();
}

// qApp may already be gone while the application shuts down, hence the check. Hints are switched
// back on so tooltips work after the run.
void TKelDemoPlayer::EndPlayback() {
    Watching = false;
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
    disconnect(StateConnection);
    Timer.stop();
    // A drag cut short lets go of the button it held.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
        if (Buttons.testFlag(button))
            PostMouse(QEvent::MouseButtonRelease, Position, button);
    HintsEnabled = true;
    UpdatePointerWindow();
}

// A false Tick means the playback has nothing more to do, and the ticks stop until the next
// BeginPlayback.
void TKelDemoPlayer::OnTimer() {
    if (InTick)
        return;
    InTick = true;
    const bool go = Player->Tick();
    InTick = false;
    if (!go)
        Timer.stop();
}

// PausedByDeactivation makes each deactivation pause once and the next activation resume once,
// however many state changes Qt reports in between.
void TKelDemoPlayer::OnApplicationStateChanged(Qt::ApplicationState state) {
    if (!Watching)
        return;
    if (state != Qt::ApplicationActive && !PausedByDeactivation) {
        PausedByDeactivation = true;
        Player->Pause();
    } else if (state == Qt::ApplicationActive && PausedByDeactivation) {
        PausedByDeactivation = false;
        Player->Resume();
    }
}

// While playing, Escape is swallowed on both press and release so neither reaches a widget, but
// only the press stops the playback.
bool TKelDemoPlayer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            Player->GetState() == TKelDemoState::Playing) {
            if (event->type() == QEvent::KeyPress)
                Player->Stop();
            return true;
        }
        break;
    case QEvent::ToolTip:
        if (!HintsEnabled)
            return true;
        break;
    case QEvent::WindowStateChange:
        // Only the first window to be minimised is tracked. Restoring that window resumes; other
        // windows minimised meanwhile neither pause nor resume again.
        if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()) {
            if (window->isMinimized() && !MinimisedWindow) {
                MinimisedWindow = window;
                Player->Pause();
            } else if (!window->isMinimized() && MinimisedWindow == window) {
                MinimisedWindow = nullptr;
                Player->Resume();
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The drawn pointer shows only during a run, on platforms where the real pointer cannot move,
// after a position has been set and while the script has not hidden the cursor. It is created on
// first need and raised each time, so windows opened meanwhile stay beneath it.
void TKelDemoPlayer::UpdatePointerWindow() {
    const bool shown = Watching && !CanMoveRealPointer() && HasPosition && CursorHidden == 0;
    if (!shown) {
        if (Pointer)
            Pointer->hide();
        return;
    }
    if (!Pointer)
        Pointer = std::make_unique<TKelDemoPointer>();
    Pointer->MoveTip(Position);
    if (!Pointer->isVisible())
        Pointer->show();
    Pointer->raise();
}

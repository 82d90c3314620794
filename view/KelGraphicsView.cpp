/*
 * The image view widget. It turns Qt mouse, wheel and key events into device points and shift
 * states and offers them to the tool controls from top-most down, until one handles them. The
 * host's status (pointer position and colour, image size, zoom) is kept current. While the host
 * has a recorder, presses, drags and releases are written as script lines in image coordinates.
 * LastMousePoint, set by moves and buttons, is reused when the zoom changes and whenever the
 * cursor is chosen again.
 */
#include "view/KelGraphicsView.h"

#include "editor/document/KelGraphicsDocument.h"
#include "view/KelGraphicDocumentView.h"
#include "view/KelGraphicsViewHost.h"
#include "view/KelScreenCursors.h"
#include "view/KelScriptRecorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdlib>

namespace {

// Wheel angle of one notch, eighths of a degree.
constexpr int WheelNotch = 120;

// The script line of a button going down or up; nullptr for buttons scripts
// do not press.
const char* ButtonLinePrefix(Qt::MouseButton button, bool down) {
    // Only the left and right buttons have script lines.
    if (button == Qt::LeftButton)
        return down ? "MouseDown Image, " : "MouseUp Image, ";
    if (button == Qt::RightButton)
        return down ? "MouseRightDown Image, " : "MouseRightUp Image, ";
    return nullptr;
}

} // namespace

TKelGraphicsView::TKelGraphicsView(TKelGraphicsDocument& document, IKelGraphicsViewHost* host,
                                   QWidget* parent)
    : TKelScrollViewControl(parent), Document(document), Host(host) {
    // StrongFocus lets the view take key events by tab or click.
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button update the status panels and the cursor.
    setMouseTracking(true);
    Document.AddListener(this);
    // The document view is added before any tool control, so controls added later lie above it and
    // are reached first by RouteToControls.
    DocumentView = &Objects.Add(std::make_unique<TKelGraphicDocumentView>(document));
    DocumentView->SetVisible(false);
}

TKelGraphicsView::~TKelGraphicsView() {
    Document.RemoveListener(this);
}

void TKelGraphicsView::InvalidateImageRect(const TRect& rect) {
    // The device rectangle is widened by one pixel on each side. For example, device (10,10,20,20)
    // invalidates (9,9,21,21).
    const TRect device = MapMode().LogicalRectToDevice(rect);
    InvalidateDeviceRect(
        TRect{device.Left - 1, device.Top - 1, device.Right + 1, device.Bottom + 1});
}

void TKelGraphicsView::ImageSizeChanged(int width, int height) {
    DocumentView->SetBounds(Rect(0, 0, width, height));
    UpdateScrollState();
    ShowSavedSize();
}

void TKelGraphicsView::ShowSavedSize() {
    // The status shows the crop rectangle's size, not the working image's.
    const TRect saved = Document.GetCropRect();
    ShowImageSize(saved.Width(), saved.Height());
}

void TKelGraphicsView::ShowImageSize(int width, int height) {
    if (Host != nullptr)
        Host->ShowImageSize(width, height);
}

void TKelGraphicsView::DocumentChanged(TKelDocument&) {
    UpdateScrollState();
}

bool TKelGraphicsView::RouteMouseWheel(int delta, const TKelShiftState& shift,
                                       const QPoint& screenPoint) {
    const TPoint point = ToDevicePoint(mapFromGlobal(QPointF(screenPoint)));
    // Any positive delta is one step away from the user, and anything else is one step towards.
    const int step = delta >= 1 ? 1 : -1;
    // Controls come first, then the OnMouseWheel callback, and scrolling only when neither takes
    // the step.
    if (RouteToControls([&](TKelGraphicsToolControl& control) {
            return control.MouseWheel(shift, step, point);
        }))
        return true;
    if (OnMouseWheel && OnMouseWheel(step, shift, point))
        return true;
    return ScrollByWheel(step, shift.Keys.testFlag(Qt::ShiftModifier));
}

void TKelGraphicsView::SetZoom(int32_t numerator, int32_t denominator) {
    // A zero or negative part leaves the zoom as it was.
    if (numerator <= 0 || denominator <= 0)
        return;
    TKelMapMode& mapMode = MapMode();
    // The image point under the client centre is taken before the extents change and centred again
    // after, so zooming keeps the middle in place.
    const TPoint centre =
        mapMode.DeviceToLogical(TPoint{ClientDeviceWidth() / 2, ClientDeviceHeight() / 2});
    mapMode.DeviceExtentX = mapMode.DeviceExtentY = numerator;
    mapMode.LogicalExtentX = mapMode.LogicalExtentY = denominator;
    CenterOn(centre);
    if (Host != nullptr)
        Host->ShowZoom(numerator, denominator);
    // The pointer now lies over another image point: status and tool
    // controls catch up as after a move.
    if (IsMouseInside)
        PointerMoved(LastMousePoint, CurrentShiftState());
    else
        UpdateCursor();
}

int TKelGraphicsView::CompareZoom(int32_t numerator, int32_t denominator) const {
    return ::CompareZoom(numerator, denominator, MapMode());
}

void TKelGraphicsView::UpdateCursor() {
    // The arrow (0) stays unless a control sets a cursor. The first control returning true decides
    // it.
    int cursor = 0;
    const TKelShiftState shift = CurrentShiftState();
    RouteToControls([&](TKelGraphicsToolControl& control) {
        return control.GetCursor(shift, LastMousePoint, cursor);
    });
    setCursor(ScreenCursors().Get(cursor));
}

void TKelGraphicsView::MouseEntered() {
    IsMouseInside = true;
    ForEachControl([](TKelGraphicsToolControl& control) { control.MouseEnter(); });
    // Keys go to the image once the pointer is on it, but the view never
    // takes the focus from another program's window.
    if (window()->isActiveWindow() && !hasFocus())
        setFocus(Qt::MouseFocusReason);
}

void TKelGraphicsView::MouseLeft() {
    // A leave without a preceding enter is ignored, so controls never get MouseLeave twice.
    if (!IsMouseInside)
        return;
    IsMouseInside = false;
    ForEachControl([](TKelGraphicsToolControl& control) { control.MouseLeave(); });
}

void TKelGraphicsView::mousePressEvent(QMouseEvent* event) {
    TKelScrollViewControl::mousePressEvent(event);
    ButtonChanged(*event, true);
}

void TKelGraphicsView::mouseMoveEvent(QMouseEvent* event) {
    TKelScrollViewControl::mouseMoveEvent(event);
    // Accepting keeps moves from reaching the parent widget.
    event->accept();
    PointerMoved(ToDevicePoint(event->position()),
                 TKelShiftState{event->modifiers(), event->buttons()});
}

void TKelGraphicsView::mouseReleaseEvent(QMouseEvent* event) {
    TKelScrollViewControl::mouseReleaseEvent(event);
    ButtonChanged(*event, false);
}

void TKelGraphicsView::wheelEvent(QWheelEvent* event) {
    // Touchpads send fractions of a notch: whole notches make the steps.
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // A change of direction drops the leftover. A remainder of 60 followed by -30 becomes -30, not
    // 30.
    if ((WheelRemainder < 0) != (delta < 0))
        WheelRemainder = 0;
    WheelRemainder += delta;
    const TKelShiftState shift{event->modifiers(), event->buttons()};
    // With deltas of 60, 60 and 60, the second delta makes one step and leaves 0. The third leaves
    // 60 waiting.
    while (std::abs(WheelRemainder) >= WheelNotch) {
        const int notch = WheelRemainder > 0 ? WheelNotch : -WheelNotch;
        WheelRemainder -= notch;
        RouteMouseWheel(notch, shift, event->globalPosition().toPoint());
    }
}

void TKelGraphicsView::keyPressEvent(QKeyEvent* event) {
    TKelScrollViewControl::keyPressEvent(event);
    KeyChanged(*event, true);
}

void TKelGraphicsView::keyReleaseEvent(QKeyEvent* event) {
    TKelScrollViewControl::keyReleaseEvent(event);
    // A held key repeats its press, never its release, as tools expect.
    if (!event->isAutoRepeat())
        KeyChanged(*event, false);
}

void TKelGraphicsView::leaveEvent(QEvent* event) {
    TKelScrollViewControl::leaveEvent(event);
    MouseLeft();
}

bool TKelGraphicsView::RouteToControls(
    const std::function<bool(TKelGraphicsToolControl&)>& handler) {
    // The walk starts at the last object, the top-most, and skips objects that are not tool
    // controls.
    for (int i = Objects.Count() - 1; i >= 0; --i) {
        auto* control = dynamic_cast<TKelGraphicsToolControl*>(&Objects.Items(i));
        if (control != nullptr && handler(*control))
            return true;
    }
    return false;
}

void TKelGraphicsView::ForEachControl(const std::function<void(TKelGraphicsToolControl&)>& action) {
    // The handler returns false, so every control sees the action.
    RouteToControls([&](TKelGraphicsToolControl& control) {
        action(control);
        return false;
    });
}

void TKelGraphicsView::ButtonChanged(QMouseEvent& event, bool down) {
    // Accepted always, so that the moves and the release after a press come
    // here.
    event.accept();
    const TPoint point = ToDevicePoint(event.position());
    // LastMousePoint is updated here too, so UpdateCursor after a click uses the click's point.
    LastMousePoint = point;
    const Qt::MouseButton button = event.button();
    const TKelShiftState shift{event.modifiers(), event.buttons()};
    if (down) {
        // The script line is written before the controls react to the press.
        RecordButtonDown(button, point);
        RouteToControls([&](TKelGraphicsToolControl& control) {
            return control.MouseDown(button, shift, point);
        });
    } else {
        RecordButtonUp(button, point);
        RouteToControls([&](TKelGraphicsToolControl& control) {
            return control.MouseUp(button, shift, point);
        });
    }
}

void TKelGraphicsView::KeyChanged(QKeyEvent& event, bool down) {
    // Key events carry no buttons, so the buttons come from QGuiApplication.
    const TKelShiftState shift{event.modifiers(), QGuiApplication::mouseButtons()};
    const int key = event.key();
    // The event is accepted only when a control handled the key, so unhandled keys can go on to
    // other widgets.
    event.setAccepted(RouteToControls([&](TKelGraphicsToolControl& control) {
        return down ? control.KeyDown(key, shift) : control.KeyUp(key, shift);
    }));
    // The cursor may follow the keys held.
    UpdateCursor();
}

void TKelGraphicsView::PointerMoved(const TPoint& point, const TKelShiftState& shift) {
    LastMousePoint = point;
    RecordMove(point);
    // The first move after a leave counts as entering.
    if (!IsMouseInside)
        MouseEntered();
    ShowPointerStatus(point);
    RouteToControls(
        [&](TKelGraphicsToolControl& control) { return control.MouseMove(shift, point); });
    UpdateCursor();
}

void TKelGraphicsView::ShowPointerStatus(const TPoint& point) {
    if (Host == nullptr)
        return;
    const TPoint image = MapMode().DeviceToLogical(point);
    int red = 0;
    int green = 0;
    int blue = 0;
    // Bytes are read as B,G,R. A point outside the image reports 0,0,0.
    const TKelPixels* pixels = Document.Image.Pixels();
    if (pixels != nullptr && pixels->Left <= image.X && image.X < pixels->Left + pixels->Width &&
        pixels->Top <= image.Y && image.Y < pixels->Top + pixels->Height) {
        const uint8_t* pixel = pixels->PixelAddress(image.X, image.Y);
        blue = pixel[0];
        green = pixel[1];
        red = pixel[2];
    }
    Host->ShowPointerStatus(image, red, green, blue);
}

bool TKelGraphicsView::ScrollByWheel(int step, bool sideways) {
    // One step scrolls wheelScrollLines lines of LineStep each. With 3 lines and a LineStep of 16,
    // a step of -1 asks for -48.
    const int32_t amount = step * QApplication::wheelScrollLines() * LineStep;
    int32_t dx = sideways ? amount : 0;
    int32_t dy = sideways ? 0 : amount;
    ClampScrollDelta(dx, dy);
    // A delta clamped to nothing at a scroll edge reports the wheel step as unused.
    if (dx == 0 && dy == 0)
        return false;
    ScrollBy(dx, dy);
    return true;
}

void TKelGraphicsView::RecordPoint(IKelScriptRecorder& recorder, const char* prefix,
                                   const TPoint& imagePoint) {
    recorder.RecordLine(prefix + std::to_string(imagePoint.X) + ", " +
                        std::to_string(imagePoint.Y));
}

void TKelGraphicsView::RecordButtonDown(Qt::MouseButton button, const TPoint& point) {
    IKelScriptRecorder* recorder = Recorder();
    if (recorder == nullptr)
        return;
    LastImagePoint = MapMode().DeviceToLogical(point);
    // A press while a recorded button is already down starts with MouseMove, otherwise with
    // MouseCurvedMove.
    RecordPoint(*recorder, RecordingButtonDown ? "MouseMove Image, " : "MouseCurvedMove Image, ",
                LastImagePoint);
    if (recorder->ShowMessages())
        recorder->RecordLine("Message \"" + recorder->ClickMessage() + "\"");
    if (const char* prefix = ButtonLinePrefix(button, true)) {
        RecordPoint(*recorder, prefix, LastImagePoint);
        // Only left and right presses start recording moves.
        RecordingButtonDown = true;
    }
}

void TKelGraphicsView::RecordMove(const TPoint& point) {
    IKelScriptRecorder* recorder = Recorder();
    if (recorder == nullptr || !RecordingButtonDown)
        return;
    const TPoint image = MapMode().DeviceToLogical(point);
    // Several device points can map to one image point, and a repeat is not written.
    if (image != LastImagePoint)
        RecordPoint(*recorder, "MouseTo Image, ", image);
    LastImagePoint = image;
}

void TKelGraphicsView::RecordButtonUp(Qt::MouseButton button, const TPoint& point) {
    IKelScriptRecorder* recorder = Recorder();
    if (recorder == nullptr)
        return;
    LastImagePoint = MapMode().DeviceToLogical(point);
    if (const char* prefix = ButtonLinePrefix(button, false)) {
        RecordPoint(*recorder, prefix, LastImagePoint);
        RecordingButtonDown = false;
    }
    // A pause follows every release, including releases of buttons that write no line.
    recorder->RecordLine("Pause 0.5");
}

IKelScriptRecorder* TKelGraphicsView::Recorder() const {
    return Host != nullptr ? Host->GetRecorder() : nullptr;
}

TKelShiftState TKelGraphicsView::CurrentShiftState() const {
    // The state comes from QGuiApplication for calls not driven by an input event, such as a zoom
    // change.
    return TKelShiftState{QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons()};
}

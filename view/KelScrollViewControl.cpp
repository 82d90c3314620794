/*
 * Keeps the map mode's device origin in scroll range and mirrors it in two Qt scroll bars. A
 * change of content, size or position goes through GetScrollCorrection, which measures the visible
 * objects' device extent against the frame; the origin then moves by its Dx, Dy and the bars are
 * set from its excess. Bar actions run the other way: Qt's own slider move is replaced by a step
 * worked out here, and the content shifts by the negated change, because the scroll position is
 * the negated origin. The bars and the corner are child widgets laid out inside the control's own
 * rectangle.
 */
#include "view/KelScrollViewControl.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {

// Maps a Qt slider action to the scroll geometry's action kinds; every action not listed becomes
// Other.
TKelScrollAction ToScrollAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return TKelScrollAction::LineBack;
    case QAbstractSlider::SliderSingleStepAdd:
        return TKelScrollAction::LineForward;
    case QAbstractSlider::SliderPageStepSub:
        return TKelScrollAction::PageBack;
    case QAbstractSlider::SliderPageStepAdd:
        return TKelScrollAction::PageForward;
    case QAbstractSlider::SliderMove:
        return TKelScrollAction::Track;
    default:
        return TKelScrollAction::Other;
    }
}

// The range never ends below Min, so an empty or negative span gives a zero-length range instead
// of an inverted one.
void ApplyBar(QScrollBar& bar, const TKelScrollBarInfo& info, int32_t lineStep) {
    // A wheel over a bar scrolls by lines; arrows and pages take our steps.
    bar.setSingleStep(lineStep);
    bar.setPageStep(info.Page);
    bar.setRange(info.Min, std::max(info.Min, info.LastPosition()));
    bar.setValue(info.Position);
    // Visible() decides whether the bar shows; a hidden bar gives its strip back to ClientRect.
    bar.setVisible(info.Visible());
}

} // namespace

// Both bars start hidden and never take focus, so keys keep going to the view; each bar action
// reaches ScrollBarAction together with the bar that raised it.
TKelScrollViewControl::TKelScrollViewControl(QWidget* parent)
    : TKelViewControl(parent), HorzBar(new QScrollBar(Qt::Horizontal, this)),
      VertBar(new QScrollBar(Qt::Vertical, this)), Corner(new QWidget(this)) {
    for (QScrollBar* bar : {HorzBar, VertBar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { ScrollBarAction(*bar, action); });
    }
    Corner->setAutoFillBackground(true);
    Corner->hide();
    // Watching the bars and the corner lets eventFilter turn the pointer entering them into a
    // leave of the control.
    for (QWidget* child : {static_cast<QWidget*>(HorzBar), static_cast<QWidget*>(VertBar), Corner})
        child->installEventFilter(this);
}

TKelScrollViewControl::~TKelScrollViewControl() = default;

// Unites the device update rectangles of the visible objects not flagged vfNotInExtent; with none,
// the result stays the default-constructed rectangle.
TRect TKelScrollViewControl::GetContentRect() const {
    TRect content;
    for (int i = 0; i < Objects.Count(); ++i) {
        const TKelViewObject& object = Objects.Items(i);
        if (object.Visible() && (object.Flags & vfNotInExtent) == 0)
            content = UnionRect(content, object.GetUpdateRect(MapMode()));
    }
    return content;
}

// Content, origin and frame are all in device pixels, so the correction is worked out in one unit.
TKelScrollCorrection TKelScrollViewControl::GetScrollCorrection() const {
    const TRect content = GetContentRect();
    const TKelMapMode& mapMode = MapMode();
    return ::GetScrollCorrection(content.Width(), content.Height(),
                                 TPoint{mapMode.DeviceOriginX, mapMode.DeviceOriginY},
                                 GetScrollFrame());
}

// A frame with no area, as for a window of zero size, leaves the bars as they were.
void TKelScrollViewControl::SetScrollBars(int32_t excessX, int32_t excessY) {
    const TKelScrollFrame frame = GetScrollFrame();
    if (frame.Width <= 0 || frame.Height <= 0)
        return;
    // Each bar takes its position from the device origin on its own axis.
    ApplyBar(*HorzBar, ScrollBarInfo(excessX, frame.Width, MapMode().DeviceOriginX), LineStep);
    ApplyBar(*VertBar, ScrollBarInfo(excessY, frame.Height, MapMode().DeviceOriginY), LineStep);
    // Layout comes after the bars' visibility is settled, because ClientRect depends on which bars
    // are shown.
    LayoutScrollBars();
}

// The origin is corrected before the bars are set, so their positions reflect the corrected
// origin; the whole control is then invalidated because a moved origin changes every pixel.
void TKelScrollViewControl::UpdateScrollState() {
    const TKelScrollCorrection correction = GetScrollCorrection();
    if (correction.Dx != 0 || correction.Dy != 0)
        MoveOrigin(correction.Dx, correction.Dy);
    SetScrollBars(correction.ExcessX, correction.ExcessY);
    update();
}

void TKelScrollViewControl::UpdateNow() {
    UpdateScrollState();
    repaint();
}

// Only the map mode changes; callers repaint or scroll the window themselves.
void TKelScrollViewControl::MoveOrigin(int32_t dx, int32_t dy) {
    MapMode().DeviceOriginX += dx;
    MapMode().DeviceOriginY += dy;
}

void TKelScrollViewControl::ScrollContent(int32_t dx, int32_t dy) {
    MoveOrigin(dx, dy);
    const QRect client = ClientRect();
    // The window can shift only whole window pixels; a shift that is not one
    // (on a screen with a fractional or odd ratio) repaints the client area.
    const double scale = DeviceScale();
    const double windowDx = dx / scale;
    const double windowDy = dy / scale;
    // Example: at a ratio of 1.5 a shift of 3 device pixels is 2 window pixels and is scrolled,
    // while a shift of 2 device pixels is 1.33 and repaints the client area.
    if (windowDx == std::trunc(windowDx) && windowDy == std::trunc(windowDy))
        scroll(static_cast<int>(windowDx), static_cast<int>(windowDy), client);
    else
        update(client);
}

// The correction is read before the shift, so the bars are set from the excess of the unchanged
// content; its Dx, Dy are not applied, which is why dx, dy must already be clamped.
void TKelScrollViewControl::ScrollBy(int32_t dx, int32_t dy) {
    const TKelScrollCorrection correction = GetScrollCorrection();
    ScrollContent(dx, dy);
    SetScrollBars(correction.ExcessX, correction.ExcessY);
}

// Clamps against the current device origin and the content's excess on each axis.
void TKelScrollViewControl::ClampScrollDelta(int32_t& dx, int32_t& dy) const {
    const TKelScrollCorrection correction = GetScrollCorrection();
    ::ClampScrollDelta(dx, dy, TPoint{MapMode().DeviceOriginX, MapMode().DeviceOriginY},
                       correction.ExcessX, correction.ExcessY);
}

// Example: with a client 800 device pixels wide and the point at device x 1000, the origin moves
// by 400 - 1000 = -600; UpdateScrollState then pulls it back into range near the content's edges.
void TKelScrollViewControl::CenterOn(const TPoint& logicalPoint) {
    const TPoint device = MapMode().LogicalToDevice(logicalPoint);
    MoveOrigin(ClientDeviceWidth() / 2 - device.X, ClientDeviceHeight() / 2 - device.Y);
    UpdateScrollState();
}

// The frame carries the full widget size and one bar thickness for both axes; which bars take
// space is left to the scroll geometry.
TKelScrollFrame TKelScrollViewControl::GetScrollFrame() const {
    const int32_t thickness = ToDeviceLength(BarThickness());
    return TKelScrollFrame{ToDeviceLength(width()), ToDeviceLength(height()), thickness, thickness};
}

// Window pixels; a bar takes its thickness off the client only while it is shown.
QRect TKelScrollViewControl::ClientRect() const {
    const int thickness = BarThickness();
    return QRect(0, 0, width() - (VertBar->isHidden() ? 0 : thickness),
                 height() - (HorzBar->isHidden() ? 0 : thickness));
}

int32_t TKelScrollViewControl::ClientDeviceWidth() const {
    return ToDeviceLength(ClientRect().width());
}

int32_t TKelScrollViewControl::ClientDeviceHeight() const {
    return ToDeviceLength(ClientRect().height());
}

// Unlike UpdateScrollState, the correction is applied with ScrollContent, so only the uncovered
// strip repaints and no full update is asked for.
void TKelScrollViewControl::resizeEvent(QResizeEvent* event) {
    TKelViewControl::resizeEvent(event);
    const TKelScrollCorrection correction = GetScrollCorrection();
    if (correction.Dx != 0 || correction.Dy != 0)
        ScrollContent(correction.Dx, correction.Dy);
    SetScrollBars(correction.ExcessX, correction.ExcessY);
}

// Entering a bar or the corner sends this control a Leave, so the pointer there counts as outside
// the client; the event still goes on to the base filter.
bool TKelScrollViewControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter && watched != this) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(this, &leave);
    }
    return TKelViewControl::eventFilter(watched, event);
}

// The style's extent for the vertical bar serves as the thickness of both bars.
int TKelScrollViewControl::BarThickness() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, VertBar);
}

// The bars sit along the right and bottom edges of the client area; the corner shows only when
// both bars do.
void TKelScrollViewControl::LayoutScrollBars() {
    const int thickness = BarThickness();
    const QRect client = ClientRect();
    VertBar->setGeometry(client.width(), 0, thickness, client.height());
    HorzBar->setGeometry(0, client.height(), client.width(), thickness);
    Corner->setGeometry(client.width(), client.height(), thickness, thickness);
    Corner->setVisible(!HorzBar->isHidden() && !VertBar->isHidden());
}

void TKelScrollViewControl::ScrollBarAction(QScrollBar& bar, int action) {
    // Qt has moved the slider its own way; the step is ours.
    const TKelScrollBarInfo info{bar.minimum(), bar.maximum() + bar.pageStep() - 1, bar.pageStep(),
                                 bar.value()};
    const int32_t change =
        ScrollBarChange(ToScrollAction(action), info, bar.sliderPosition(), LineStep);
    // The slider is set back to the old position plus our change, overriding Qt's move; with no
    // change nothing scrolls.
    bar.setSliderPosition(info.Position + change);
    if (change == 0)
        return;
    // The scroll position is the negated origin, so moving a bar forward by change shifts the
    // content by -change.
    if (bar.orientation() == Qt::Horizontal)
        ScrollContent(-change, 0);
    else
        ScrollContent(0, -change);
}

/*
 * Paints a view off screen. BeginPaint makes a B,G,R image over the update region's bounding box
 * and points a translated painter and the pixel wrapper at it; view objects then paint and narrow
 * the clip, and EndPaint copies the image into the window and drops all of it. The clip stack
 * keeps clips saved for objects whose overlays are painted after the background, and PopClip hands
 * them back, the latest first.
 */
#include "view/KelViewCanvas.h"

#include <QPainter>

namespace {

QRect ToQRect(const TRect& rect) {
    return QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
}

} // namespace

TKelViewCanvas::TKelViewCanvas() = default;

TKelViewCanvas::~TKelViewCanvas() = default;

bool TKelViewCanvas::BeginPaint(const QRegion& updateRegion, double devicePixelRatio) {
    if (updateRegion.isEmpty())
        return false;
    const QRect box = updateRegion.boundingRect();
    Surface = QImage(box.size(), QImage::Format_BGR888);
    if (Surface.isNull())
        return false;
    UpdateRegion = updateRegion;
    UpdateRect = Rect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    DevicePixelRatio = devicePixelRatio;
    // Pixels address the surface in the device coordinates of UpdateRect, matching the translation
    // the painter gets below.
    Pixels.Wrap(UpdateRect, Surface.bits(), PF_BGR24, static_cast<int32_t>(Surface.bytesPerLine()));
    Painter = std::make_unique<QPainter>(&Surface);
    Painter->translate(-box.left(), -box.top());
    CurrentClip = updateRegion;
    ApplyClip();
    return true;
}

void TKelViewCanvas::EndPaint(QPainter& window) {
    // The painter is ended before the image is drawn into the window and released.
    Painter.reset();
    Surface.setDevicePixelRatio(DevicePixelRatio);
    // Dividing by the ratio turns the device position into window pixels; for example device left
    // 300 at ratio 1.5 draws at window x 200.
    window.drawImage(QPointF(UpdateRect.Left / DevicePixelRatio, UpdateRect.Top / DevicePixelRatio),
                     Surface);
    Surface = QImage();
    Pixels.Detach();
    UpdateRegion = QRegion();
    CurrentClip = QRegion();
    ClipDepth = 0;
}

// Entries beyond ClipDepth remain from earlier paints and are overwritten instead of reallocated.
void TKelViewCanvas::PushClip(TKelViewObject& view) {
    if (ClipDepth == ClipStack.size())
        ClipStack.emplace_back();
    ClipStack[ClipDepth] = TKelViewState{&view, CurrentClip};
    ++ClipDepth;
}

bool TKelViewCanvas::PopClip(TKelViewObject*& view) {
    if (ClipDepth == 0)
        return false;
    TKelViewState& state = ClipStack[--ClipDepth];
    CurrentClip = state.SavedClip;
    // Dropping the saved region frees it while the entry stays for reuse.
    state.SavedClip = QRegion();
    view = state.View;
    ApplyClip();
    return true;
}

bool TKelViewCanvas::ClipMeets(const TRect& rect) const {
    return !rect.IsEmpty() && CurrentClip.intersects(ToQRect(rect));
}

void TKelViewCanvas::ExcludeClipRect(const TRect& rect) {
    if (rect.IsEmpty())
        return;
    CurrentClip -= ToQRect(rect);
    ApplyClip();
}

TRect TKelViewCanvas::GetClipBox() const {
    const QRect box = CurrentClip.boundingRect();
    return Rect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
}

void TKelViewCanvas::FillBackground() {
    for (const QRect& rect : CurrentClip)
        Painter->fillRect(rect, QColor(BackgroundColor));
}

void TKelViewCanvas::ApplyClip() {
    if (Painter)
        Painter->setClipRegion(CurrentClip);
}

#include "tools/KelRotationToolControl.h"

#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tools/KelRotationTool.h"
#include "tools/KelRotationToolFrame.h"
#include "tools/engine/KelRotationEngine.h"
#include "tools/logic/KelRotationToolCore.h"
#include "view/KelGraphicsView.h"
#include "view/KelViewCanvas.h"

#include <QPainter>
#include <QPen>
#include <QPushButton>

#include <algorithm>

namespace {

// A white line over a dark one 3 device pixels wide shows on any picture.
constexpr int OutlineWidth = 3;

TRect ImageBounds(const TKelLTBitmap& image, const TKelMapMode& mapMode) {
    return mapMode.LogicalRectToDevice(Rect(0, 0, image.Width(), image.Height()));
}

} // namespace

TKelRotationToolControl::TKelRotationToolControl(TKelRotationTool& tool, TKelGraphicsView& view)
    : TKelGraphicsToolControl(tool, view), RotationTool(tool) {
    // The base constructors could only set their own flags.
    InitFlags();
}

void TKelRotationToolControl::Setup() {
    Dragging = false;
    SetVisible(true);
}

TRect TKelRotationToolControl::GetOpaqueRect(const TKelMapMode& mapMode) const {
    return ImageBounds(View.Document.OriginalImage, mapMode);
}

TRect TKelRotationToolControl::GetOverlayRect(const TKelMapMode& mapMode) const {
    return ImageBounds(View.Document.Image, mapMode);
}

void TKelRotationToolControl::PaintOverlay(TKelViewCanvas& canvas) {
    if (!Dragging)
        return;
    QPainter& painter = canvas.Canvas();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QLine line(StartX, StartY, EndX, EndY);
    painter.setPen(QPen(QColor(0, 0, 0, 160), OutlineWidth, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(line);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(line);
    painter.restore();
}

bool TKelRotationToolControl::OnImage(const TPoint& point) const {
    const TPoint imagePoint = View.MapMode().DeviceToLogical(point);
    const TKelLTBitmap& image = View.Document.Image;
    return TKelRotationEngine::PointInImage(imagePoint.X, imagePoint.Y, image.Width() - 1,
                                            image.Height() - 1);
}

void TKelRotationToolControl::InvalidateLine() {
    const int32_t margin = OutlineWidth;
    View.InvalidateDeviceRect(Rect(std::min(StartX, EndX) - margin, std::min(StartY, EndY) - margin,
                                   std::max(StartX, EndX) + margin + 1,
                                   std::max(StartY, EndY) + margin + 1));
}

bool TKelRotationToolControl::MouseDown(Qt::MouseButton button, const TKelShiftState&,
                                        const TPoint& point) {
    if (!Active || button != Qt::LeftButton || !OnImage(point) || RotationTool.Rotation().Busy ||
        GraphicsEditor == nullptr || GraphicsEditor->ActiveTool != &RotationTool)
        return false;
    StartX = EndX = point.X;
    StartY = EndY = point.Y;
    Dragging = true;
    return true;
}

bool TKelRotationToolControl::MouseMove(const TKelShiftState&, const TPoint& point) {
    if (!Active || !Dragging || !OnImage(point))
        return false;
    InvalidateLine();
    EndX = point.X;
    EndY = point.Y;
    InvalidateLine();
    return true;
}

bool TKelRotationToolControl::MouseUp(Qt::MouseButton button, const TKelShiftState&,
                                      const TPoint&) {
    const bool handled = Active && button == Qt::LeftButton && Dragging;
    if (Dragging) {
        Dragging = false;
        InvalidateLine();
    }
    if (!handled)
        return false;
    // Where the button came up does not count: the line ends where the
    // pointer last was over the image.
    RotationTool.Rotation().StraightenLine(View.Document, TPoint{StartX, StartY},
                                           TPoint{EndX, EndY});
    return true;
}

bool TKelRotationToolControl::KeyDown(int key, const TKelShiftState& shift) {
    constexpr Qt::KeyboardModifiers commandKeys =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    TKelRotationToolFrame* frame = RotationTool.Frame;
    if (!Active || key != Qt::Key_A || (shift.Keys & commandKeys) != Qt::NoModifier ||
        frame == nullptr || !frame->AutoButton->isEnabled())
        return false;
    frame->AutoButtonClick();
    return true;
}

#include "tools/KelRotationToolControl.h"

#include "editor/document/KelGraphicsDocument.h"
#include "editor/KelGraphicsEditor.h"
#include "tools/engine/KelRotationEngine.h"
#include "tools/KelRotationTool.h"
#include "tools/KelRotationToolFrame.h"
#include "tools/logic/KelRotationToolCore.h"
#include "view/KelGraphicsView.h"
#include "view/KelViewCanvas.h"

#include <QPainter>
#include <QPushButton>
#include <QPen>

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

bool TKelRotationToolControl::MouseUp(Qt::MouseButton button, const TKelShiftState&, const TPoint&) {
    const bool handled = Active && button == Qt::LeftButton && Dragging;
    if (Dragging) {
        Dragging = false;
        InvalidateLine();
    }
    if (!handled)
        return false;
    // Where the button came up does not count: the line ends where the
    // pointer last was over the image.
    RotationTool.Rotation().StraightenLine(View.Document, TPoint{StartX, StartY}, TPoint{EndX, EndY});
    return true;
}

bool TKelRotationToolControl::KeyDown(int key, const TKelShiftState& shift) {
    TKelRotationToolFrame* frame = RotationTool.Frame;
    // The frame's buttons are enabled only while the tool is the active one
    // and has a picture.
    if (!Active || frame == nullptr || !frame->ApplyButton->isEnabled())
        return false;
    constexpr Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::MetaModifier;
    if ((shift.Keys & commandKeys) != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_A:
        if (shift.Keys.testFlag(Qt::AltModifier))
            return false;
        frame->AutoButtonClick();
        return true;
    // Alt is let through: some layouts type brackets with AltGr. Shift with
    // a bracket comes as a brace on many layouts, as itself on others.
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
    case Qt::Key_BraceLeft:
    case Qt::Key_BraceRight: {
        const bool coarse = shift.Keys.testFlag(Qt::ShiftModifier) || key == Qt::Key_BraceLeft ||
                            key == Qt::Key_BraceRight;
        const bool clockwise = key == Qt::Key_BracketRight || key == Qt::Key_BraceRight;
        frame->NudgeAngle((coarse ? 1.0L : 0.1L) * (clockwise ? 1 : -1));
        return true;
    }
    default:
        return false;
    }
}

#include "tools/KelRotationToolControl.h"

#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tools/KelRotationTool.h"
#include "tools/KelRotationToolFrame.h"
#include "tools/engine/KelRotationEngine.h"
#include "tools/engine/KelRotationPreview.h"
#include "tools/logic/KelRotationToolCore.h"
#include "view/KelGraphicsView.h"
#include "view/KelViewCanvas.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A white line over a dark one 3 device pixels wide shows on any picture.
constexpr int OutlineWidth = 3;
// The grid's finer lines are about this far apart, device pixels.
constexpr int GridSpacing = 50;
// How strongly the dark outline and the white line show: the drawn line and
// the thirds fully, the grid's finer lines faintly enough to leave the
// thirds standing out.
constexpr int ThirdOutlineAlpha = 160;
constexpr int FineOutlineAlpha = 70;
constexpr int FineLineAlpha = 120;

// Positions from start to end (exclusive) of the lines that cut a length in
// thirds, each third cut again into parts about GridSpacing long; the
// thirds' lines are flagged.
std::vector<std::pair<int, bool>> GridLines(int start, int end) {
    std::vector<std::pair<int, bool>> lines;
    const int length = end - start;
    const int parts = std::max(1, static_cast<int>(std::lround(length / 3.0 / GridSpacing)));
    for (int i = 1; i < 3 * parts; ++i)
        lines.emplace_back(start +
                               static_cast<int>(static_cast<long long>(length) * i / (3 * parts)),
                           i % parts == 0);
    return lines;
}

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
    // A preview may cover the whole view.
    if (Previewing)
        return Rect(0, 0, View.ClientDeviceWidth(), View.ClientDeviceHeight());
    return ImageBounds(View.Document.Image, mapMode);
}

void TKelRotationToolControl::SetPreviewing(bool previewing) {
    Previewing = previewing;
}

void TKelRotationToolControl::PaintGrid(QPainter& painter, const TRect& shown) const {
    if (shown.Right - shown.Left < 3 || shown.Bottom - shown.Top < 3)
        return;
    const auto columns = GridLines(shown.Left, shown.Right);
    const auto rows = GridLines(shown.Top, shown.Bottom);
    const auto draw = [&](bool thirds, const QPen& pen) {
        painter.setPen(pen);
        for (const auto& [x, third] : columns)
            if (third == thirds)
                painter.drawLine(x, shown.Top, x, shown.Bottom - 1);
        for (const auto& [y, third] : rows)
            if (third == thirds)
                painter.drawLine(shown.Left, y, shown.Right - 1, y);
    };
    // Outlines first, so that no outline covers a white line.
    draw(false, QPen(QColor(0, 0, 0, FineOutlineAlpha), OutlineWidth, Qt::SolidLine, Qt::FlatCap));
    draw(true, QPen(QColor(0, 0, 0, ThirdOutlineAlpha), OutlineWidth, Qt::SolidLine, Qt::FlatCap));
    draw(false, QPen(QColor(255, 255, 255, FineLineAlpha), 1));
    draw(true, QPen(Qt::white, 1));
}

void TKelRotationToolControl::PaintOverlay(TKelViewCanvas& canvas) {
    TPoint offset;
    const TKelPreviewPicture* preview = RotationTool.ShownPreview(View, offset);
    const bool grid = RotationTool.GridShown();
    if (!Dragging && !grid && preview == nullptr)
        return;
    QPainter& painter = canvas.Canvas();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Over what the view shows of the picture: the crop when there is one.
    TRect shown = View.MapMode().LogicalRectToDevice(View.Document.GetCropRect());
    if (preview != nullptr) {
        const TKelPixels& pixels = preview->Pixels;
        painter.drawImage(
            QPoint(pixels.Left + offset.X, pixels.Top + offset.Y),
            QImage(pixels.Bits, pixels.Width, pixels.Height, pixels.Stride, QImage::Format_BGR888));
        const TRect& frame = preview->Crop.IsEmpty() ? preview->Picture : preview->Crop;
        shown = Rect(frame.Left + offset.X, frame.Top + offset.Y, frame.Right + offset.X,
                     frame.Bottom + offset.Y);
        if (!preview->Crop.IsEmpty()) {
            const QRect outline(shown.Left, shown.Top, shown.Width() - 1, shown.Height() - 1);
            painter.setPen(QPen(QColor(0, 0, 0, ThirdOutlineAlpha), OutlineWidth, Qt::SolidLine,
                                Qt::SquareCap, Qt::MiterJoin));
            painter.drawRect(outline);
            painter.setPen(QPen(Qt::white, 1));
            painter.drawRect(outline);
        }
    }
    if (grid)
        PaintGrid(painter, shown);
    if (Dragging) {
        const QLine line(StartX, StartY, EndX, EndY);
        painter.setPen(
            QPen(QColor(0, 0, 0, ThirdOutlineAlpha), OutlineWidth, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(line);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(line);
    }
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
    TKelRotationToolFrame* frame = RotationTool.Frame;
    // The frame's buttons are enabled only while the tool is the active one
    // and has a picture.
    if (!Active || frame == nullptr || !frame->ApplyButton->isEnabled())
        return false;
    constexpr Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::MetaModifier;
    if ((shift.Keys & commandKeys) != Qt::NoModifier)
        return false;
    switch (key) {
    case Qt::Key_Escape:
        return RotationTool.DropPendingAngle();
    case Qt::Key_A:
        if (shift.Keys.testFlag(Qt::AltModifier))
            return false;
        frame->AutoButtonClick();
        return true;
    case Qt::Key_G:
        if (shift.Keys.testFlag(Qt::AltModifier))
            return false;
        frame->GridCheckBox->toggle();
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

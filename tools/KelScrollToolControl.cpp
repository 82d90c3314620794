/*
 * Drags the picture with the hand tool in one view. MouseDown records the grab point, and
 * MouseMove scrolls by the pointer's travel as far as the view allows, moving the grab point by
 * what actually scrolled. MouseUp ends the drag, and Dragging also picks the cursor. Space makes
 * the owning tool active and remembers the previous one for KeyUp to restore.
 */
#include "tools/KelScrollToolControl.h"

#include "editor/KelGraphicsEditor.h"
#include "tools/KelScrollTool.h"
#include "view/KelGraphicsView.h"

TKelScrollToolControl::TKelScrollToolControl(TKelScrollTool& tool, TKelGraphicsView& view)
    : TKelGraphicsToolControl(tool, view), Owner(tool) {}

void TKelScrollToolControl::Deactivate() {
    // MouseUp needs Dragging, so a release after deactivation is ignored.
    Dragging = false;
    TKelGraphicsToolControl::Deactivate();
}

bool TKelScrollToolControl::GetCursor(const TKelShiftState&, const TPoint&, int& cursor) {
    if (!Active)
        return false;
    cursor = Dragging ? HandDragCursor : HandCursor;
    return true;
}

bool TKelScrollToolControl::MouseDown(Qt::MouseButton button, const TKelShiftState&,
                                      const TPoint& point) {
    if (!Active || button != Qt::LeftButton)
        return false;
    Dragging = true;
    LastX = point.X;
    LastY = point.Y;
    UpdateCursor();
    return true;
}

bool TKelScrollToolControl::MouseMove(const TKelShiftState&, const TPoint& point) {
    if (!Active || !Dragging)
        return false;
    // Example: with LastX 100 and the pointer at 130, dx is 30; if the view clamps it to 10, LastX
    // becomes 110.
    int32_t dx = point.X - LastX;
    int32_t dy = point.Y - LastY;
    View.ClampScrollDelta(dx, dy);
    View.ScrollBy(dx, dy);
    // By what the picture moved: past an edge the grab point stays where the
    // picture stopped.
    LastX += dx;
    LastY += dy;
    return true;
}

bool TKelScrollToolControl::MouseUp(Qt::MouseButton button, const TKelShiftState&, const TPoint&) {
    if (!Active || button != Qt::LeftButton || !Dragging)
        return false;
    Dragging = false;
    UpdateCursor();
    return true;
}

bool TKelScrollToolControl::KeyDown(int key, const TKelShiftState&) {
    if (key == Qt::Key_Plus || key == Qt::Key_Equal)
        GraphicsEditor->ZoomInClick();
    else if (key == Qt::Key_Minus || key == Qt::Key_Underscore)
        GraphicsEditor->ZoomOutClick();
    // Zoom keys act whether or not the tool is active and still return false. A held space
    // repeating while active returns false and leaves PreviousTool as it was.
    if (Active || key != Qt::Key_Space)
        return false;
    PreviousTool = GraphicsEditor->ActiveTool;
    GraphicsEditor->SetActiveTool(&Owner);
    return true;
}

bool TKelScrollToolControl::KeyUp(int key, const TKelShiftState&) {
    if (!Active || key != Qt::Key_Space)
        return false;
    GraphicsEditor->SetActiveTool(PreviousTool);
    return true;
}

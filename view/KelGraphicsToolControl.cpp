/*
 * Ties a tool control to its tool and view. The constructor adds the control to the tool's list
 * and the destructor removes it. Insert hands ownership to the view's object list and only then
 * runs Setup. Visibility and activation changes repaint the control's area.
 */
#include "view/KelGraphicsToolControl.h"

#include "view/KelGraphicsView.h"
#include "view/KelToolControlList.h"

TKelGraphicsToolControl::TKelGraphicsToolControl(IKelToolControlList& tool, TKelGraphicsView& view)
    : View(view), Tool(tool) {
    InitFlags();
    Tool.AddControl(*this);
}

TKelGraphicsToolControl::~TKelGraphicsToolControl() {
    Tool.RemoveControl(*this);
}

void TKelGraphicsToolControl::Insert(std::unique_ptr<TKelGraphicsToolControl> control) {
    // Add returns the object now owned by the list, so control is empty after this line.
    TKelGraphicsToolControl& inserted = control->View.Objects.Add(std::move(control));
    inserted.Setup();
}

void TKelGraphicsToolControl::SetVisible(bool value) {
    // An unchanged value repaints nothing.
    if (value == Visible())
        return;
    TKelViewObject::SetVisible(value);
    InvalidateSelf();
}

void TKelGraphicsToolControl::Activate() {
    Active = true;
    // A pointer already inside the view produced no enter event for this control, so it gets
    // MouseEnter now.
    if (View.IsMouseInside)
        MouseEnter();
    InvalidateSelf();
    // The cursor is chosen again because an active control may want a different one.
    UpdateCursor();
}

void TKelGraphicsToolControl::Deactivate() {
    Active = false;
    InvalidateSelf();
}

void TKelGraphicsToolControl::InvalidateSelf() {
    View.InvalidateDeviceRect(GetUpdateRect(View.MapMode()));
}

void TKelGraphicsToolControl::UpdateCursor() {
    View.UpdateCursor();
}

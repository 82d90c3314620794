/*
 * A frame starts with its controls counted as disabled and is counted as enabled once Initialize
 * runs. From then on, SetControlsEnabled walks the whole child tree, but only when the state
 * changes.
 */
#include "app/framework/KelFrame.h"

namespace {

// Depth first: each child, then its own children.
void SetChildrenEnabled(const QWidget& parent, bool value) {
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->setEnabled(value);
        SetChildrenEnabled(*child, value);
    }
}

} // namespace

TKelFrame::TKelFrame(QWidget* parent) : QWidget(parent) {
    resize(320, 240);
    setFocusPolicy(Qt::TabFocus);
}

void TKelFrame::Initialize() {
    // Only the flag changes here; the child widgets keep their own enabled state.
    ControlsEnabled = true;
    TKelVisualComponent::Initialize();
}

void TKelFrame::SetControlsEnabled(bool value) {
    if (value == ControlsEnabled)
        return;
    SetChildrenEnabled(*this, value);
    ControlsEnabled = value;
}

/*
 * Registers the hand tool's per-view control factory and the closed-hand cursor shown while the
 * picture is dragged.
 */
#include "tools/KelScrollTool.h"

#include "tools/KelScrollToolControl.h"
#include "view/KelScreenCursors.h"

TKelScrollTool::TKelScrollTool() {
    ControlClass = [this](TKelGraphicsView& view) {
        TKelGraphicsToolControl::Create<TKelScrollToolControl>(*this, view);
    };
    ScreenCursors().Register(HandDragCursor, QCursor(Qt::ClosedHandCursor));
}

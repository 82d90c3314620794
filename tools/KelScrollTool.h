// The hand tool: while it is active, dragging with the primary button moves
// the picture in the view. Holding space over the view makes it active for
// as long as the key is held; its control also zooms with + and -.
#pragma once

#include "tools/KelGraphicsTool.h"
#include "tools/logic/KelGraphicsToolCore.h"

// The screen cursor number of the closed hand, while the picture is dragged
// (the open hand is HandCursor).
constexpr int HandDragCursor = 101;

class TKelScrollTool : public TKelGraphicsTool {
public:
    TKelScrollTool();

    TKelGraphicsToolCore& Core() override { return FCore; }

private:
    // Nothing to edit: the tool only moves the view.
    TKelGraphicsToolCore FCore{nullptr};
};

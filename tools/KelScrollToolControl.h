// The hand tool's control in a view: space held makes the tool active, a
// drag with the primary button moves the picture as far as the view can
// scroll, + and - zoom.
#pragma once

#include "view/KelGraphicsToolControl.h"

#include <cstdint>

class IKelEditorTool;
class TKelScrollTool;

class TKelScrollToolControl : public TKelGraphicsToolControl {
public:
    TKelScrollToolControl(TKelScrollTool& tool, TKelGraphicsView& view);

    // A drag in progress ends.
    void Deactivate() override;
    // The open hand while active, the closed hand while dragging.
    bool GetCursor(const TKelShiftState& shift, const TPoint& point, int& cursor) override;
    bool MouseDown(Qt::MouseButton button, const TKelShiftState& shift,
                   const TPoint& point) override;
    bool MouseMove(const TKelShiftState& shift, const TPoint& point) override;
    bool MouseUp(Qt::MouseButton button, const TKelShiftState& shift, const TPoint& point) override;
    // Space activates the tool; + and - zoom but are left to the controls
    // below as well.
    bool KeyDown(int key, const TKelShiftState& shift) override;
    // Releasing space brings the tool before back.
    bool KeyUp(int key, const TKelShiftState& shift) override;

    bool Dragging = false;
    // Where the grab point is, view client device pixels.
    int32_t LastX = 0;
    int32_t LastY = 0;
    // The tool that was active before space was pressed.
    IKelEditorTool* PreviousTool = nullptr;

private:
    TKelScrollTool& Owner;
};

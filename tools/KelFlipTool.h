// The flip tool: mirrors the current picture left-right or top-bottom, both
// pictures of the document and the crop, and negates the rotation tool's
// angle so later renderings from the mirrored original agree.
#pragma once

#include "tools/KelPanelTool.h"
#include "tools/logic/KelFlipToolCore.h"

#include <cstdint>
#include <memory>

class TKelFlipFrame;

class TKelFlipTool : public TKelPanelTool {
public:
    TKelFlipTool();
    ~TKelFlipTool() override;

    TKelGraphicsToolCore& Core() override;

    // Looks for the rotation tool again, now that every tool is there.
    void AfterStartup() override;
    // The frame's previews follow the current picture.
    void Activate() override;
    // The previews go.
    void NoDocument() override;
    // The words and elements of the frame, for demonstrations.
    void RegisterDemoCommands() override;

    // Mirrors the current picture by kind (FlipKindHorizontal or
    // FlipKindVertical) as one undoable step.
    void Flip(uint8_t kind);
    // The rotation tool among the application's components is the one whose
    // angle a flip negates; none when the program has no rotation tool.
    void FindRotationTool();

    // In the tool panel, which owns it; nullptr without a tool panel.
    TKelFlipFrame* Frame = nullptr;

protected:
    TKelImageToolFrame* ToolFrame() const override;

private:
    class THooks;

    std::unique_ptr<THooks> Hooks;
    std::unique_ptr<TKelFlipToolCore> FCore;
};

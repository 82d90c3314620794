// The resize tool: the user enters a new pixel size (optionally locked to the
// picture's proportions) or picks a factor, and Apply resamples the picture
// and the original with the Lanczos filter as one undoable step.
#pragma once

#include "tools/KelPanelTool.h"
#include "tools/KelWindowToolHooks.h"
#include "tools/logic/KelResizeToolCore.h"

#include <memory>

class TKelResize2Frame;

class TKelResize2Tool : public TKelPanelTool {
public:
    TKelResize2Tool();
    ~TKelResize2Tool() override;

    TKelGraphicsToolCore& Core() override;

    // And Apply only while the entered size differs from the picture's or a
    // field holds no size.
    void UpdateControls() override;
    // The fields start from the current picture's size.
    void Activate() override;
    // The size fields are emptied.
    void NoDocument() override;
    // The fields follow the opened picture.
    void DocumentOpened(TKelGraphicsDocument& document);
    // The words and elements of the frame, for demonstrations.
    void RegisterDemoCommands() override;

    // The entered size; values below 1 become 1. With the lock, the other
    // side follows in the picture's proportions.
    void SetWidth(int value);
    void SetHeight(int value);
    // Switched on, the entered size shrinks to fit the picture's proportions.
    void SetConstrainProportions(bool value);
    // The options link's text follows; while recording, the move to the link
    // and the word that sets it.
    void SetShowOptions(bool value);
    // Resizes the current picture to the entered size; the fields then show
    // the new size. A refused size is said and stays in the fields.
    void Perform();
    // Says why a resize was refused; false when there is nothing to say.
    bool ReportRefusal(TKelResizeRefusal refusal);
    void ResetToImageSize();
    // The current picture's size; 1 without a document.
    int CurrentWidth() const;
    int CurrentHeight() const;

    // In the tool panel, which owns it; nullptr without a tool panel.
    TKelResize2Frame* Frame = nullptr;
    int NewWidth = 1;
    int NewHeight = 1;
    bool ConstrainProportions = false;
    bool ShowOptions = false;
    // While the fields follow the picture (a photo opened, the tool
    // chosen): nothing the user did, so nothing is recorded.
    bool FollowingPicture = false;

protected:
    TKelImageToolFrame* ToolFrame() const override;

private:
    class TCore;

    // The fields and the check box show the entered values.
    void ShowValues();
    // One field shows its value. Its change handler then finds the value
    // taken and, while a demonstration is recorded, writes it.
    void ShowWidth();
    void ShowHeight();

    TKelWindowToolHooks<TKelToolHooks> Hooks;
    std::unique_ptr<TCore> FCore;
};

// An image tool that the user picks with a button on the tool panel's
// toolbar and whose options sit in a frame of the tool panel.
#pragma once

#include "tools/KelGraphicsTool.h"

#include <QString>

class QAction;
class TKelImageToolFrame;

class TKelPanelTool : public TKelGraphicsTool {
public:
    // The base, then the tool's frame shows in the panel.
    void Activate() override;
    // Button checked while the tool is the active one, enabled while there
    // is a document that no other tool is editing; the frame's controls are
    // enabled while the button is enabled and checked.
    void UpdateControls() override;
    // The button's text and hint.
    void Localize() override;
    // The tool's word names its button.
    void LocateDemoTarget(TKelDemoPlayback& playback, const TKelDemoScriptParams& params,
                          TKelDemoPoint& point, bool& found) override;

    // The tool's button; it selects the tool.
    QAction* Button = nullptr;

protected:
    // The button on the tool panel's toolbar, or on the editor's standard
    // toolbar when there is no tool panel. text: its string number; glyph
    // names the glyph.
    void CreateButton(int text, const QString& glyph);
    // The tool's frame; nullptr when there is no tool panel.
    virtual TKelImageToolFrame* ToolFrame() const = 0;
    // The tool is the editor's active tool.
    bool IsActive() const;

private:
    // String number of the button's text and hint.
    int ButtonText = 0;
};

// The original image tool: while its button on the standard toolbar is held
// down, or while O is held over the image, the view shows the picture as it
// was opened; on release the tool that was active before comes back. It does
// so by briefly being the editor's active tool.
#pragma once

#include "tools/KelGraphicsTool.h"
#include "tools/logic/KelGraphicsToolCore.h"

class IKelEditorTool;
class QAction;

class TKelOriginalImageTool : public TKelGraphicsTool {
public:
    TKelOriginalImageTool();

    TKelGraphicsToolCore& Core() override { return FCore; }

    void Localize() override;
    // The button is enabled with a document and checked while the original
    // shows.
    void UpdateControls() override;
    // The original shows; while recording, the lines that press and release
    // the button with a message for each picture.
    void Activate() override;
    // "OriginalImageButton" and "OriginalImage" name the button.
    void LocateDemoTarget(TKelDemoPlayback& playback, const TKelDemoScriptParams& params,
                          TKelDemoPoint& point, bool& found) override;

    // The editor's active tool is this one.
    bool IsActive() const;
    // Makes this the active tool, remembering the one before.
    void ShowOriginal();
    // The tool before is active again.
    void RestoreTool();

    QAction* OriginalImageToolButton = nullptr;
    // The tool that was active before the original showed.
    IKelEditorTool* PreviousTool = nullptr;

private:
    // Nothing to edit: the tool only shows.
    TKelGraphicsToolCore FCore{nullptr};
};

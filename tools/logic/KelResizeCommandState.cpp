/*
 * Implements the resize undo state. The constructor snapshots both pictures and the crop, Undo
 * puts them back, and Redo runs the document's resize again with the stored size, falling back to
 * the snapshots when it fails.
 */
#include "tools/logic/KelResizeCommandState.h"

#include "editor/document/KelGraphicsDocument.h"
#include "tools/logic/KelGraphicsToolCore.h"

TKelResizeCommandState::TKelResizeCommandState(TKelGraphicsToolCore& tool,
                                               TKelGraphicsDocument& document, int width,
                                               int height)
    : Crop(document.GetCropRect()), Width(width), Height(height), Tool(tool), Document(document),
      FCaptured(ImageBefore.Capture(document.Image) &&
                OriginalBefore.Capture(document.OriginalImage)) {
    document.Saved = false;
}

bool TKelResizeCommandState::RestoreBefore() {
    // In the order of the document's ReplaceImages.
    ++Document.OriginalGeneration;
    // || stops at the first refused restore, so ImageChanged and the crop are then skipped.
    // OriginalGeneration has already been bumped by that point.
    if (!OriginalBefore.RestoreTo(Document.OriginalImage) || !ImageBefore.RestoreTo(Document.Image))
        return false;
    Document.ImageChanged();
    Document.SetCropRect(Crop);
    return true;
}

void TKelResizeCommandState::Undo() {
    // The result is dropped, since Undo has no way to report a failure.
    RestoreBefore();
}

void TKelResizeCommandState::Redo() {
    Tool.Hooks().BeginWait();
    Document.Saved = false;
    // A resize refused for memory brings the pictures and crop from before back, rather than
    // leaving a half-changed document.
    if (!Document.ResizeImages(Width, Height, true, true))
        RestoreBefore();
    Tool.Hooks().EndWait();
}

/*
 * Implements one rotation step's undo state. The constructor records the crop and the tool's
 * Delta, and links to the previous rotation state's picture after. ClaimBefore or CaptureAfter
 * then fill PixelsBefore, and CaptureAfter fills PixelsAfter. Undo and Redo both go through
 * Restore, which hands the step's angle back to the tool.
 */
#include "tools/logic/KelRotationCommandState.h"

#include "editor/document/KelGraphicsDocument.h"
#include "tools/logic/KelRotationToolCore.h"

TKelRotationCommandState::TKelRotationCommandState(TKelRotationToolCore& tool,
                                                   TKelGraphicsDocument& document)
    : CropBefore(document.GetCropRect()), StoredDelta(tool.Delta), Tool(tool), Document(document) {
    // ExecuteRotation constructs this state before adding it to the history, so PeekUndo still
    // gives the previous state here.
    if (const auto* previous =
            dynamic_cast<const TKelRotationCommandState*>(document.History.PeekUndo()))
        Previous = &previous->PixelsAfter;
    document.Saved = false;
}

void TKelRotationCommandState::ClaimBefore(TKelLTBitmap& previous) {
    PixelsBefore.Claim(previous, Previous);
}

bool TKelRotationCommandState::CaptureAfter(bool committed) {
    CropAfter = Document.GetCropRect();
    if (PixelsBefore.Empty()) {
        // The picture was never replaced: it is the picture before too.
        const bool captured = Previous != nullptr ? PixelsBefore.Capture(Document.Image, *Previous)
                                                  : PixelsBefore.Capture(Document.Image);
        // With no replacement, after equals before, and both share one copy.
        PixelsAfter.ShareWith(PixelsBefore);
        return captured;
    }
    // An incomplete step's picture is copied, with sharing against PixelsBefore decided as Capture
    // does. A committed one shares CommittedPixels' memory without a copy, so it cannot be
    // refused.
    if (!committed)
        return PixelsAfter.Capture(Document.Image, PixelsBefore);
    PixelsAfter.CaptureShared(Document.CommittedPixels, PixelsBefore);
    return true;
}

void TKelRotationCommandState::Undo() {
    // Undo passes the negated angle, so Undo and then Redo move the angle by -d and then +d, back
    // where it was.
    Restore(PixelsBefore, CropBefore, -StoredDelta);
}

void TKelRotationCommandState::Redo() {
    Restore(PixelsAfter, CropAfter, StoredDelta);
}

void TKelRotationCommandState::Restore(const TKelImageSnapshot& pixels, const TRect& crop,
                                       long double delta) {
    // The size is read before RestoreTo, so StepRestored can refit a view that was fitted to the
    // old picture.
    const int oldWidth = Document.Image.Width();
    const int oldHeight = Document.Image.Height();
    if (!pixels.RestoreTo(Document.Image))
        return;
    Document.ImageChanged();
    Document.SetCropRect(crop);
    Document.Saved = false;
    Tool.StepRestored(Document, delta, oldWidth, oldHeight);
}

#include "tools/KelRotationCommandState.h"

#include "editor/KelGraphicsDocument.h"
#include "tools/KelRotationToolCore.h"

TKelRotationCommandState::TKelRotationCommandState(TKelRotationToolCore& tool,
                                                   TKelGraphicsDocument& document)
    : CropBefore(document.GetCropRect()), StoredDelta(tool.Delta), Tool(tool), Document(document),
      FCaptured(CaptureBefore()) {
    document.Saved = false;
}

bool TKelRotationCommandState::CaptureBefore() {
    // The history is the document's own, so the step before this one
    // turned this document. Whatever happened since (undo, redo, another
    // tool, a new file), the full comparison decides.
    const auto* previous = dynamic_cast<const TKelRotationCommandState*>(Document.History.PeekUndo());
    return previous != nullptr ? PixelsBefore.Capture(Document.Image, previous->PixelsAfter)
                               : PixelsBefore.Capture(Document.Image);
}

bool TKelRotationCommandState::CaptureAfter() {
    CropAfter = Document.GetCropRect();
    return PixelsAfter.Capture(Document.Image, PixelsBefore);
}

void TKelRotationCommandState::Undo() {
    Restore(PixelsBefore, CropBefore, -StoredDelta);
}

void TKelRotationCommandState::Redo() {
    Restore(PixelsAfter, CropAfter, StoredDelta);
}

void TKelRotationCommandState::Restore(const TKelImageSnapshot& pixels, const TRect& crop,
                                       long double delta) {
    if (!pixels.RestoreTo(Document.Image))
        return;
    Document.ImageChanged();
    Document.SetCropRect(crop);
    Document.Saved = false;
    Tool.StepRestored(Document, delta);
}

#include "tools/KelRotationCommandState.h"

#include "editor/KelGraphicsDocument.h"
#include "tools/KelRotationToolCore.h"

TKelRotationCommandState::TKelRotationCommandState(TKelRotationToolCore& tool,
                                                   TKelGraphicsDocument& document)
    : CropBefore(document.GetCropRect()), StoredDelta(tool.Delta), Tool(tool), Document(document),
      FCaptured(PixelsBefore.Capture(document.Image)) {
    document.Saved = false;
}

bool TKelRotationCommandState::CaptureAfter() {
    CropAfter = Document.GetCropRect();
    return PixelsAfter.Capture(Document.Image);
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

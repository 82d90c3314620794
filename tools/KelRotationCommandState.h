// The undo state of one rotation step: the working picture and the crop
// rectangle before and after it, and the step's angle. The original image
// is never kept: rotation does not change it.
#pragma once

#include "core/KelCommandHistory.h"
#include "core/KelTypes.h"
#include "tools/KelImageSnapshot.h"

class TKelGraphicsDocument;
class TKelRotationToolCore;

class TKelRotationCommandState : public TKelCommandState {
public:
    // Keeps the document's picture and crop and the tool's Delta; the
    // document is no longer saved.
    TKelRotationCommandState(TKelRotationToolCore& tool, TKelGraphicsDocument& document);

    // The picture before could be kept; without it the step cannot be
    // undone.
    bool Captured() const { return FCaptured; }
    // Keeps the picture and crop the step made. False when memory is
    // refused.
    bool CaptureAfter();

    // Picture and crop before, angle back by StoredDelta.
    void Undo() override;
    // Picture and crop after, angle on by StoredDelta.
    void Redo() override;

    TRect CropBefore;
    TRect CropAfter;
    // Radians.
    long double StoredDelta;

private:
    // When memory for the picture is refused, nothing changes: picture,
    // crop and angle still agree.
    void Restore(const TKelImageSnapshot& pixels, const TRect& crop, long double delta);

    TKelRotationToolCore& Tool;
    TKelGraphicsDocument& Document;
    TKelImageSnapshot PixelsBefore;
    TKelImageSnapshot PixelsAfter;
    bool FCaptured;
};

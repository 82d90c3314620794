// The undo state of one rotation step: the working picture and the crop
// rectangle before and after it, and the step's angle. The original image
// is never kept: rotation does not change it.
#pragma once

#include "core/KelCommandHistory.h"
#include "core/KelTypes.h"
#include "tools/logic/KelImageSnapshot.h"

class TKelGraphicsDocument;
class TKelRotationToolCore;

class TKelRotationCommandState : public TKelCommandState {
public:
    // Keeps the document's crop and the tool's Delta; the document is no
    // longer saved. The picture before comes with ClaimBefore, or, when the
    // step never replaced the picture, with CaptureAfter.
    TKelRotationCommandState(TKelRotationToolCore& tool, TKelGraphicsDocument& document);

    // The picture the step replaced, taken without a copy. Shared with the
    // previous step's picture after when they are the same.
    void ClaimBefore(TKelLTBitmap& previous);
    // Keeps the picture and crop the step made (sharing the picture before
    // when the step changed nothing). committed: the step is complete and
    // the document's committed pixels are its picture, whose memory is then
    // shared instead of copied. False when memory is refused.
    bool CaptureAfter(bool committed);

    // Picture and crop before, angle back by StoredDelta.
    void Undo() override;
    // Picture and crop after, angle on by StoredDelta.
    void Redo() override;

    TRect CropBefore;
    TRect CropAfter;
    // Radians.
    long double StoredDelta;
    // In a run of steps one step's picture after is the next one's picture
    // before; the two then share one copy.
    TKelImageSnapshot PixelsBefore;
    TKelImageSnapshot PixelsAfter;

private:
    // When memory for the picture is refused, nothing changes: picture,
    // crop and angle still agree.
    void Restore(const TKelImageSnapshot& pixels, const TRect& crop, long double delta);

    TKelRotationToolCore& Tool;
    TKelGraphicsDocument& Document;
    // The previous step's picture after, when the previous state of the
    // document's history is a rotation: whatever happened since (undo,
    // redo, another tool, a new file), a full comparison in the background
    // decides whether the picture before shares it.
    const TKelImageSnapshot* Previous = nullptr;
};

// The undo state of a resize: both pictures and the crop before it, and the
// size applied. Redo resizes again rather than keeping the result.
#pragma once

#include "core/KelCommandHistory.h"
#include "core/KelTypes.h"
#include "tools/logic/KelImageSnapshot.h"

class TKelGraphicsDocument;
class TKelGraphicsToolCore;

class TKelResizeCommandState : public TKelCommandState {
public:
    // Keeps the document's pictures and crop; the document is no longer
    // saved.
    TKelResizeCommandState(TKelGraphicsToolCore& tool, TKelGraphicsDocument& document, int width,
                           int height);

    // Both pictures could be kept; without them the step cannot be undone.
    bool Captured() const { return FCaptured; }

    // Both pictures and the crop as they were.
    void Undo() override;
    // The same resize again, under the wait cursor. When it fails (memory)
    // the pictures before come back, so the document stays whole.
    void Redo() override;

    TRect Crop;
    int Width;
    int Height;

private:
    bool RestoreBefore();

    TKelGraphicsToolCore& Tool;
    TKelGraphicsDocument& Document;
    TKelImageSnapshot ImageBefore;
    TKelImageSnapshot OriginalBefore;
    bool FCaptured;
};

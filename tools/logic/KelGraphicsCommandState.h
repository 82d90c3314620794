// The undo state of a change made in place: the pixels of the changed
// rectangle before (the committed pixels) and after (the working image).
#pragma once

#include "core/KelCommandHistory.h"
#include "core/KelTypes.h"
#include "imaging/KelPixelBuffer.h"

class TKelGraphicsDocument;

class TKelGraphicsCommandState : public TKelCommandState {
public:
    // Keeps rect of the committed pixels and of Image; the document is no
    // longer saved. Captured() is false when memory was refused.
    TKelGraphicsCommandState(TKelGraphicsDocument& document, const TRect& rect);

    bool Captured() const { return FCaptured; }

    // Image and the committed pixels get Before (After) back in its rectangle.
    void Undo() override;
    void Redo() override;

    TKelPixelBuffer Before;
    TKelPixelBuffer After;

private:
    void Restore(const TKelPixelBuffer& pixels);

    TKelGraphicsDocument& Document;
    bool FCaptured;
};

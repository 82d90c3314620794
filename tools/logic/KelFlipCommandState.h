// The undo state of a flip. It keeps no pixels: a mirror is its own
// inverse, so undo flips again.
#pragma once

#include "core/KelCommandHistory.h"

#include <cstdint>

class TKelFlipToolCore;
class TKelGraphicsDocument;

class TKelFlipCommandState : public TKelCommandState {
public:
    // The document is no longer saved.
    TKelFlipCommandState(TKelFlipToolCore& tool, TKelGraphicsDocument& document, uint8_t kind);

    void Undo() override;
    void Redo() override;

    uint8_t Kind;

private:
    // Mirrors by kind under the wait cursor; the previews follow.
    void Reapply(uint8_t kind);

    TKelFlipToolCore& Tool;
    TKelGraphicsDocument& Document;
};

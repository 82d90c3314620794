// The flip tool without its window: mirroring both pictures and the crop
// of a document as one undoable step, with the rotation angle negated so
// that later renderings from the mirrored original agree with the picture.
#pragma once

#include "tools/logic/KelGraphicsToolCore.h"

#include <cstdint>

class TKelRotationToolCore;

// Flip kinds; 0-2 are the rotation kinds, which the flip tool ignores.
constexpr uint8_t FlipKindHorizontal = 3;
constexpr uint8_t FlipKindVertical = 4;

class TKelFlipToolCore : public TKelGraphicsToolCore {
public:
    // rotation: the rotation tool whose angle a flip negates; nullptr for
    // none. hooks: the window's side; nullptr for none.
    explicit TKelFlipToolCore(TKelRotationToolCore* rotation, TKelToolHooks* hooks = nullptr)
        : TKelGraphicsToolCore(hooks), Rotation(rotation) {}

    // Mirrors document under the wait cursor and pushes the undo state
    // when it detaches. True when the pictures were mirrored.
    bool Flip(TKelGraphicsDocument& document, uint8_t kind);
    // The mirror of kind alone: both pictures and the crop, then the
    // rotation angle negated. False, nothing changed, for another kind or
    // when memory is refused.
    bool ApplyFlip(TKelGraphicsDocument& document, uint8_t kind);
    // The state of the flip just made, pushed after the flip.
    void Commit() override;
    // The previews follow the opened document.
    void DocumentOpened(TKelGraphicsDocument& document) override;

    // The kind of the last flip.
    uint8_t LastKind = 0;
    // The rotation tool's logic, when there is a rotation tool; it outlives
    // this tool.
    TKelRotationToolCore* Rotation;

private:
    // The current edit mirrored the pictures: only then is there a step to
    // record.
    bool Flipped = false;
};

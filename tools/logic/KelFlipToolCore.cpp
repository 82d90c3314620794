/*
 * Mirrors a document as one attached edit: Flip attaches, mirrors and detaches. Detach calls
 * Commit, which pushes a flip state only when Flipped says the pictures changed.
 */
#include "tools/logic/KelFlipToolCore.h"

#include "editor/document/KelGraphicsDocument.h"
#include "tools/logic/KelFlipCommandState.h"
#include "tools/logic/KelRotationToolCore.h"

#include <memory>

bool TKelFlipToolCore::Flip(TKelGraphicsDocument& document, uint8_t kind) {
    Hooks().BeginWait();
    Attach(document);
    document.Saved = false;
    LastKind = kind;
    Flipped = ApplyFlip(document, kind);
    const bool flipped = Flipped;
    Detach();
    // Flipped is cleared only after Detach has used it in Commit; the result was kept in flipped
    // first.
    Flipped = false;
    Hooks().EndWait();
    return flipped;
}

bool TKelFlipToolCore::ApplyFlip(TKelGraphicsDocument& document, uint8_t kind) {
    bool mirrored = false;
    if (kind == FlipKindHorizontal)
        mirrored = document.FlipHorizontal();
    else if (kind == FlipKindVertical)
        mirrored = document.FlipVertical();
    // Only a successful mirror negates the angle, for example 3.5 degrees becomes -3.5.
    if (mirrored && Rotation != nullptr)
        Rotation->SetAngle(-Rotation->Engine.Angle);
    return mirrored;
}

void TKelFlipToolCore::Commit() {
    if (Flipped && Document != nullptr)
        Document->AddCommandState(
            std::make_unique<TKelFlipCommandState>(*this, *Document, LastKind));
}

void TKelFlipToolCore::DocumentOpened(TKelGraphicsDocument& document) {
    Hooks().UpdatePreviews(&document);
}

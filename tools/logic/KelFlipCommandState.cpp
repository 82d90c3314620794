/*
 * Replays a recorded mirror through the flip tool for both undo and redo, marking the document
 * unsaved each time and letting the previews follow.
 */
#include "tools/logic/KelFlipCommandState.h"

#include "editor/document/KelGraphicsDocument.h"
#include "tools/logic/KelFlipToolCore.h"

TKelFlipCommandState::TKelFlipCommandState(TKelFlipToolCore& tool, TKelGraphicsDocument& document,
                                           uint8_t kind)
    : Kind(kind), Tool(tool), Document(document) {
    document.Saved = false;
}

void TKelFlipCommandState::Undo() {
    // Only mirrors are recorded, and each is its own inverse.
    Reapply(Kind);
}

void TKelFlipCommandState::Redo() {
    Reapply(Kind);
}

void TKelFlipCommandState::Reapply(uint8_t kind) {
    Document.Saved = false;
    Tool.Hooks().BeginWait();
    // ApplyFlip also negates the rotation tool's angle, so undo and redo keep that angle in step
    // with the picture.
    Tool.ApplyFlip(Document, kind);
    Tool.Hooks().UpdatePreviews(&Document);
    Tool.Hooks().EndWait();
}

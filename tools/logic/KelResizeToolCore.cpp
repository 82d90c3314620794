/*
 * Runs one resize as an undoable step. It checks the document and the size, builds the undo state
 * that snapshots the pictures, adds it to the history and resizes. The state is withdrawn again
 * when the resize fails. Refusal is set before each check, so an early return leaves the matching
 * reason.
 */
#include "tools/logic/KelResizeToolCore.h"

#include "editor/document/KelGraphicsDocument.h"
#include "imaging/codec/KelImageFormats.h"
#include "tools/logic/KelResizeCommandState.h"

#include <algorithm>
#include <memory>
#include <string>

bool TKelResizeToolCore::Perform(TKelGraphicsDocument& document, int width, int height) {
    Refusal = TKelResizeRefusal::NoImage;
    if (document.GetImageBuffer() == nullptr)
        return false;
    // Each side is clamped separately before the limit check; for example, 0 x -5 becomes 1 x 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::string error;
    Refusal = TKelResizeRefusal::AboveLimit;
    if (!CheckImageSize(width, height, error))
        return false;
    Hooks().BeginWait();
    Attach(document);
    auto owned = std::make_unique<TKelResizeCommandState>(*this, document, width, height);
    bool resized = false;
    if (owned->Captured()) {
        // The reference is taken before the move, because owned is empty afterwards. Withdraw
        // needs it to find the state in the history.
        const TKelCommandState& state = *owned;
        document.AddCommandState(std::move(owned));
        resized = document.ResizeImages(width, height, true, true);
        Detach();
        if (!resized)
            Withdraw(document, state);
    } else {
        // Without the pictures before, the step could never be undone.
        Detach();
    }
    Hooks().EndWait();
    // NoMemory covers both a state that could not capture the pictures and a resize that failed.
    Refusal = resized ? TKelResizeRefusal::None : TKelResizeRefusal::NoMemory;
    return resized;
}

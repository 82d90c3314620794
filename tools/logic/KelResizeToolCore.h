// The resize tool without its window: resizing the document's pictures as
// one undoable step. The window keeps the entered size and its lock.
#pragma once

#include "tools/logic/KelGraphicsToolCore.h"

// Why the last resize did not happen.
enum class TKelResizeRefusal {
    None,
    NoImage,
    // Above the largest picture a file may hold.
    AboveLimit,
    // Memory for the new pictures or the undo step was refused.
    NoMemory,
};

class TKelResizeToolCore : public TKelGraphicsToolCore {
public:
    // hooks: the window's side; nullptr for none.
    explicit TKelResizeToolCore(TKelToolHooks* hooks = nullptr) : TKelGraphicsToolCore(hooks) {}

    // Lanczos-resizes Image to width x height (at least 1 x 1), the crop
    // with it and OriginalImage in proportion, under the wait cursor. One
    // undo state; a resize that fails (memory) is undone and leaves the
    // history. A size beyond what a file may hold is refused. True when the
    // pictures were resized; otherwise Refusal says why.
    bool Perform(TKelGraphicsDocument& document, int width, int height);

    TKelResizeRefusal Refusal = TKelResizeRefusal::None;
};

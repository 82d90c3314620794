/*
 * Registers each tool core in the tool registry for its lifetime and tracks the one document it is
 * attached to. That attachment is bracketed by the document's BeginToolEdit and EndToolEdit.
 */
#include "tools/KelGraphicsToolCore.h"

#include "editor/KelGraphicsDocument.h"
#include "editor/KelToolRegistry.h"

namespace {

// Used when a core is made with null hooks, so FHooks is never null.
TKelToolHooks NoWindow;

} // namespace

TKelGraphicsToolCore::TKelGraphicsToolCore(TKelToolHooks* hooks)
    : FHooks(hooks != nullptr ? hooks : &NoWindow) {
    ToolRegistry().Add(*this);
}

TKelGraphicsToolCore::~TKelGraphicsToolCore() {
    ToolRegistry().Remove(*this);
}

void TKelGraphicsToolCore::Attach(TKelGraphicsDocument& document) {
    // This tool's own open edit, if any, is committed before it takes the
    // new one.
    document.BeginToolEdit(this);
    Document = &document;
}

void TKelGraphicsToolCore::Detach() {
    if (Document != nullptr) {
        Commit();
        // EndToolEdit is called only while an edit is still open on the document.
        if (Document->ToolEditActive)
            Document->EndToolEdit(this);
    }
    Document = nullptr;
}

void TKelGraphicsToolCore::Withdraw(TKelGraphicsDocument& document, const TKelCommandState& state) {
    // Withdraws the state only when it is the latest undo step; otherwise nothing changes. After
    // the undo, a state that landed on top of redo is dropped as well, leaving no trace in the
    // history.
    if (document.History.PeekUndo() != &state)
        return;
    Hooks().Undo(document);
    if (document.History.PeekRedo() == &state)
        document.History.DropRedo();
}

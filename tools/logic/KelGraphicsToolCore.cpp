/*
 * Base of the windowless tools. Construction and destruction add the tool to the registry and
 * remove it. Attach and Detach bracket one edit of a document, and Commit or Revert ends it by
 * recording or discarding the change. Tools given no hooks share the NoWindow instance.
 */
#include "tools/logic/KelGraphicsToolCore.h"

#include "editor/document/KelGraphicsDocument.h"
#include "editor/document/KelToolRegistry.h"
#include "tools/logic/KelGraphicsCommandState.h"

#include <memory>

namespace {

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
        // Commit runs while Document is still set, because it reads the document's ChangedRect;
        // the edit is closed afterwards only if Commit left it open.
        Commit();
        if (Document->ToolEditActive)
            Document->EndToolEdit(this);
    }
    Document = nullptr;
}

void TKelGraphicsToolCore::Commit() {
    TKelGraphicsDocument* document = Document;
    TKelPixels* image = document != nullptr ? document->GetImageBuffer() : nullptr;
    if (image == nullptr || document->ChangedRect.IsEmpty())
        return;
    auto state = std::make_unique<TKelGraphicsCommandState>(*document, document->ChangedRect);
    if (state->Captured())
        document->AddCommandState(std::move(state));
    // The committed pixels are reset even when the state was not captured: the change stays in the
    // picture without an undo step.
    document->ResetCommittedPixels();
}

void TKelGraphicsToolCore::Revert() {
    if (Document != nullptr && Document->ToolEditActive) {
        // The edit went into Image's own memory; the committed pixels are
        // the picture before it.
        if (Document->CommittedPixels.Pixels() != nullptr) {
            Document->Image.Share(Document->CommittedPixels);
            Document->InvalidateImageRect(Document->Image.Pixels()->Bounds());
        }
        Document->ClearToolEdit();
    }
    Document = nullptr;
}

void TKelGraphicsToolCore::Withdraw(TKelGraphicsDocument& document, const TKelCommandState& state) {
    // Only the newest undo state can be withdrawn, and any other state is left alone. After the
    // hooks' undo, the state sits on top of redo and is dropped there.
    if (document.History.PeekUndo() != &state)
        return;
    Hooks().Undo(document);
    if (document.History.PeekRedo() == &state)
        document.History.DropRedo();
}

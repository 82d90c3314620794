// The part of an image tool that needs no window: it is listed in the tool
// registry from construction to destruction (so documents tell it of their
// events in creation order), and it attaches itself to a document for the
// duration of one operation. The window's tool module owns one of these.
#pragma once

#include "editor/document/KelDocumentTool.h"
#include "tools/logic/KelToolHooks.h"

class TKelGraphicsDocument;

class TKelGraphicsToolCore : public IKelDocumentTool {
public:
    // hooks: the window's side; nullptr for none (the base hooks).
    explicit TKelGraphicsToolCore(TKelToolHooks* hooks);
    virtual ~TKelGraphicsToolCore();
    TKelGraphicsToolCore(const TKelGraphicsToolCore&) = delete;
    TKelGraphicsToolCore& operator=(const TKelGraphicsToolCore&) = delete;

    // Opens an edit of document for this tool; another tool's open edit is
    // committed first.
    void Attach(TKelGraphicsDocument& document);
    // Commit, close the edit if it is still open, let the document go.
    void Detach() override;
    // Records the change made in place (the document's ChangedRect) as an
    // undo state and commits it. The tools of this program push their own
    // states and leave ChangedRect empty.
    virtual void Commit();
    // Throws away the change of the open edit: Image gets the committed
    // pixels back; the document is let go.
    void Revert();

    void DocumentOpened(TKelGraphicsDocument&) override {}
    void DocumentClosing(TKelGraphicsDocument&) override {}
    void DocumentSaving(TKelGraphicsDocument&) override {}
    void BeforeUndo(TKelCommandState*) override {}
    void AfterUndo(TKelCommandState*) override {}
    void BeforeRedo(TKelCommandState*) override {}
    void AfterRedo(TKelCommandState*) override {}

    // Takes back state, the last one this tool added to document, because
    // its step did not complete: the editor's undo restores what it
    // recorded, and the state leaves the history, so Redo has nothing to
    // bring back.
    void Withdraw(TKelGraphicsDocument& document, const TKelCommandState& state);

    TKelToolHooks& Hooks() const { return *FHooks; }

    // The document attached to; nullptr while detached.
    TKelGraphicsDocument* Document = nullptr;

private:
    TKelToolHooks* FHooks;
};

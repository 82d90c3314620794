// The side of an image tool that image documents talk to: every tool hears
// of documents opened, closing and saving and of every undo and redo, and
// the tool of an open edit is told to commit and let go.
#pragma once

class TKelCommandState;
class TKelGraphicsDocument;

class IKelDocumentTool {
public:
    // Commits the tool's change to its document and lets the document go.
    virtual void Detach() = 0;
    virtual void DocumentOpened(TKelGraphicsDocument& document) = 0;
    virtual void DocumentClosing(TKelGraphicsDocument& document) = 0;
    // Just before the document is written: finish what the tool shows.
    virtual void DocumentSaving(TKelGraphicsDocument& document) = 0;
    // state: the history state about to be undone or redone (Before...) or
    // the one that is next after the step (After...); nullptr when none.
    virtual void BeforeUndo(TKelCommandState* state) = 0;
    virtual void AfterUndo(TKelCommandState* state) = 0;
    virtual void BeforeRedo(TKelCommandState* state) = 0;
    virtual void AfterRedo(TKelCommandState* state) = 0;

protected:
    ~IKelDocumentTool() = default;
};

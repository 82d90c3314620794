// What a window does around a tool's work: the wait cursor, the previews in
// the tool's frame, the editor's undo. This base is what happens without a
// window (the command-line tool): no cursor, no previews, and the plain undo
// step of the document.
#pragma once

#include "tools/logic/KelHistorySteps.h"

class TKelGraphicsDocument;

class TKelToolHooks {
public:
    virtual ~TKelToolHooks() = default;

    // The hourglass cursor from BeginWait until EndWait.
    virtual void BeginWait() {}
    virtual void EndWait() {}
    // Rebuilds the previews in the tool's frame from a document (nullptr:
    // none).
    virtual void UpdatePreviews(TKelGraphicsDocument*) {}
    // The editor's Undo on document.
    virtual void Undo(TKelGraphicsDocument& document) { UndoStep(document); }
};

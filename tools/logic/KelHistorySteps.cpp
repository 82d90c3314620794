#include "tools/logic/KelHistorySteps.h"

#include "editor/document/KelGraphicsDocument.h"

// The history moves between the tools' before and after notifications, with HistoryMoved run
// before the after notification. An empty history skips all of them.
void UndoStep(TKelGraphicsDocument& document) {
    if (!document.History.CanUndo())
        return;
    document.NotifyToolsBeforeUndo();
    document.History.Undo();
    document.HistoryMoved();
    document.NotifyToolsAfterUndo();
}

void RedoStep(TKelGraphicsDocument& document) {
    if (!document.History.CanRedo())
        return;
    document.NotifyToolsBeforeRedo();
    document.History.Redo();
    document.HistoryMoved();
    document.NotifyToolsAfterRedo();
}

/*
 * Runs one undo or redo step of a document's history and tells its tools before and after. With
 * nothing to undo or redo, no tool is told.
 */
#include "tools/KelHistorySteps.h"

#include "editor/KelGraphicsDocument.h"

void UndoStep(TKelGraphicsDocument& document) {
    if (!document.History.CanUndo())
        return;
    document.NotifyToolsBeforeUndo();
    document.History.Undo();
    document.NotifyToolsAfterUndo();
}

void RedoStep(TKelGraphicsDocument& document) {
    if (!document.History.CanRedo())
        return;
    document.NotifyToolsBeforeRedo();
    document.History.Redo();
    document.NotifyToolsAfterRedo();
}

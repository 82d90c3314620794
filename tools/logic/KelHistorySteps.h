// One undo or redo step of a document as the editor takes it: every tool
// hears of it before and after. The window's editor adds its switch of the
// active tool around these.
#pragma once

class TKelGraphicsDocument;

// Tools' BeforeUndo, the history's Undo (and the document's Saved after
// it), tools' AfterUndo; nothing when there is nothing to undo.
void UndoStep(TKelGraphicsDocument& document);
// The same with Redo.
void RedoStep(TKelGraphicsDocument& document);

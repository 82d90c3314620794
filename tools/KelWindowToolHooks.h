// What every tool's window does around the tool's logic: the busy cursor
// over the whole program while it works, and the editor's Undo, which keeps
// the tools and the active tool informed.
#pragma once

#include "editor/KelGraphicsEditor.h"

#include <QApplication>
#include <QCursor>

template <class Hooks> class TKelWindowToolHooks : public Hooks {
public:
    void BeginWait() override { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    void EndWait() override { QApplication::restoreOverrideCursor(); }
    void Undo(TKelGraphicsDocument& document) override {
        if (GraphicsEditor != nullptr)
            GraphicsEditor->Undo();
        else
            Hooks::Undo(document);
    }
};

// Offers the demo editor: a hidden "Demo" item in the File menu and
// Ctrl+Shift+D anywhere in the main window open it.
#pragma once

#include "app/framework/KelModuleWithControls.h"

#include <QPointer>

#include <functional>

class QAction;
class QShortcut;
class TKelDemoEditorForm;

class TKelDemoEditorModule : public TKelModuleWithControls {
public:
    TKelDemoEditorModule();
    // The program's close question also asks to save the script's edits.
    ~TKelDemoEditorModule() override;

    // Makes the editor window on first use and shows it, not modal.
    void CmDemoEditor();
    // nullptr until the first CmDemoEditor.
    TKelDemoEditorForm* Form() const;

    QAction* DemoEditorMenuItem = nullptr;
    // Qt gives a hidden item's shortcut no effect: the window carries it.
    QShortcut* DemoEditorShortcut = nullptr;

private:
    // The main window's close question before this module took part.
    std::function<void(bool&)> PreviousCloseQuery;
    // A child window of the main window; the module deletes it when it goes first.
    QPointer<TKelDemoEditorForm> FForm;
};

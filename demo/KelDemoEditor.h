// Offers the demo editor: a hidden "Demo" item in the File menu and
// Ctrl+Shift+D anywhere in the main window open it.
#pragma once

#include "app/framework/KelModuleWithControls.h"

#include <QPointer>

class QAction;
class QShortcut;
class TKelDemoEditorForm;

class TKelDemoEditorModule : public TKelModuleWithControls {
public:
    TKelDemoEditorModule();
    ~TKelDemoEditorModule() override;

    // Makes the editor window on first use and shows it, not modal.
    void CmDemoEditor();
    // nullptr until the first CmDemoEditor.
    TKelDemoEditorForm* Form() const;

    QAction* DemoEditorMenuItem = nullptr;
    // Qt gives a hidden item's shortcut no effect: the window carries it.
    QShortcut* DemoEditorShortcut = nullptr;

private:
    // A child window of the main window; the module deletes it when it goes first.
    QPointer<TKelDemoEditorForm> FForm;
};

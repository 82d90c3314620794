/*
 * Adds the demo editor to the main window. The constructor registers a hidden File menu command
 * and a window-wide Ctrl+Shift+D shortcut, both of which call CmDemoEditor, and it chains into the
 * main window's close question. CmDemoEditor creates the editor form on first use and brings it
 * forward. The destructor puts the previous close question back and deletes the form.
 */
#include "demo/KelDemoEditor.h"

#include "app/framework/KelMainForm.h"
#include "demo/KelDemoEditorForm.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

namespace {

QKeySequence DemoEditorKey() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D);
}

} // namespace

TKelDemoEditorModule::TKelDemoEditorModule() {
    // Without a main window nothing is created, and both pointers stay null.
    if (MainForm == nullptr)
        return;
    DemoEditorMenuItem =
        MainForm->CreateCommandItem(QStringLiteral("Demo"), QList<QKeySequence>{DemoEditorKey()},
                                    this, &TKelDemoEditorModule::CmDemoEditor, -1,
                                    MainForm->FileMenuItem, MainForm->FileMenuSeparator);
    DemoEditorMenuItem->setVisible(false);
    DemoEditorShortcut = new QShortcut(DemoEditorKey(), MainForm);
    DemoEditorShortcut->setContext(Qt::WindowShortcut);
    connect(DemoEditorShortcut, &QShortcut::activated, this, &TKelDemoEditorModule::CmDemoEditor);
    PreviousCloseQuery = std::move(MainForm->OnCloseQuery);
    // The earlier question is asked first. The editor is consulted only if closing is still
    // allowed and its window still exists.
    MainForm->OnCloseQuery = [this](bool& canClose) {
        if (PreviousCloseQuery)
            PreviousCloseQuery(canClose);
        if (canClose && !FForm.isNull())
            canClose = FForm->CloseQuery();
    };
}

TKelDemoEditorModule::~TKelDemoEditorModule() {
    // Components go in the reverse order of their making: the previous
    // question's owner is still there.
    if (MainForm != nullptr)
        MainForm->OnCloseQuery = std::move(PreviousCloseQuery);
    // The QPointer is null when the main window has already deleted the form, and deleting null
    // does nothing.
    delete FForm.data();
}

TKelDemoEditorForm* TKelDemoEditorModule::Form() const {
    return FForm.data();
}

void TKelDemoEditorModule::CmDemoEditor() {
    if (FForm.isNull()) {
        FForm = new TKelDemoEditorForm(MainForm);
        FForm->Initialize();
        // At the main window's top right, inside its toolbars and panels.
        if (MainForm != nullptr && MainForm->centralWidget() != nullptr) {
            const QWidget* inside = MainForm->centralWidget();
            const QPoint topRight = inside->mapToGlobal(QPoint(inside->width(), 0));
            // Example: a top right at (1000, 100) and a frame 300 pixels wide put the form at
            // (696, 104).
            FForm->move(topRight.x() - FForm->frameGeometry().width() - 4, topRight.y() + 4);
        }
    }
    FForm->show();
    FForm->raise();
    FForm->activateWindow();
}

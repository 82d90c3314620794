/*
 * Implements the original image tool. A checkable toolbar action's button activates the tool on
 * press and restores the previously active tool on release, and each view's control does the same
 * for the O key. While the tool is active during a recording, it writes a fixed sequence that
 * presses and releases the button. UpdateControls keeps the action enabled and checked in step
 * with the editor.
 */
#include "tools/KelOriginalImageTool.h"

#include "app/framework/KelLocalText.h"
#include "core/KelAsciiCase.h"
#include "demo/KelDemoPoints.h"
#include "demo/script/KelDemoPlayback.h"
#include "demo/script/KelDemoScript.h"
#include "demo/script/KelDemoScriptAction.h"
#include "editor/KelGraphicsEditor.h"
#include "tools/KelOriginalImageToolControl.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <string>

TKelOriginalImageTool::TKelOriginalImageTool() {
    ControlClass = [this](TKelGraphicsView& view) {
        TKelGraphicsToolControl::Create<TKelOriginalImageToolControl>(*this, view);
    };
    // The editor and its standard toolbar must exist when the tool is built.
    QToolBar& toolbar = *GraphicsEditor->StandardToolbar;
    OriginalImageToolButton = new QAction(&toolbar);
    OriginalImageToolButton->setCheckable(true);
    toolbar.addAction(OriginalImageToolButton);
    // A click does nothing: the button acts while it is held down.
    auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(OriginalImageToolButton));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Pressed and released, not clicked, give the hold behaviour.
    connect(button, &QToolButton::pressed, this, &TKelOriginalImageTool::ShowOriginal);
    connect(button, &QToolButton::released, this, &TKelOriginalImageTool::RestoreTool);
}

void TKelOriginalImageTool::Localize() {
    TKelGraphicsTool::Localize();
    OriginalImageToolButton->setText(LocalText(2100));
    OriginalImageToolButton->setToolTip(LocalText(2000));
}

void TKelOriginalImageTool::UpdateControls() {
    TKelGraphicsTool::UpdateControls();
    OriginalImageToolButton->setEnabled(GraphicsEditor->CurrentGraphicsDocument() != nullptr);
    OriginalImageToolButton->setChecked(IsActive());
}

bool TKelOriginalImageTool::IsActive() const {
    return GraphicsEditor != nullptr && GraphicsEditor->ActiveTool == this;
}

void TKelOriginalImageTool::ShowOriginal() {
    // A second press while the original already shows, such as the key during the button, must not
    // overwrite PreviousTool with this tool. Otherwise the release would restore this tool.
    if (IsActive())
        return;
    PreviousTool = GraphicsEditor->ActiveTool;
    GraphicsEditor->SetActiveTool(this);
}

void TKelOriginalImageTool::RestoreTool() {
    // Only while still active: if another tool became active meanwhile, the release leaves it
    // alone.
    if (IsActive())
        GraphicsEditor->SetActiveTool(PreviousTool);
}

void TKelOriginalImageTool::Activate() {
    TKelGraphicsTool::Activate();
    // Lines are written only while the recorder is actually recording.
    if (Recorder == nullptr || !Recorder->IsRecording())
        return;
    Recorder->RecordLine("MouseCurvedMove OriginalImage");
    Recorder->RecordLine("MouseDown");
    Recorder->RecordLine("Message \"Original Image\"");
    Recorder->RecordLine("MouseUp");
    Recorder->RecordLine("Message \"Corrected Image\"");
}

void TKelOriginalImageTool::LocateDemoTarget(TKelDemoPlayback& playback,
                                             const TKelDemoScriptParams& params,
                                             TKelDemoPoint& point, bool& found) {
    // Names are compared upper-cased, so any spelling case matches.
    const std::string name = AsciiUpper(DemoArgumentText(params.GetValue(0)));
    if (name != "ORIGINALIMAGEBUTTON" && name != "ORIGINALIMAGE") {
        TKelGraphicsTool::LocateDemoTarget(playback, params, point, found);
        return;
    }
    // A button no toolbar shows is still found, at (0, 0).
    TKelDemoPoint shown;
    if (!GetDemoToolbarItemPoint(OriginalImageToolButton, shown))
        shown = {};
    point = shown;
    found = true;
}

/*
 * Gives a panel tool its checkable toolbar button and keeps that button and the tool's frame in
 * step with the editor. CreateButton makes the button, UpdateControls checks and enables it from
 * the active tool and the current document, and Localize retitles it. LocateDemoTarget lets a
 * demonstration step that names the tool find the button.
 */
#include "tools/KelPanelTool.h"

#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "app/framework/KelToolPanel.h"
#include "core/KelAsciiCase.h"
#include "demo/KelDemoPoints.h"
#include "demo/script/KelDemoScript.h"
#include "demo/script/KelDemoScriptAction.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tools/KelImageToolFrame.h"

#include <QAction>

#include <QToolBar>
#include <string>

void TKelPanelTool::CreateButton(int text, const QString& glyph) {
    ButtonText = text;
    QToolBar* toolbar = ToolPanel != nullptr ? ToolPanel->Toolbar : GraphicsEditor->StandardToolbar;
    // Converted to the base first, so the object matches the member pointer
    // &TKelGraphicsTool::Select that the button calls.
    TKelGraphicsTool* tool = this;
    MainForm->CreateToolButton(toolbar, nullptr, nullptr, LocalText(text),
                               MainForm->GetImageIndex(glyph), tool, &TKelGraphicsTool::Select,
                               Button);
    // Button is filled in by CreateToolButton; it is made checkable so UpdateControls can mark the
    // active tool.
    Button->setCheckable(true);
}

bool TKelPanelTool::IsActive() const {
    return GraphicsEditor != nullptr && GraphicsEditor->ActiveTool == this;
}

void TKelPanelTool::Activate() {
    TKelGraphicsTool::Activate();
    if (TKelImageToolFrame* frame = ToolFrame(); frame != nullptr && ToolPanel != nullptr)
        ToolPanel->BringToFront(*frame);
}

void TKelPanelTool::UpdateControls() {
    TKelGraphicsTool::UpdateControls();
    const TKelGraphicsDocument* document =
        GraphicsEditor != nullptr ? GraphicsEditor->CurrentGraphicsDocument() : nullptr;
    const bool active = IsActive();
    Button->setChecked(active);
    // A document with ToolEditActive set leaves the button enabled only for the active tool, so no
    // other tool can be picked in the middle of an edit.
    Button->setEnabled(document != nullptr && (!document->ToolEditActive || active));
    if (TKelImageToolFrame* frame = ToolFrame()) {
        frame->SetControlsEnabled(Button->isEnabled() && active);
        frame->UpdateNavigation();
    }
}

void TKelPanelTool::Localize() {
    TKelGraphicsTool::Localize();
    const QString text = LocalText(ButtonText);
    Button->setText(text);
    Button->setToolTip(text);
}

void TKelPanelTool::LocateDemoTarget(TKelDemoPlayback& playback, const TKelDemoScriptParams& params,
                                     TKelDemoPoint& point, bool& found) {
    // Only a step whose first argument equals CommandWord, ignoring ASCII case, is handled here;
    // every other step goes to the base.
    if (CommandWord.empty() || Button == nullptr ||
        AsciiUpper(DemoArgumentText(params.GetValue(0))) != AsciiUpper(CommandWord)) {
        TKelGraphicsTool::LocateDemoTarget(playback, params, point, found);
        return;
    }
    // A button no toolbar shows is still found, at (0, 0).
    TKelDemoPoint shown;
    if (!GetDemoToolbarItemPoint(Button, shown))
        shown = {};
    point = shown;
    found = true;
}

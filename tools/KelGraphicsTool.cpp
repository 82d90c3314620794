/*
 * Carries out the window side of an image tool. Selecting it goes through the editor and records
 * demonstration lines. Activation is forwarded to the per-view controls listed in Controls.
 * Attaching sets View and hands the view's document to the core. Controls join and leave the list
 * through AddControl and RemoveControl while the views own them, and the destructor takes them out
 * of their views. Demonstration words are registered once per tool, on the first Initialize.
 */
#include "tools/KelGraphicsTool.h"

#include "core/KelAsciiCase.h"
#include "demo/KelDemonstration.h"
#include "editor/KelGraphicsEditor.h"
#include "tools/logic/KelGraphicsToolCore.h"
#include "view/KelGraphicsToolControl.h"
#include "view/KelGraphicsView.h"

#include <utility>

TKelGraphicsTool::~TKelGraphicsTool() {
    // Views that outlive the tool drop its controls, which would otherwise
    // call back into it.
    const std::vector<TKelGraphicsToolControl*> controls = Controls;
    // Walks a copy, so the loop is not disturbed if taking a control out of its view changes
    // Controls.
    for (TKelGraphicsToolControl* control : controls)
        control->View.Objects.Remove(*control);
    // The editor must not keep a destroyed tool as its active tool.
    if (GraphicsEditor != nullptr && GraphicsEditor->ActiveTool == this)
        GraphicsEditor->ActiveTool = nullptr;
}

void TKelGraphicsTool::Select() {
    if (GraphicsEditor != nullptr)
        GraphicsEditor->SetActiveTool(this);
    // A tool without a word is selected but leaves nothing in a recording. With the word "Flip"
    // the recording gets the move to Flip, the line Message "Flip", and then the line Flip.
    if (CommandWord.empty())
        return;
    RecordDemoMove(CommandWord);
    RecordDemoLine("Message \"" + CommandWord + "\"");
    RecordDemoLine(CommandWord);
}

void TKelGraphicsTool::RecordDemoMove(const std::string& name) {
    if (DemonstrationModule != nullptr)
        DemonstrationModule->RecordDemoMove(name);
}

void TKelGraphicsTool::RecordDemoLine(const std::string& line) {
    if (DemonstrationModule != nullptr)
        DemonstrationModule->RecordDemoLine(line);
}

void TKelGraphicsTool::RecordDemoCommand(const std::string& name) {
    if (DemonstrationModule != nullptr)
        DemonstrationModule->RecordDemoCommand(name);
}

void TKelGraphicsTool::Initialize() {
    TKelModuleWithControls::Initialize();
    // std::exchange sets the flag and returns its old value, so any later Initialize skips
    // registration.
    if (std::exchange(DemoCommandsRegistered, true))
        return;
    RegisterDemoCommands();
}

void TKelGraphicsTool::ExecuteDemoCommand(TKelDemoPlayback&, const std::string& command,
                                          const TKelDemoScriptParams&, TKelDemoScriptUserAction&,
                                          bool& handled) {
    // The script command is compared with the upper-cased word: with CommandWord "Flip", only
    // "FLIP" matches.
    const std::string word = AsciiUpper(CommandWord);
    if (word.empty() || command != word)
        return;
    Select();
    handled = true;
}

// The base tool names no targets; point and found are left as the caller set them.
void TKelGraphicsTool::LocateDemoTarget(TKelDemoPlayback&, const TKelDemoScriptParams&,
                                        TKelDemoPoint&, bool&) {}

void TKelGraphicsTool::Activate() {
    // Over a copy: a control's handler may close a view.
    const std::vector<TKelGraphicsToolControl*> controls = Controls;
    for (TKelGraphicsToolControl* control : controls)
        control->Activate();
    Active = true;
}

void TKelGraphicsTool::Deactivate() {
    const std::vector<TKelGraphicsToolControl*> controls = Controls;
    for (TKelGraphicsToolControl* control : controls)
        control->Deactivate();
    Active = false;
}

void TKelGraphicsTool::CreateControl(TKelGraphicsView& view) {
    if (ControlClass)
        ControlClass(view);
}

void TKelGraphicsTool::AddControl(TKelGraphicsToolControl& control) {
    Controls.push_back(&control);
}

void TKelGraphicsTool::RemoveControl(TKelGraphicsToolControl& control) {
    std::erase(Controls, &control);
}

void TKelGraphicsTool::Attach(TKelGraphicsView& view) {
    View = &view;
    // View is set before the core attaches, and the core commits any edit of its own still open
    // before it takes this document.
    Core().Attach(view.Document);
}

void TKelGraphicsTool::Detach() {
    // The core commits while View is still set; View is cleared only afterwards.
    Core().Detach();
    View = nullptr;
}

TKelGraphicsDocument* TKelGraphicsTool::Document() {
    return Core().Document;
}

/*
 * Ties the flip logic into the application. The constructor builds the hooks and a core that gets
 * the hooks and no document, then creates the button, adds the frame to the tool panel and
 * searches for a rotation core among the application's components. Flip passes the editor's
 * current document to the core; the hooks send the core's preview refreshes to the frame.
 * Activation and the loss of a document update the frame. RegisterDemoCommands exposes the button,
 * both preview boxes and both flips under CommandWord.
 */
#include "tools/KelFlipTool.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelToolPanel.h"
#include "demo/KelDemonstration.h"
#include "editor/KelGraphicsEditor.h"
#include "tools/KelFlipFrame.h"
#include "tools/KelPaintBox.h"
#include "tools/KelWindowToolHooks.h"
#include "tools/logic/KelRotationToolCore.h"

#include <string>

// The window around the flip logic: the busy cursor, the editor's undo and
// the frame's previews.
class TKelFlipTool::THooks final : public TKelWindowToolHooks<TKelToolHooks> {
public:
    explicit THooks(TKelFlipTool& tool) : Tool(tool) {}
    // There is no frame when no tool panel exists, so the refresh is dropped.
    void UpdatePreviews(TKelGraphicsDocument* document) override {
        if (Tool.Frame != nullptr)
            Tool.Frame->UpdatePreviews(document);
    }

private:
    TKelFlipTool& Tool;
};

// FCore is given Hooks.get(), so Hooks must already exist. This holds only while Hooks is declared
// before FCore, because members are initialised in declaration order.
TKelFlipTool::TKelFlipTool()
    : Hooks(std::make_unique<THooks>(*this)),
      FCore(std::make_unique<TKelFlipToolCore>(nullptr, Hooks.get())) {
    CreateButton(2350, QStringLiteral("Flip"));
    // The frame is linked back only when a tool panel exists; otherwise its Tool stays null and
    // its handlers do nothing.
    if (ToolPanel != nullptr) {
        ToolPanel->AddFrame(Frame);
        Frame->Tool = this;
    }
    CommandWord = "Flip";
    // Repeated in AfterStartup, because components made after this tool are not in the list yet.
    FindRotationTool();
}

TKelFlipTool::~TKelFlipTool() {
    // Unlinks the frame so its handlers stop using a destroyed tool.
    if (Frame != nullptr)
        Frame->Tool = nullptr;
}

TKelGraphicsToolCore& TKelFlipTool::Core() {
    return *FCore;
}

TKelImageToolFrame* TKelFlipTool::ToolFrame() const {
    return Frame;
}

void TKelFlipTool::FindRotationTool() {
    // Reset first so a failed search leaves no stale pointer. The first matching core wins, and
    // this tool is skipped.
    FCore->Rotation = nullptr;
    const TKelApplication& application = *KelApplication();
    for (int i = 0; i < application.GetComponentCount(); ++i) {
        auto* tool = dynamic_cast<TKelGraphicsTool*>(application.GetComponent(i));
        if (tool == nullptr || tool == this)
            continue;
        // The rotation tool is recognised by the type of its core, not by the tool's class.
        if (auto* rotation = dynamic_cast<TKelRotationToolCore*>(&tool->Core())) {
            FCore->Rotation = rotation;
            return;
        }
    }
}

void TKelFlipTool::AfterStartup() {
    TKelPanelTool::AfterStartup();
    FindRotationTool();
}

void TKelFlipTool::Flip(uint8_t kind) {
    if (TKelGraphicsDocument* document = GraphicsEditor->CurrentGraphicsDocument())
        FCore->Flip(*document, kind);
}

void TKelFlipTool::NoDocument() {
    if (Frame != nullptr)
        Frame->ShowNoImage();
}

void TKelFlipTool::Activate() {
    TKelPanelTool::Activate();
    if (Frame != nullptr)
        Frame->UpdatePreviews(GraphicsEditor->CurrentGraphicsDocument());
}

void TKelFlipTool::RegisterDemoCommands() {
    if (DemonstrationModule == nullptr || Frame == nullptr)
        return;
    TKelDemonstrationModule& demo = *DemonstrationModule;
    TKelFlipFrame& frame = *Frame;
    // The demo commands capture the frame by reference, so the frame must outlive them. They call
    // the plain flips rather than the click handlers, so a replay does not record the word again.
    const std::string word = CommandWord;
    demo.AddDemoComponent(word, Button);
    demo.AddDemoComponent(word + "FlipHorizontal", frame.FlipHorizontalPaintBox);
    demo.AddDemoComponent(word + "FlipVertical", frame.FlipVerticalPaintBox);
    demo.AddDemoCommand(word + "FlipHorizontal", [&frame] { frame.FlipHorizontal(); });
    demo.AddDemoCommand(word + "FlipVertical", [&frame] { frame.FlipVertical(); });
}

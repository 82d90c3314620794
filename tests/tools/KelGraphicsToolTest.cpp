/*
 * Tests how graphics tools attach controls to views. Two probe tools are created as modules; for
 * each view, each tool's ControlClass makes a TProbeControl. The controls append "name on" and
 * "name off" to the shared Events list as they are activated and deactivated, so the order of a
 * tool switch can be checked. Each test first opens a 40 x 30 image so that a view exists.
 */
#include "tools/KelGraphicsTool.h"
#include "tests/editor/KelEditorFixture.h"
#include "tools/logic/KelGraphicsToolCore.h"
#include "view/KelGraphicsToolControl.h"
#include "view/KelGraphicsView.h"

#include <string>
#include <vector>

namespace {

// Shared by every probe control in every test; a test clears it right before the step it checks.
std::vector<std::string> Events;

class TProbeControl : public TKelGraphicsToolControl {
public:
    TProbeControl(IKelToolControlList& tool, TKelGraphicsView& view, std::string name)
        : TKelGraphicsToolControl(tool, view), Name(std::move(name)) {}
    void Activate() override {
        TKelGraphicsToolControl::Activate();
        Events.push_back(Name + " on");
    }
    void Deactivate() override {
        TKelGraphicsToolControl::Deactivate();
        Events.push_back(Name + " off");
    }
    std::string Name;
};

class TProbeTool : public TKelGraphicsTool {
public:
    explicit TProbeTool(std::string name) : Core_(nullptr) {
        // Called once per view; the name is captured by copy, so each control keeps its tool's
        // label.
        ControlClass = [this, name](TKelGraphicsView& view) {
            TKelGraphicsToolControl::Create<TProbeControl>(*this, view, name);
        };
    }
    TKelGraphicsToolCore& Core() override { return Core_; }

private:
    TKelGraphicsToolCore Core_;
};

class GraphicsToolTest : public KelEditorFixture {
protected:
    GraphicsToolTest() {
        Application->CreateModule(First, std::string("first"));
        Application->CreateModule(Second, std::string("second"));
    }
    void Open() {
        ASSERT_TRUE(
            GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 40, 30))));
    }
    TProbeTool* First = nullptr;
    TProbeTool* Second = nullptr;
};

// One open file means one view, so each tool has exactly one control, and closing the file removes
// both.
TEST_F(GraphicsToolTest, EveryViewGetsOneControlOfEveryToolAndClosingTakesThemAway) {
    Open();
    ASSERT_EQ(First->ControlCount(), 1);
    ASSERT_EQ(Second->ControlCount(), 1);
    EXPECT_EQ(&First->Control(0).View, View());
    Trigger(GraphicsEditor->CloseMenuItem);
    EXPECT_EQ(First->ControlCount(), 0);
    EXPECT_EQ(Second->ControlCount(), 0);
}

// Events is cleared after First is selected, so only the switch is logged: the old tool's control
// goes off before the new one's goes on.
TEST_F(GraphicsToolTest, SelectingAToolDeactivatesTheOtherFirst) {
    Open();
    First->Select();
    Events.clear();
    Second->Select();
    EXPECT_EQ(Events, (std::vector<std::string>{"first off", "second on"}));
    EXPECT_EQ(GraphicsEditor->ActiveTool, Second);
    EXPECT_FALSE(First->Active);
    EXPECT_TRUE(Second->Active);
    EXPECT_TRUE(Second->Control(0).Active);
}

// While a tool edit is open, the editor reports nothing to undo. Detach clears both the document
// and the view.
TEST_F(GraphicsToolTest, AttachOpensAnEditOfTheViewsDocument) {
    Open();
    First->Attach(*View());
    EXPECT_EQ(First->Document(), Document());
    EXPECT_TRUE(Document()->ToolEditActive);
    EXPECT_FALSE(GraphicsEditor->CanUndo());
    First->Detach();
    EXPECT_EQ(First->Document(), nullptr);
    EXPECT_EQ(First->View, nullptr);
    EXPECT_FALSE(Document()->ToolEditActive);
}

// Deleting the active tool removes its single control from the view's objects and leaves the
// editor with no active tool.
TEST_F(GraphicsToolTest, AToolGoingFirstTakesItsControlsOutOfTheViews) {
    Open();
    const int objects = View()->Objects.Count();
    First->Select();
    delete First;
    EXPECT_EQ(View()->Objects.Count(), objects - 1);
    EXPECT_EQ(GraphicsEditor->ActiveTool, nullptr);
}

} // namespace

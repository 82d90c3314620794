/*
 * Tests the flip tool through its frame and the demonstration player. The fixture opens a 4 x 3
 * pattern picture and clicks the tool's toolbar button. Each test then clicks the two preview
 * boxes, the undo and redo buttons, or sends script words, and reads pixels from both the
 * document's image and its original image. Other tests check the rotation tool's angle after
 * flips, and check that clicks recorded from an empty script replay onto a fresh picture with the
 * same result.
 */
#include "tools/KelFlipTool.h"
#include "app/framework/KelToolPanel.h"
#include "demo/KelDemoPoints.h"
#include "tests/tools/KelComponentOf.h"
#include "tests/tools/KelDemoWords.h"
#include "tests/tools/KelPatternImage.h"
#include "tests/tools/KelToolWindowFixture.h"
#include "tools/KelFlipFrame.h"
#include "tools/KelNumberSpinEdit.h"
#include "tools/KelPaintBox.h"
#include "tools/KelResize2Tool.h"
#include "tools/KelRotationTool.h"
#include "tools/KelRotationToolFrame.h"
#include "tools/logic/KelRotationToolCore.h"

#include <QToolButton>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class FlipToolTest : public KelToolWindowFixture {
protected:
    // Tool and Frame are looked up before the file is opened and the button clicked. If either
    // assertion fails, the steps that dereference them are not reached.
    void SetUp() override {
        Tool = ComponentOf<TKelFlipTool>();
        ASSERT_NE(Tool, nullptr);
        Frame = Tool->Frame;
        ASSERT_NE(Frame, nullptr);
        ASSERT_TRUE(
            GraphicsEditor->OpenFile(Path(WritePatternImage(Folder.Path() / "a.png", 4, 3))));
        Click(ToolPanel->Toolbar->widgetForAction(Tool->Button));
    }
    // At reads the working image and OriginalAt the original image. The tests check both, so a
    // flip has to reach both pictures.
    static uint32_t At(int x, int y) { return PixelOf(*Document()->Image.Pixels(), x, y); }
    static uint32_t OriginalAt(int x, int y) {
        return PixelOf(*Document()->OriginalImage.Pixels(), x, y);
    }
    // Every pixel of the 4 x 3 picture, row by row.
    static std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }
    QWidget* ButtonWidget() const { return ToolPanel->Toolbar->widgetForAction(Tool->Button); }

    TKelFlipTool* Tool = nullptr;
    TKelFlipFrame* Frame = nullptr;
};

// Four clicks give four history entries: a click that undoes the previous flip is still its own
// step. After a left-right flip, the new top-left pixel is the old one at (3, 0); after a
// top-bottom flip, it is the old one at (0, 2).
TEST_F(FlipToolTest, ClickingThePreviewsMirrorsBothPicturesAndTwiceRestoresThem) {
    const uint32_t topLeft = At(0, 0);
    const uint32_t topRight = At(3, 0);
    const uint32_t bottomLeft = At(0, 2);
    Click(Frame->FlipHorizontalPaintBox);
    EXPECT_EQ(At(0, 0), topRight);
    EXPECT_EQ(OriginalAt(0, 0), topRight);
    EXPECT_FALSE(Document()->Saved);
    Click(Frame->FlipHorizontalPaintBox);
    EXPECT_EQ(At(0, 0), topLeft);
    Click(Frame->FlipVerticalPaintBox);
    EXPECT_EQ(At(0, 0), bottomLeft);
    EXPECT_EQ(OriginalAt(0, 0), bottomLeft);
    Click(Frame->FlipVerticalPaintBox);
    EXPECT_EQ(At(0, 0), topLeft);
    EXPECT_EQ(Document()->History.Count(), 4);
}

// Undo and redo come from the tool's own frame, and the flip tool stays the active tool after
// undo.
TEST_F(FlipToolTest, UndoMirrorsBackAndRedoAgain) {
    const uint32_t topLeft = At(0, 0);
    const uint32_t topRight = At(3, 0);
    Click(Frame->FlipHorizontalPaintBox);
    Click(Frame->UndoTBXButton);
    EXPECT_EQ(At(0, 0), topLeft);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
    Click(Frame->RedoTBXButton);
    EXPECT_EQ(At(0, 0), topRight);
}

// The previews must be at least two pixels smaller than the paint box's height. A pixel (x, y) of
// the left-right preview equals the top-bottom preview's pixel at (w - 1 - x, h - 1 - y). For
// example, (0, 0) matches (w - 1, h - 1).
TEST_F(FlipToolTest, TheTwoPreviewsAreTheThumbnailMirroredEachWay) {
    const TKelLTBitmap* horizontal = Frame->HorizontalPreview.get();
    const TKelLTBitmap* vertical = Frame->VerticalPreview.get();
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    const int w = horizontal->Width();
    const int h = horizontal->Height();
    ASSERT_EQ(vertical->Width(), w);
    EXPECT_LE(std::max(w, h), Frame->FlipHorizontalPaintBox->height() - 2);
    // Mirrored left-right is mirrored top-bottom turned by a half turn.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{w / 2, h / 3}})
        EXPECT_EQ(PixelOf(*horizontal->Pixels(), x, y),
                  PixelOf(*vertical->Pixels(), w - 1 - x, h - 1 - y));
}

// Each flip negates the angle: 0.25 becomes -0.25, then 0.25 again. Undo reverts only the last
// flip, giving -0.25.
TEST_F(FlipToolTest, AFlipNegatesTheRotationToolsAngleAndUndoNegatesItBack) {
    auto* rotation = ComponentOf<TKelRotationTool>();
    ASSERT_NE(rotation, nullptr);
    rotation->Rotation().SetAngle(0.25L);
    Click(Frame->FlipVerticalPaintBox);
    EXPECT_EQ(rotation->Rotation().Engine.Angle, -0.25L);
    Click(Frame->FlipHorizontalPaintBox);
    EXPECT_EQ(rotation->Rotation().Engine.Angle, 0.25L);
    Click(Frame->UndoTBXButton);
    EXPECT_EQ(rotation->Rotation().Engine.Angle, -0.25L);
}

// The engine angle starts at -10 degrees in radians, and a flip turns it to +10. The spin edit is
// still expected to show -10, so it shows the angle with the opposite sign from the engine.
TEST_F(FlipToolTest, AFlipOfAPictureTurnedByTenDegreesShowsMinusTen) {
    auto* rotation = ComponentOf<TKelRotationTool>();
    ASSERT_NE(rotation, nullptr);
    rotation->Rotation().SetAngle(-10.0L * 3.14159265358979323846L / 180);
    Click(Frame->FlipHorizontalPaintBox);
    EXPECT_DOUBLE_EQ(rotation->Frame->AngleRxSpinEdit->value(), -10.0);
}

// The words are matched without regard to case. Traced: H puts topRight at (0, 0); V puts
// bottomRight there; H gives bottomLeft; V restores topLeft. Each word is one history step, four
// in all.
TEST_F(FlipToolTest, EachWordFlipsAsItsPreviewDoesAndTheToolsWordSelectsIt) {
    const uint32_t topLeft = At(0, 0);
    const uint32_t topRight = At(3, 0);
    const uint32_t bottomLeft = At(0, 2);
    const uint32_t bottomRight = At(3, 2);
    const struct {
        const char* Line;
        uint32_t TopLeft;
    } cases[] = {{"FlipFlipHorizontal", topRight},
                 {"flipflipvertical", bottomRight},
                 {"FLIPFLIPHORIZONTAL", bottomLeft},
                 {"FlipFlipVertical", topLeft}};
    for (const auto& c : cases) {
        ASSERT_TRUE(DemoCommand(c.Line)) << c.Line;
        EXPECT_EQ(At(0, 0), c.TopLeft) << c.Line;
        EXPECT_EQ(OriginalAt(0, 0), c.TopLeft) << c.Line;
    }
    EXPECT_EQ(Document()->History.Count(), 4);

    // A different tool is selected first, so the bare word "Flip" has to switch tools to pass.
    ComponentOf<TKelResize2Tool>()->Select();
    ASSERT_NE(GraphicsEditor->ActiveTool, Tool);
    ASSERT_TRUE(DemoCommand("Flip"));
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
}

TEST_F(FlipToolTest, TheToolsElementsAreFoundAtTheirWidgetsCentres) {
    Idle();
    // Element names are looked up without regard to case here too ("flipflipvertical").
    ExpectElementsAtTheirCentres({{"Flip", ButtonWidget()},
                                  {"FlipFlipHorizontal", Frame->FlipHorizontalPaintBox},
                                  {"flipflipvertical", Frame->FlipVerticalPaintBox}});
}

// Resize2 is selected first, so clicking the button changes tools. The button yields a pointer
// move, a message and its word; each preview yields a pointer move and its word, written in its
// mixed-case spelling.
TEST_F(FlipToolTest, RecordingWritesTheLinesOfTheButtonAndPreviewsAndTheyReplay) {
    ComponentOf<TKelResize2Tool>()->Select();
    const std::vector<std::string> lines = RecordedLines([this] {
        Click(ButtonWidget());
        Click(Frame->FlipHorizontalPaintBox);
        Click(Frame->FlipVerticalPaintBox);
    });
    EXPECT_EQ(lines,
              (std::vector<std::string>{"MouseCurvedMove Flip", "Message \"Flip\"", "Flip",
                                        "MouseCurvedMove FlipFlipHorizontal", "FlipFlipHorizontal",
                                        "MouseCurvedMove FlipFlipVertical", "FlipFlipVertical"}));
    const std::vector<uint32_t> flipped = Pixels();

    // Not recording: nothing more.
    Click(Frame->FlipHorizontalPaintBox);
    // After StopRecording, a click leaves the script's line count unchanged.
    EXPECT_EQ(DemonstrationModule->Playback().Script.ScriptLines->size(), lines.size());

    Document()->Saved = true;
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WritePatternImage(Folder.Path() / "b.png", 4, 3))));
    ComponentOf<TKelResize2Tool>()->Select();
    Idle();
    // b.png is a new, unflipped pattern, so it must differ from the flipped pixels before replay.
    // Replay skips the pointer moves and messages. The "Flip" word adds no history entry, so only
    // the two preview words count.
    ASSERT_NE(Pixels(), flipped);
    ASSERT_TRUE(ReplayWords(lines));
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
    EXPECT_EQ(Pixels(), flipped);
    EXPECT_EQ(Document()->History.Count(), 2);
}

} // namespace

#include "tools/KelFlipTool.h"
#include "app/framework/KelToolPanel.h"
#include "tests/tools/KelComponentOf.h"
#include "tests/tools/KelPatternImage.h"
#include "tests/tools/KelToolWindowFixture.h"
#include "tools/KelFlipFrame.h"
#include "tools/KelPaintBox.h"
#include "tools/KelRotationTool.h"
#include "tools/KelRotationToolFrame.h"
#include "tools/logic/KelRotationToolCore.h"

#include <QDoubleSpinBox>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

class FlipToolTest : public KelToolWindowFixture {
protected:
    void SetUp() override {
        Tool = ComponentOf<TKelFlipTool>();
        ASSERT_NE(Tool, nullptr);
        Frame = Tool->Frame;
        ASSERT_NE(Frame, nullptr);
        ASSERT_TRUE(
            GraphicsEditor->OpenFile(Path(WritePatternImage(Folder.Path() / "a.png", 4, 3))));
        Click(ToolPanel->Toolbar->widgetForAction(Tool->Button));
    }
    static uint32_t At(int x, int y) { return PixelOf(*Document()->Image.Pixels(), x, y); }
    static uint32_t OriginalAt(int x, int y) {
        return PixelOf(*Document()->OriginalImage.Pixels(), x, y);
    }

    TKelFlipTool* Tool = nullptr;
    TKelFlipFrame* Frame = nullptr;
};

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

TEST_F(FlipToolTest, AFlipOfAPictureTurnedByTenDegreesShowsMinusTen) {
    auto* rotation = ComponentOf<TKelRotationTool>();
    ASSERT_NE(rotation, nullptr);
    rotation->Rotation().SetAngle(-10.0L * 3.14159265358979323846L / 180);
    Click(Frame->FlipHorizontalPaintBox);
    EXPECT_DOUBLE_EQ(rotation->Frame->AngleRxSpinEdit->value(), -10.0);
}

} // namespace

/*
 * Tests a flip tool core that mirrors the document's picture horizontally or vertically and, when
 * given a rotation tool core, keeps that tool's angle and shown text in step with the mirror. Each
 * test starts from a 20 x 10 pattern picture opened in SetUp and checks pixels, crop rectangle,
 * angle, shown text and the history steps that undo and redo walk through. The rotation core and
 * the flip core report to the same recording hooks, so a test can read back what either one showed
 * or logged.
 */
#include "tools/logic/KelFlipToolCore.h"

#include "ToolTestSupport.h"

#include "tools/logic/KelHistorySteps.h"
#include "tools/logic/KelRotationToolCore.h"

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order, so Hooks must come before Rotation and Rotation before
// Tool, because each takes the address of the one above it.
class KelFlipToolCore : public testing::Test {
protected:
    void SetUp() override { OpenPattern(Document, 20, 10); }

    TRecordingHooks Hooks;
    TKelRotationToolCore Rotation{&Hooks};
    TKelFlipToolCore Tool{&Rotation, &Hooks};
    TKelGraphicsDocument Document;
};

TEST_F(KelFlipToolCore, FlippingATurnedPictureNegatesTheAngle) {
    Hooks.Type(Rotation, 10);
    ASSERT_TRUE(Rotation.ApplyButtonClick(Document, Hooks.FieldValue()));
    // The exact long double angle is kept so that the flip can be checked to give its negation bit
    // for bit, not just to the shown precision.
    const long double angle = Rotation.Engine.Angle;
    TKelPixelBuffer turned;
    KeepPicture(Document, turned);

    ASSERT_TRUE(Tool.Flip(Document, FlipKindHorizontal));
    EXPECT_EQ(Hooks.ShownText(), "-10.0");
    EXPECT_EQ(Rotation.Engine.Angle, -angle);
    // A horizontal mirror sends column 0 to column Width - 1, here 19, in the same row.
    EXPECT_EQ(PixelAt(*Document.Image.Pixels(), 0, 5), PixelAt(turned, turned.Width - 1, 5));
    // Two steps: the rotation's apply and the flip.
    EXPECT_EQ(Document.History.Count(), 2);
    EXPECT_FALSE(Document.ToolEditActive);

    // A second flip must give back the turned picture exactly and the original positive angle,
    // adding a third step.
    ASSERT_TRUE(Tool.Flip(Document, FlipKindHorizontal));
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), &turned));
    EXPECT_EQ(Rotation.Engine.Angle, angle);
    EXPECT_EQ(Hooks.ShownText(), "10.0");
    EXPECT_EQ(Document.History.Count(), 3);
}

TEST_F(KelFlipToolCore, UndoMirrorsAgainAndRedoRepeatsTheFlip) {
    TKelPixelBuffer before;
    KeepPicture(Document, before);
    Document.SetCropRect(Rect(2, 3, 10, 8));
    ASSERT_TRUE(Tool.Flip(Document, FlipKindVertical));
    // Mirroring 10 rows maps rows top 3 and bottom 8 to 10 - 8 = 2 and 10 - 3 = 7.
    EXPECT_EQ(Document.CropRect, Rect(2, 2, 10, 7));
    // Row 0 now holds what was row 9 (10 - 1 - 0), in both the picture and its original.
    EXPECT_EQ(PixelAt(*Document.Image.Pixels(), 4, 0), PatternPixel(4, 9));
    EXPECT_EQ(PixelAt(*Document.OriginalImage.Pixels(), 4, 0), PatternPixel(4, 9));
    TKelPixelBuffer flipped;
    KeepPicture(Document, flipped);

    Hooks.Log.clear();
    UndoStep(Document);
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), &before));
    EXPECT_TRUE(SamePixels(Document.OriginalImage.Pixels(), &before));
    EXPECT_EQ(Document.CropRect, Rect(2, 3, 10, 8));
    // Undoing logs exactly a wait, a preview refresh and the end of the wait, in that order.
    EXPECT_EQ(Hooks.Log, (std::vector<std::string>{"wait", "previews", "end wait"}));

    RedoStep(Document);
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), &flipped));
    EXPECT_EQ(Document.CropRect, Rect(2, 2, 10, 7));
}

TEST_F(KelFlipToolCore, HorizontalFlipMovesTheCropAcross) {
    Document.SetCropRect(Rect(2, 3, 10, 8));
    ASSERT_TRUE(Tool.Flip(Document, FlipKindHorizontal));
    // Across 20 columns, left 2 and right 10 become 20 - 10 = 10 and 20 - 2 = 18.
    EXPECT_EQ(Document.CropRect, Rect(10, 3, 18, 8));
    EXPECT_EQ(Tool.LastKind, FlipKindHorizontal);
}

TEST_F(KelFlipToolCore, OtherKindsChangeNothingAndRecordNothing) {
    Hooks.Type(Rotation, 10);
    ASSERT_TRUE(Rotation.ApplyButtonClick(Document, Hooks.FieldValue()));
    const long double angle = Rotation.Engine.Angle;
    // Kinds that are not one of the two flips are refused: Flip returns false, the angle stays,
    // and the history keeps only the rotation's step.
    for (const uint8_t kind : {0, 1, 2, 5}) {
        EXPECT_FALSE(Tool.Flip(Document, kind));
        EXPECT_EQ(Rotation.Engine.Angle, angle);
    }
    EXPECT_EQ(Document.History.Count(), 1);
}

TEST_F(KelFlipToolCore, WithoutARotationToolAFlipStillMirrorsAndUndoes) {
    // With no rotation core the flip has no angle to keep but must still mirror and be undoable.
    TKelFlipToolCore alone(nullptr, &Hooks);
    TKelPixelBuffer before;
    KeepPicture(Document, before);
    ASSERT_TRUE(alone.Flip(Document, FlipKindHorizontal));
    EXPECT_EQ(PixelAt(*Document.Image.Pixels(), 0, 5), PatternPixel(19, 5));
    UndoStep(Document);
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), &before));
}

TEST_F(KelFlipToolCore, AnOpenedDocumentGetsItsPreviews) {
    // Own hooks, so that the log holds only what this flip core asked for, apart from the
    // fixture's tool.
    TRecordingHooks own;
    TKelFlipToolCore flip(nullptr, &own);
    // The flip core was never given this document, yet the document's opening still reaches its
    // hooks as one preview request.
    Document.NotifyOpened();
    EXPECT_EQ(own.Log, std::vector<std::string>{"previews"});
}

} // namespace

/*
 * Tests the edit session of the base graphics tool core: Attach opens an edit on a document, the
 * tool writes into the document's editable image in place and names the changed rectangle, and
 * Detach commits that as one undoable step, while Revert restores the committed pixels without a
 * step. After each commit, undo and redo, the document's committed copy must match the picture,
 * and a committed copy that another bitmap shares must never be written into. A second tool
 * attaching to the same document first commits and detaches the first one.
 */
#include "tools/logic/KelGraphicsToolCore.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tests/tools/logic/ToolTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A tool that paints a block into the working image in place, as a brush
// would, and marks it changed.
class TBlockTool : public TKelGraphicsToolCore {
public:
    TBlockTool() : TKelGraphicsToolCore(nullptr) {}
    // Writes 0xEE into byte 1 of each pixel in the half-open block, Left to Right and Top to
    // Bottom; the tool must be attached, since Document is only set between Attach and Detach.
    void PaintBlock(const TRect& block) {
        TKelPixels& image = *Document->EditableImage();
        for (int y = block.Top; y < block.Bottom; ++y)
            for (int x = block.Left; x < block.Right; ++x)
                image.PixelAddress(x, y)[1] = 0xEE;
        // Without a changed rectangle the base has nothing to commit, as NothingChangedMeansNoStep
        // shows.
        Document->ChangedRect = block;
    }
};

class GraphicsToolCoreTest : public ::testing::Test {
protected:
    // A 9 x 7 pattern, opened before any test attaches the tool.
    GraphicsToolCoreTest() { OpenPattern(Document, 9, 7); }
    TKelGraphicsDocument Document;
    TBlockTool Tool;
};

TEST_F(GraphicsToolCoreTest, AnInPlaceChangeIsCommittedAsOneUndoableStep) {
    TKelPixelBuffer before, after;
    KeepPicture(Document, before);
    Tool.Attach(Document);
    Tool.PaintBlock(Rect(2, 1, 5, 4));
    KeepPicture(Document, after);
    Tool.Detach();

    EXPECT_FALSE(Document.ToolEditActive);
    EXPECT_FALSE(Document.Saved);
    // After the commit the committed copy holds the painted picture, not the one from before the
    // edit.
    EXPECT_TRUE(SamePixels(Document.CommittedPixels.Pixels(), Document.GetImageBuffer()));
    ASSERT_TRUE(Document.History.CanUndo());
    Document.History.Undo();
    EXPECT_TRUE(SamePixels(&before, Document.GetImageBuffer()));
    EXPECT_TRUE(SamePixels(&before, Document.CommittedPixels.Pixels()));
    Document.History.Redo();
    EXPECT_TRUE(SamePixels(&after, Document.GetImageBuffer()));
    EXPECT_TRUE(SamePixels(&after, Document.CommittedPixels.Pixels()));
}

TEST_F(GraphicsToolCoreTest, AnEditNeverWritesIntoACommittedCopySomeoneShares) {
    TKelPixelBuffer before, after;
    KeepPicture(Document, before);
    // An undo snapshot holding the committed copy without a copy of its own.
    TKelLTBitmap kept;
    // Sharing rather than copying, so a write through the committed copy would also show in kept.
    kept.Share(Document.CommittedPixels);
    Tool.Attach(Document);
    Tool.PaintBlock(Rect(1, 1, 4, 3));
    KeepPicture(Document, after);
    Tool.Detach();
    // The new pixels reach the committed copy while kept still holds the old ones, so the edit
    // went into storage of its own.
    EXPECT_TRUE(SamePixels(&after, Document.CommittedPixels.Pixels()));
    EXPECT_TRUE(SamePixels(&before, kept.Pixels()));

    // Undo and redo write the committed copy as well.
    kept.Share(Document.CommittedPixels);
    Document.History.Undo();
    EXPECT_TRUE(SamePixels(&before, Document.CommittedPixels.Pixels()));
    EXPECT_TRUE(SamePixels(&after, kept.Pixels()));
    kept.Share(Document.CommittedPixels);
    Document.History.Redo();
    EXPECT_TRUE(SamePixels(&after, Document.CommittedPixels.Pixels()));
    EXPECT_TRUE(SamePixels(&before, kept.Pixels()));
}

// Attach and Detach with no paint leave no step and clear the tool's document pointer.
TEST_F(GraphicsToolCoreTest, NothingChangedMeansNoStep) {
    Tool.Attach(Document);
    Tool.Detach();
    EXPECT_FALSE(Document.History.CanUndo());
    EXPECT_EQ(Tool.Document, nullptr);
}

TEST_F(GraphicsToolCoreTest, RevertGivesTheCommittedPixelsBackWithoutAStep) {
    TKelPixelBuffer before;
    KeepPicture(Document, before);
    Tool.Attach(Document);
    // The whole 9 x 7 picture is overwritten, so any pixel Revert missed would show in the
    // comparison.
    Tool.PaintBlock(Rect(0, 0, 9, 7));
    Tool.Revert();
    EXPECT_TRUE(SamePixels(&before, Document.GetImageBuffer()));
    EXPECT_FALSE(Document.ToolEditActive);
    EXPECT_FALSE(Document.History.CanUndo());
    EXPECT_EQ(Tool.Document, nullptr);
}

TEST_F(GraphicsToolCoreTest, AnotherToolsEditIsCommittedBeforeANewOneOpens) {
    TBlockTool other;
    other.Attach(Document);
    other.PaintBlock(Rect(1, 1, 2, 2));
    // Attaching while other still holds an edit ends other's session, commits its block as a step
    // and makes Tool the editing tool.
    Tool.Attach(Document);
    EXPECT_EQ(other.Document, nullptr);
    EXPECT_TRUE(Document.History.CanUndo());
    EXPECT_EQ(Document.EditingTool, &Tool);
    Tool.Detach();
}

} // namespace

/*
 * Tests the resize tool core's Perform, which resizes the document's picture and its original in
 * proportion, scales the crop rectangle with edges rounded inwards and records one undoable step.
 * Sizes below 1 become 1, while sizes beyond what a file may hold or beyond the memory available
 * are refused, with the reason left in Refusal and the document left untouched. The memory case
 * runs in a forked child whose address space is capped just above what it already uses.
 */
#include "tools/logic/KelResizeToolCore.h"

#include "ToolTestSupport.h"

#include "tools/logic/KelHistorySteps.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace {

TEST(KelResizeToolCore, PerformResizesBothPicturesAndTheCropAndUndoesExactly) {
    TKelResizeToolCore tool;
    TKelGraphicsDocument document;
    // An original twice the picture's size, as after a resize of the
    // picture alone.
    FillDocument(document, 40, 30, 80, 60);
    document.SetCropRect(Rect(10, 6, 30, 24));
    TKelPixelBuffer imageBefore;
    TKelPixelBuffer originalBefore;
    ASSERT_TRUE(document.CopyImagesTo(imageBefore, &originalBefore));
    TKelLTBitmap expected;
    ASSERT_TRUE(expected.AssignPixels(imageBefore));
    // The expected pixels come from the bitmap's own ResizeTo on the same input, so Perform must
    // match that resize exactly.
    ASSERT_TRUE(expected.ResizeTo(25, 15));

    ASSERT_TRUE(tool.Perform(document, 25, 15));
    EXPECT_EQ(document.Image.Width(), 25);
    EXPECT_EQ(document.Image.Height(), 15);
    // In proportion: 25 * 80 / 40, 15 * 60 / 30.
    EXPECT_EQ(document.OriginalImage.Width(), 50);
    EXPECT_EQ(document.OriginalImage.Height(), 30);
    EXPECT_TRUE(SamePixels(document.Image.Pixels(), expected.Pixels()));
    // The committed copy follows the resized picture, so a later tool edit starts from it.
    EXPECT_TRUE(SamePixels(document.Image.Pixels(), document.CommittedPixels.Pixels()));
    // Edges rounded inwards: 6.25 -> 7, 18.75 -> 18, 3 -> 3, 12 -> 12.
    EXPECT_EQ(document.CropRect, Rect(7, 3, 18, 12));
    // Resizing both pictures and the crop is one step, so one undo reverses all three.
    EXPECT_EQ(document.History.Count(), 1);
    EXPECT_FALSE(document.Saved);
    EXPECT_FALSE(document.ToolEditActive);
    TKelPixelBuffer imageAfter;
    TKelPixelBuffer originalAfter;
    ASSERT_TRUE(document.CopyImagesTo(imageAfter, &originalAfter));

    UndoStep(document);
    EXPECT_TRUE(SamePixels(document.Image.Pixels(), &imageBefore));
    EXPECT_TRUE(SamePixels(document.OriginalImage.Pixels(), &originalBefore));
    EXPECT_TRUE(SamePixels(document.Image.Pixels(), document.CommittedPixels.Pixels()));
    EXPECT_EQ(document.CropRect, Rect(10, 6, 30, 24));

    RedoStep(document);
    EXPECT_TRUE(SamePixels(document.Image.Pixels(), &imageAfter));
    EXPECT_TRUE(SamePixels(document.OriginalImage.Pixels(), &originalAfter));
    EXPECT_EQ(document.CropRect, Rect(7, 3, 18, 12));
}

TEST(KelResizeToolCore, SizesBelowOneBecomeOne) {
    TKelResizeToolCore tool;
    TKelGraphicsDocument document;
    FillDocument(document, 8, 6);
    // Width 0 and height -4 are both raised to 1, and the original, the same size as the picture
    // here, goes to 1 as well.
    ASSERT_TRUE(tool.Perform(document, 0, -4));
    EXPECT_EQ(document.Image.Width(), 1);
    EXPECT_EQ(document.Image.Height(), 1);
    EXPECT_EQ(document.OriginalImage.Width(), 1);
}

TEST(KelResizeToolCore, SizesNoFileMayHoldAreRefusedUntouched) {
    TKelResizeToolCore tool;
    TKelGraphicsDocument document;
    FillDocument(document, 8, 6);
    // 100000 x 100000 is 10^10 pixels, refused as above the limit with no step and no edit left
    // open.
    EXPECT_FALSE(tool.Perform(document, 100000, 100000));
    EXPECT_EQ(tool.Refusal, TKelResizeRefusal::AboveLimit);
    EXPECT_EQ(document.Image.Width(), 8);
    EXPECT_EQ(document.OriginalImage.Width(), 8);
    EXPECT_EQ(document.History.Count(), 0);
    EXPECT_FALSE(document.ToolEditActive);
}

TEST(KelResizeToolCore, AResizeMemoryRefusesIsSaidSoAndChangesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any cap leaves";
#endif
    // Memory runs short in a child whose address space is capped a little
    // above what it uses.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TKelResizeToolCore tool;
        TKelGraphicsDocument document;
        FillDocument(document, 8, 6);
        rlimit cap{};
        // Reading the current limits first keeps the hard limit as it is, so only the soft one is
        // lowered.
        getrlimit(RLIMIT_AS, &cap);
        std::ifstream status("/proc/self/statm");
        size_t pages = 0;
        status >> pages;
        // The first number in statm is the program's size in pages, so the cap is that size in
        // bytes plus 64 << 20 = 67108864 bytes.
        cap.rlim_cur = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
        if (setrlimit(RLIMIT_AS, &cap) != 0)
            _exit(10);
        // 300 megapixels: within what a file may hold, far beyond the cap.
        const bool resized = tool.Perform(document, 20000, 15000);
        const bool untouched = document.Image.Width() == 8 && document.History.Count() == 0;
        // The exit code carries the outcome: 10 for a cap that could not be set, 11 for a resize
        // that succeeded, 12 for a changed document, otherwise the refusal as a number; _exit
        // skips the child's exit handlers, including the test framework's.
        _exit(resized ? 11 : !untouched ? 12 : static_cast<int>(tool.Refusal));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Only a refusal for lack of memory passes; the other codes are not values the test expects.
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(TKelResizeRefusal::NoMemory));

    // Outside the cap a fresh tool resizes the same 8 x 6 picture and reports no refusal.
    TKelResizeToolCore tool;
    TKelGraphicsDocument document;
    FillDocument(document, 8, 6);
    ASSERT_TRUE(tool.Perform(document, 4, 3));
    EXPECT_EQ(tool.Refusal, TKelResizeRefusal::None);
}

TEST(KelResizeToolCore, UndoWithoutCropLeavesNone) {
    TKelResizeToolCore tool;
    TKelGraphicsDocument document;
    FillDocument(document, 20, 10);
    ASSERT_TRUE(tool.Perform(document, 10, 5));
    // The picture had no crop before the resize, so undoing it must not leave one behind.
    UndoStep(document);
    EXPECT_FALSE(document.HasCropRect());
    EXPECT_EQ(document.Image.Width(), 20);
}

} // namespace

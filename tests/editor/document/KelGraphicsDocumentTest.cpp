/*
 * Checks the graphics document's own editing rules without touching files: the crop rectangle,
 * flips, the two resize calls and how they treat the original image and the crop, tool-edit
 * bookkeeping, scaled copies, replacing and copying both images, and how edits get committed. Most
 * tests fill the fixture's document through FillDocument and then read its fields directly. The
 * fixture's host is built on the formats object and records view refreshes as strings in Host.Log.
 * ShowDocument empties that log once a view exists, so a later expectation sees only what the step
 * under test adds. TTestTool objects write the events they hear into a caller's vector.
 */
#include "editor/document/KelGraphicsDocument.h"

#include "tests/editor/document/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Formats is declared before Host, so it is constructed first and Host can take it in its
// initializer; swapping these two members would hand Host an object not yet built.
class KelGraphicsDocument : public testing::Test {
protected:
    // A document with a view, so that refreshes show in Host.Log.
    void ShowDocument() {
        // Clearing after the assertion drops whatever filling the document and making the view
        // logged, so the log starts empty for the step under test.
        ASSERT_NE(Document.GetView(), nullptr);
        Host.Log.clear();
    }

    TKelGraphicsFormats Formats;
    TTestHost Host{Formats};
    TKelGraphicsDocument Document;
};

// Each case starts from a stale crop of (1, 1, 2, 2), so an empty result proves SetCropRect
// replaced it rather than kept it. The given rectangle is cut to the 100 x 80 image: (-10, 20, 50,
// 200) keeps (0, 20, 50, 80), while a rectangle that covers the whole image, or none of it, leaves
// no crop at all.
TEST_F(KelGraphicsDocument, SetCropRectKeepsTheIntersectionAndNeverTheWholeImage) {
    FillDocument(Document, 100, 80);
    ShowDocument();
    const struct {
        TRect Given;
        TRect Crop;
    } cases[] = {
        {Rect(0, 0, 100, 80), TRect{}},   // the whole image is no crop
        {Rect(-5, -5, 200, 90), TRect{}}, // nor is more than the image
        {Rect(-10, 20, 50, 200), Rect(0, 20, 50, 80)},
        {Rect(10, 10, 90, 70), Rect(10, 10, 90, 70)},
        {Rect(120, 0, 150, 10), TRect{}}, // outside: nothing to keep
    };
    for (const auto& c : cases) {
        Document.CropRect = Rect(1, 1, 2, 2);
        Document.SetCropRect(c.Given);
        EXPECT_EQ(Document.CropRect, c.Crop);
        EXPECT_EQ(Document.HasCropRect(), !c.Crop.IsEmpty());
    }
    // Every call refreshes the view once with the image size, even when the crop ends up empty, so
    // the five cases leave exactly five entries.
    EXPECT_EQ(Host.Log, std::vector<std::string>(std::size(cases), "size 100x80"));
}

// Without a crop, GetCropRect falls back to the image bounds; a crop inside the image, such as (5,
// 6, 7, 8), comes back unchanged, and ClearCropRect brings the fallback back.
TEST_F(KelGraphicsDocument, GetCropRectIsTheWholeImageWithoutCrop) {
    FillDocument(Document, 30, 20);
    EXPECT_EQ(Document.GetCropRect(), Rect(0, 0, 30, 20));
    Document.SetCropRect(Rect(5, 6, 7, 8));
    EXPECT_EQ(Document.GetCropRect(), Rect(5, 6, 7, 8));
    Document.ClearCropRect();
    EXPECT_EQ(Document.GetCropRect(), Rect(0, 0, 30, 20));
}

// Both flips mirror the crop across the image. On a 20-wide image the horizontal flip maps left 4
// to 20 - 4 = 16 and right 12 to 8, giving (8, 2, 16, 5). On 10 rows the vertical flip maps top 2
// to 8 and bottom 5 to 5, giving (4, 5, 12, 8). Each case builds its own document so one case's
// flips cannot carry into the next.
TEST_F(KelGraphicsDocument, FlipsMirrorBothImagesAndTheCropAndTwiceRestoreThem) {
    const struct {
        const char* Name;
        // A pointer to the member flip, called below as (document.*c.Flip)(); the parentheses are
        // needed because a call binds tighter than .*.
        bool (TKelGraphicsDocument::*Flip)();
        TRect FlippedCrop;
        TPoint FromTopLeft; // where pixel (0, 0) goes
    } cases[] = {
        {"horizontal", &TKelGraphicsDocument::FlipHorizontal, Rect(8, 2, 16, 5), TPoint{19, 0}},
        {"vertical", &TKelGraphicsDocument::FlipVertical, Rect(4, 5, 12, 8), TPoint{0, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TKelGraphicsDocument document;
        FillDocument(document, 20, 10);
        document.SetCropRect(Rect(4, 2, 12, 5));
        // Snapshots taken before the first flip, compared against the images after the second one.
        const auto image = document.Image.Clone();
        const auto original = document.OriginalImage.Clone();

        ASSERT_TRUE((document.*c.Flip)());
        EXPECT_EQ(document.CropRect, c.FlippedCrop);
        EXPECT_EQ(PixelAt(*document.Image.Pixels(), c.FromTopLeft.X, c.FromTopLeft.Y),
                  PixelAt(*image->Pixels(), 0, 0));
        EXPECT_EQ(PixelAt(*document.OriginalImage.Pixels(), c.FromTopLeft.X, c.FromTopLeft.Y),
                  PixelAt(*original->Pixels(), 0, 0));
        // A flip also commits: the committed pixels match the flipped image without a separate
        // ImageChanged call.
        EXPECT_TRUE(SamePixels(document.CommittedPixels.Pixels(), document.Image.Pixels()));

        ASSERT_TRUE((document.*c.Flip)());
        EXPECT_EQ(document.CropRect, Rect(4, 2, 12, 5));
        EXPECT_TRUE(SamePixels(document.Image.Pixels(), image->Pixels()));
        EXPECT_TRUE(SamePixels(document.OriginalImage.Pixels(), original->Pixels()));
    }
}

// With no image filled in, neither flip has anything to mirror and each reports false.
TEST_F(KelGraphicsDocument, FlippingAnEmptyDocumentFails) {
    EXPECT_FALSE(Document.FlipHorizontal());
    EXPECT_FALSE(Document.FlipVertical());
}

// SetImageSize scales the crop by 33 / 100 and rounds it inwards. Left 10 becomes 3.3, raised to
// 4, and right 90 becomes 29.7, lowered to 29, so the crop stays inside the scaled area.
TEST_F(KelGraphicsDocument, SetImageSizeScalesTheCropInwards) {
    FillDocument(Document, 100, 100);
    Document.CropRect = Rect(10, 10, 90, 90);
    ASSERT_TRUE(Document.SetImageSize(33, 33, true));
    EXPECT_EQ(Document.CropRect, Rect(4, 4, 29, 29));
    EXPECT_EQ(Document.Image.Width(), 33);
    EXPECT_EQ(PixelAt(*Document.Image.Pixels(), 5, 5), (std::array<uint8_t, 3>{0, 0, 0}));

    // With the last argument false the crop is left as it was, even though the image doubles.
    ASSERT_TRUE(Document.SetImageSize(66, 66, false));
    EXPECT_EQ(Document.CropRect, Rect(4, 4, 29, 29));

    // A zero width fails and leaves both the image width and the crop from the previous successful
    // call.
    EXPECT_FALSE(Document.SetImageSize(0, 10, true));
    EXPECT_EQ(Document.Image.Width(), 66);
    EXPECT_EQ(Document.CropRect, Rect(4, 4, 29, 29));
}

// The original image is scaled by the same factors as the working image, new size over old size
// per side, rounded half to even and raised to at least 1. For a 200 x 100 original with a 100 x
// 50 image going to 10 x 1, the factors are 0.1 and 0.02, so the original becomes 20 x 2.
TEST_F(KelGraphicsDocument, ResizeImagesKeepsTheOriginalInProportion) {
    const struct {
        int OriginalWidth, OriginalHeight, Width, Height;
        int NewWidth, NewHeight, NewOriginalWidth, NewOriginalHeight;
    } cases[] = {
        {200, 100, 100, 50, 10, 1, 20, 2},
        {100, 50, 100, 50, 7, 3, 7, 3}, // same size: exactly the new size
        {50, 20, 100, 50, 1, 1, 1, 1},  // 0.5 and 0.4 become at least 1
        {30, 10, 20, 20, 5, 2, 8, 1},   // 7.5 ties to 8, 1.0
        {50, 10, 20, 20, 5, 2, 12, 1},  // 12.5 ties to 12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.OriginalWidth << "x" << c.OriginalHeight);
        TKelGraphicsDocument document;
        FillDocument(document, c.Width, c.Height, c.OriginalWidth, c.OriginalHeight);
        // The third argument scales the original along; the fourth, false here, leaves the crop
        // alone.
        ASSERT_TRUE(document.ResizeImages(c.NewWidth, c.NewHeight, true, false));
        EXPECT_EQ(document.Image.Width(), c.NewWidth);
        EXPECT_EQ(document.Image.Height(), c.NewHeight);
        EXPECT_EQ(document.OriginalImage.Width(), c.NewOriginalWidth);
        EXPECT_EQ(document.OriginalImage.Height(), c.NewOriginalHeight);
        EXPECT_TRUE(SamePixels(document.CommittedPixels.Pixels(), document.Image.Pixels()));
    }
}

// With the original left unscaled and the crop scaled, the resize from 100 x 100 to 33 x 33 moves
// the crop (10, 10, 90, 90) to (4, 4, 29, 29), as SetImageSize does, and refreshes the view once.
TEST_F(KelGraphicsDocument, ResizeImagesLeavesTheOriginalOrScalesTheCropOnRequest) {
    FillDocument(Document, 100, 100, 40, 30);
    Document.CropRect = Rect(10, 10, 90, 90);
    ShowDocument();
    ASSERT_TRUE(Document.ResizeImages(33, 33, false, true));
    EXPECT_EQ(Document.OriginalImage.Width(), 40);
    EXPECT_EQ(Document.OriginalImage.Height(), 30);
    EXPECT_EQ(Document.CropRect, Rect(4, 4, 29, 29));
    EXPECT_EQ(Host.Log, (std::vector<std::string>{"size 33x33"}));

    // A zero width fails before anything changes: the image keeps 33 columns and the crop stays.
    EXPECT_FALSE(Document.ResizeImages(0, 5, false, true));
    EXPECT_EQ(Document.Image.Width(), 33);
    EXPECT_EQ(Document.CropRect, Rect(4, 4, 29, 29));
}

// Starting an edit while another tool's edit is open ends the open one first. The first tool is
// detached while ChangedRect still holds that edit's (1, 2, 3, 4). Only then is ChangedRect
// cleared and the second tool made the editing tool, which logs nothing on taking over.
TEST_F(KelGraphicsDocument, BeginToolEditMakesTheOpenEditCommitFirst) {
    std::vector<std::string> log;
    TTestTool first("first", log);
    TTestTool second("second", log);
    FillDocument(Document, 10, 10);
    TRect changedAtDetach;
    // ChangedRect is read at the moment of the detach, since it has been cleared by the time
    // BeginToolEdit returns.
    first.OnDetach = [&] { changedAtDetach = Document.ChangedRect; };

    Document.BeginToolEdit(&first);
    Document.ChangedRect = Rect(1, 2, 3, 4);
    Document.BeginToolEdit(&second);

    EXPECT_EQ(log, (std::vector<std::string>{"first detach"}));
    EXPECT_EQ(changedAtDetach, Rect(1, 2, 3, 4));
    EXPECT_TRUE(Document.ToolEditActive);
    EXPECT_EQ(Document.EditingTool, &second);
    EXPECT_TRUE(Document.ChangedRect.IsEmpty());
}

// EndToolEdit from the tool or from an unrelated pointer ends the edit and clears ChangedRect
// without the tool's detach callback. Only the document itself as requester makes the tool detach.
// EditingTool survives EndToolEdit and is dropped only by ClearToolEdit.
TEST_F(KelGraphicsDocument, EndToolEditCallsBackOnlyForTheDocumentItself) {
    std::vector<std::string> log;
    TTestTool tool("tool", log);
    int editor = 0;
    // Both pointers are cast to const void* so the braced list has a single element type.
    for (const void* requester :
         {static_cast<const void*>(&tool), static_cast<const void*>(&editor)}) {
        Document.BeginToolEdit(&tool);
        Document.ChangedRect = Rect(0, 0, 1, 1);
        Document.EndToolEdit(requester);
        EXPECT_FALSE(Document.ToolEditActive);
        EXPECT_TRUE(Document.ChangedRect.IsEmpty());
        EXPECT_EQ(Document.EditingTool, &tool);
    }
    EXPECT_TRUE(log.empty());

    Document.BeginToolEdit(&tool);
    Document.EndToolEdit(&Document);
    EXPECT_EQ(log, (std::vector<std::string>{"tool detach"}));
    EXPECT_EQ(Document.EditingTool, &tool);

    Document.BeginToolEdit(&tool);
    Document.ChangedRect = Rect(0, 0, 1, 1);
    Document.ClearToolEdit();
    EXPECT_FALSE(Document.ToolEditActive);
    EXPECT_EQ(Document.EditingTool, nullptr);
    EXPECT_TRUE(Document.ChangedRect.IsEmpty());
}

// The longer side is fitted to Side and the other side is scaled by the same factor and rounded. 3
// x 2 with side 4 gives 4 and 2 x 4 / 3 = 2.67, so 4 x 3. 1000 x 1 with side 100 gives 0.1 rows,
// kept at one.
TEST_F(KelGraphicsDocument, CreateScaledCopyFitsTheSideKeepingTheAspect) {
    const struct {
        int Width, Height, Side, CopyWidth, CopyHeight;
    } cases[] = {
        {400, 200, 100, 100, 50}, {200, 400, 100, 50, 100},
        {300, 300, 64, 64, 64},   {3, 2, 4, 4, 3}, // 2.67 rounds to 3
        {1000, 1, 100, 100, 1},                    // a sliver keeps one row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
        TKelGraphicsDocument document;
        // The image is allocated and painted directly in one colour, three bytes per pixel as
        // PF_BGR24 lays them out, so the filter has no edges to blend.
        ASSERT_TRUE(document.Image.Allocate(c.Width, c.Height, PF_BGR24));
        const TKelPixels& pixels = *document.Image.Pixels();
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                std::copy_n(std::array<uint8_t, 3>{40, 120, 200}.data(), 3,
                            pixels.PixelAddress(x, y));

        const std::unique_ptr<TKelLTBitmap> copy = document.CreateScaledCopy(c.Side);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Width(), c.CopyWidth);
        EXPECT_EQ(copy->Height(), c.CopyHeight);
        // One flat colour stays that colour through the filter.
        EXPECT_EQ(PixelAt(*copy->Pixels(), c.CopyWidth - 1, c.CopyHeight - 1),
                  (std::array<uint8_t, 3>{40, 120, 200}));
    }
    // No copy comes back when there is no image or the side is zero.
    EXPECT_EQ(Document.CreateScaledCopy(100), nullptr);
    FillDocument(Document, 10, 10);
    EXPECT_EQ(Document.CreateScaledCopy(0), nullptr);
}

// ReplaceImages with no original replaces and commits only the working image, leaving the 6-wide
// original in place; given an original, it replaces that too. Each call refreshes the view once
// with the new 3 x 5 size. CopyImagesTo then fills two empty buffers with exact copies of both
// images.
TEST_F(KelGraphicsDocument, ReplaceImagesAndCopyImagesToMoveExactCopies) {
    FillDocument(Document, 6, 4);
    ShowDocument();
    TKelPixelBuffer image;
    TKelPixelBuffer original;
    ASSERT_TRUE(image.SetFormat(PF_BGR24, Rect(0, 0, 3, 5)));
    FillPattern(image, 9);
    ASSERT_TRUE(original.SetFormat(PF_BGR24, Rect(0, 0, 2, 2)));
    FillPattern(original, 17);

    ASSERT_TRUE(Document.ReplaceImages(image, nullptr));
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), &image));
    EXPECT_EQ(Document.OriginalImage.Width(), 6);
    EXPECT_TRUE(SamePixels(Document.CommittedPixels.Pixels(), &image));
    ASSERT_TRUE(Document.ReplaceImages(image, &original));
    EXPECT_TRUE(SamePixels(Document.OriginalImage.Pixels(), &original));
    EXPECT_EQ(Host.Log, (std::vector<std::string>{"size 3x5", "size 3x5"}));

    TKelPixelBuffer imageCopy;
    TKelPixelBuffer originalCopy;
    ASSERT_TRUE(Document.CopyImagesTo(imageCopy, &originalCopy));
    EXPECT_TRUE(SamePixels(&imageCopy, &image));
    EXPECT_TRUE(SamePixels(&originalCopy, &original));
}

// An edit through EditableImage plus InvalidateImageRect is not committed yet; ImageChanged
// recommits it. With no view nothing is logged. Once a view exists, the invalidated rectangle is
// logged before a size refresh.
TEST_F(KelGraphicsDocument, ImageChangedRecommitsAndRefreshesOnlyAnExistingView) {
    FillDocument(Document, 4, 4);
    // XOR with 0xFF changes the byte whatever it held, so the comparison below cannot pass by
    // chance.
    Document.EditableImage()->PixelAddress(2, 2)[0] ^= 0xFF;
    Document.InvalidateImageRect(Rect(1, 1, 2, 2));
    EXPECT_FALSE(SamePixels(Document.CommittedPixels.Pixels(), Document.Image.Pixels()));
    Document.ImageChanged();
    EXPECT_TRUE(SamePixels(Document.CommittedPixels.Pixels(), Document.Image.Pixels()));
    EXPECT_TRUE(Host.Log.empty());

    ShowDocument();
    Document.InvalidateImageRect(Rect(1, 1, 2, 2));
    Document.ImageChanged();
    EXPECT_EQ(Host.Log, (std::vector<std::string>{"invalidate 1,1,2,2", "size 4x4"}));
}

// The committed pixels are Image's memory, not a copy; an edit in place
// never reaches them, nor anyone else holding that memory.
TEST_F(KelGraphicsDocument, CommittingSharesImageAndAnEditInPlaceWritesMemoryOfItsOwn) {
    // After filling, CommittedPixels and then kept share Image's memory, so EditableImage hands
    // out a separate buffer. Both still hold the first pixels after the edit. ImageChanged takes
    // that buffer as the image and recommits it.
    FillDocument(Document, 5, 3);
    EXPECT_TRUE(Document.CommittedPixels.SharesMemoryWith(Document.Image));
    TKelPixelBuffer first;
    ASSERT_TRUE(CopyToBuffer(Document.Image, first));
    TKelLTBitmap kept;
    kept.Share(Document.CommittedPixels);

    const uint8_t* shared = Document.Image.Pixels()->Bits;
    TKelPixels* editable = Document.EditableImage();
    ASSERT_NE(editable, nullptr);
    EXPECT_NE(editable->Bits, shared);
    editable->PixelAddress(4, 2)[2] ^= 0xFF;
    EXPECT_TRUE(SamePixels(Document.CommittedPixels.Pixels(), &first));
    EXPECT_TRUE(SamePixels(kept.Pixels(), &first));
    Document.ImageChanged();
    // Once kept and then CommittedPixels are released, nothing shares Image's memory. The next
    // EditableImage then returns Image's own pixels, which are the buffer edited above.
    kept.Release();
    EXPECT_TRUE(SamePixels(Document.CommittedPixels.Pixels(), Document.Image.Pixels()));
    Document.CommittedPixels.Release();
    // Its own memory is written as it is, under a new name.
    const uint64_t name = Document.Image.PictureId();
    EXPECT_EQ(Document.EditableImage(), Document.Image.Pixels());
    EXPECT_EQ(Document.Image.Pixels()->Bits, editable->Bits);
    EXPECT_NE(Document.Image.PictureId(), name);

    // A document that was never filled has nothing to edit.
    TKelGraphicsDocument empty;
    EXPECT_EQ(empty.EditableImage(), nullptr);
}

// Neither tool is handed to the document, yet each notification reaches both, the first-created
// before the second. Every tool hears one event before the next event starts.
TEST_F(KelGraphicsDocument, EveryToolHearsDocumentEventsInCreationOrder) {
    std::vector<std::string> log;
    TTestTool first("first", log);
    TTestTool second("second", log);
    Document.NotifyOpened();
    Document.NotifySaving();
    Document.NotifyClosing();
    EXPECT_EQ(log, (std::vector<std::string>{"first opened", "second opened", "first saving",
                                             "second saving", "first closing", "second closing"}));
}

// With one state in the history, the tool receives that state before each step and nullptr after
// it.
TEST_F(KelGraphicsDocument, UndoAndRedoNotificationsPassTheStatesAroundTheStep) {
    struct TState : TKelCommandState {
        void Undo() override {}
        void Redo() override {}
    };
    std::vector<std::string> log;
    TTestTool tool("tool", log);
    // The document takes ownership of the state; the raw pointer is kept only to compare against
    // what the tool recorded.
    auto owned = std::make_unique<TState>();
    TKelCommandState* state = owned.get();
    Document.AddCommandState(std::move(owned));

    Document.NotifyToolsBeforeUndo();
    Document.History.Undo();
    Document.NotifyToolsAfterUndo();
    Document.NotifyToolsBeforeRedo();
    Document.History.Redo();
    Document.NotifyToolsAfterRedo();

    EXPECT_EQ(log, (std::vector<std::string>{"tool before undo", "tool after undo",
                                             "tool before redo", "tool after redo"}));
    EXPECT_EQ(tool.States, (std::vector<TKelCommandState*>{state, nullptr, state, nullptr}));
}

} // namespace

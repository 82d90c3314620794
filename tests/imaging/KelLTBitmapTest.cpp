/*
 * Tests TKelLTBitmap as the owner of its pixels. The tests cover zeroed, padded allocation with a
 * matching TKelBitmapHandle, refusal that keeps the old image, cloning, and memory sharing with
 * copy on Unshare. They also cover PictureId numbering, AssignPixels and CopyToBuffer, the four
 * mirror and rotate permutations, and drawing and printing through an IKelPainter. Pictures are
 * written and read as rows of letters with PutLetters and Letters, so pixel positions can be
 * compared as text. TRecordingPainter keeps the arguments of its last call and returns a chosen
 * result.
 */
#include "imaging/KelLTBitmap.h"

#include "imaging/KelPainter.h"
#include "imaging/KelPixelBuffer.h"
#include "tests/imaging/LetterPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

void Fill(TKelLTBitmap& bitmap, const TLetters& rows) {
    // Width is the first row's length and height the row count; a failed ASSERT here only returns
    // from this helper, not from the calling test.
    ASSERT_TRUE(
        bitmap.Allocate(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), PF_BGR24));
    PutLetters(*bitmap.Pixels(), rows);
}

TLetters Letters(const TKelLTBitmap& bitmap) {
    // The leading :: reaches the pixel-level Letters that this overload hides.
    return ::Letters(*bitmap.Pixels());
}

TEST(KelLTBitmap, NewBitmapIsEmpty) {
    TKelLTBitmap bitmap;
    // The bounds start non-zero so the test sees GetBounds overwrite them.
    TRect bounds{1, 1, 1, 1};
    bitmap.GetBounds(bounds);
    EXPECT_EQ(bounds, Rect(0, 0, 0, 0));
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    EXPECT_EQ(bitmap.GetHandle().Memory, nullptr);
}

TEST(KelLTBitmap, AllocateGivesBlackPaddedRowsAndFillsHandle) {
    TKelLTBitmap bitmap;
    ASSERT_TRUE(bitmap.Allocate(3, 2, PF_BGR24));
    TRect bounds;
    bitmap.GetBounds(bounds);
    EXPECT_EQ(bounds, Rect(0, 0, 3, 2));
    const TKelPixels& pixels = *bitmap.Pixels();
    EXPECT_EQ(pixels.Bounds(), Rect(0, 0, 3, 2));
    // 3 pixels x 3 bytes = 9, padded to 12; two rows give the 24 bytes checked below.
    EXPECT_EQ(pixels.Stride, 12); // 9 bytes padded to 4
    EXPECT_EQ(pixels.BytesPerPixel, 3);
    // Padding bytes must be zero too, not just the pixels.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(pixels.Bits[i], 0);
    const TKelBitmapHandle& handle = bitmap.GetHandle();
    EXPECT_EQ(handle.Width, 3);
    EXPECT_EQ(handle.Height, 2);
    EXPECT_EQ(handle.BitsPerPixel, 24u);
    EXPECT_EQ(handle.Memory, pixels.Bits);
    EXPECT_EQ(handle.Size, 24u);

    bitmap.Release();
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.GetHandle().Memory, nullptr);
    EXPECT_EQ(bitmap.GetHandle().Size, 0u);
}

TEST(KelLTBitmap, FailedAllocationKeepsTheOldImage) {
    struct TCase {
        int Width, Height;
        TKelPixelFormat Format;
    };
    const TCase cases[] = {
        {INT_MAX, INT_MAX, PF_BGR24}, // row length beyond 32 bits
        {1 << 28, 1 << 28, PF_BGR24}, // beyond the address space
        {0, 5, PF_BGR24},
        {5, -1, PF_BGR24},
        {2, 2, 0x1010}, // unknown layout: no bits per pixel
    };
    TKelLTBitmap bitmap;
    Fill(bitmap, {"ab", "cd"});
    // The same pixel object must survive each refused allocation.
    const TKelPixels* pixels = bitmap.Pixels();
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        EXPECT_FALSE(bitmap.Allocate(c.Width, c.Height, c.Format));
        EXPECT_EQ(bitmap.Pixels(), pixels);
        EXPECT_EQ(Letters(bitmap), (TLetters{"ab", "cd"}));
    }
}

TEST(KelLTBitmap, CloneCopiesIntoItsOwnMemory) {
    TKelLTBitmap bitmap;
    Fill(bitmap, {"abc", "def"});
    std::unique_ptr<TKelLTBitmap> copy = bitmap.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->Pixels()->Bits, bitmap.Pixels()->Bits);
    EXPECT_EQ(Letters(*copy), (TLetters{"abc", "def"}));

    // Cloning an empty bitmap still gives an object, just one without pixels.
    std::unique_ptr<TKelLTBitmap> empty = TKelLTBitmap().Clone();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Pixels(), nullptr);
}

TEST(KelLTBitmap, SharedMemoryStaysAsItWasForTheOthersWhenOneWrites) {
    struct TCase {
        const char* Name;
        // Which of the two bitmaps writes: the first (the source) or the
        // one that shares it.
        bool SourceWrites;
    };
    for (const TCase& c : {TCase{"the source writes", true}, TCase{"the sharer writes", false}}) {
        SCOPED_TRACE(c.Name);
        TKelLTBitmap source;
        Fill(source, {"abc", "def"});
        const uint8_t* memory = source.Pixels()->Bits;
        TKelLTBitmap sharer;
        sharer.Share(source);
        // Both bitmaps hold the same memory and both report Shared, whichever of them shared.
        EXPECT_TRUE(sharer.SharesMemoryWith(source));
        EXPECT_EQ(sharer.Pixels()->Bits, memory);
        EXPECT_EQ(sharer.GetHandle().Size, source.GetHandle().Size);
        EXPECT_TRUE(source.Shared());
        EXPECT_TRUE(sharer.Shared());
        EXPECT_EQ(Letters(sharer), (TLetters{"abc", "def"}));

        TKelLTBitmap& writer = c.SourceWrites ? source : sharer;
        TKelLTBitmap& other = c.SourceWrites ? sharer : source;
        // Unshare gives the writer a private copy while the other keeps the original memory;
        // afterwards neither counts as shared.
        ASSERT_TRUE(writer.Unshare());
        EXPECT_NE(writer.Pixels()->Bits, memory);
        EXPECT_EQ(other.Pixels()->Bits, memory);
        EXPECT_FALSE(writer.Shared());
        EXPECT_FALSE(other.Shared());
        PutLetters(*writer.Pixels(), {"xyz", "uvw"});
        EXPECT_EQ(Letters(other), (TLetters{"abc", "def"}));
        EXPECT_EQ(Letters(writer), (TLetters{"xyz", "uvw"}));

        // Alone again: nothing to copy.
        ASSERT_TRUE(other.Unshare());
        // Its memory did not move.
        EXPECT_EQ(other.Pixels()->Bits, memory);
    }
}

// Undo history tells an unchanged picture by its name: every new memory
// and every MarkChanged gives a name never seen before, sharing keeps it.
TEST(KelLTBitmap, PictureIdNamesEveryNewPictureAfresh) {
    TKelLTBitmap bitmap;
    // An empty bitmap has id 0.
    EXPECT_EQ(bitmap.PictureId(), 0u);
    Fill(bitmap, {"abc", "def"});
    std::vector<uint64_t> seen{bitmap.PictureId()};
    // An id is fresh only if it is non-zero and unseen; each id is recorded whether fresh or not.
    const auto isNew = [&seen](uint64_t id) {
        const bool fresh = id != 0 && std::find(seen.begin(), seen.end(), id) == seen.end();
        seen.push_back(id);
        return fresh;
    };
    TKelLTBitmap sharer;
    sharer.Share(bitmap);
    EXPECT_EQ(sharer.PictureId(), bitmap.PictureId());

    const struct {
        const char* Name;
        std::function<bool(TKelLTBitmap&)> Change;
    } changes[] = {
        {"allocate", [](TKelLTBitmap& b) { return b.Allocate(3, 2, PF_BGR24); }},
        {"assign", [&sharer](TKelLTBitmap& b) { return b.AssignPixels(*sharer.Pixels()); }},
        {"resize", [](TKelLTBitmap& b) { return b.ResizeTo(4, 3); }},
        {"mirror", [](TKelLTBitmap& b) { return b.MirrorHorizontal() && b.MirrorVertical(); }},
        {"turn", [](TKelLTBitmap& b) { return b.RotateClockwise(); }},
        {"unshare", [](TKelLTBitmap& b) { return b.Unshare(); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.Name);
        // Re-sharing before each change makes every change happen while the memory is shared, even
        // the unshare case.
        sharer.Share(bitmap);
        const uint64_t before = bitmap.PictureId();
        ASSERT_TRUE(change.Change(bitmap));
        EXPECT_TRUE(isNew(bitmap.PictureId()));
        // The one that shared the memory still has the old picture and name.
        EXPECT_EQ(sharer.PictureId(), before);
    }
    // A clone is a new picture with its own id.
    EXPECT_TRUE(isNew(bitmap.Clone()->PictureId()));
    // Written into in place, alone.
    sharer.Release();
    // Only MarkChanged gives a new id here, since the memory itself is not replaced.
    bitmap.MarkChanged();
    EXPECT_TRUE(isNew(bitmap.PictureId()));
    bitmap.Release();
    // Releasing returns the id to 0.
    EXPECT_EQ(bitmap.PictureId(), 0u);
}

TEST(KelLTBitmap, SharedMemoryLivesAsLongAsItsLastHolder) {
    auto source = std::make_unique<TKelLTBitmap>();
    Fill(*source, {"ab", "cd"});
    TKelLTBitmap first;
    first.Share(*source);
    TKelLTBitmap second;
    second.Share(first);
    // Destroying the source leaves the memory alive for the chain of holders.
    source.reset();
    EXPECT_TRUE(first.Shared());
    EXPECT_EQ(Letters(second), (TLetters{"ab", "cd"}));

    // Adopting moves the share; releasing one leaves the other alone.
    TKelLTBitmap moved;
    // Adopt takes second's share and leaves second empty.
    moved.Adopt(second);
    EXPECT_EQ(second.Pixels(), nullptr);
    EXPECT_TRUE(moved.SharesMemoryWith(first));
    first.Release();
    // moved is now the only holder of the memory, so it no longer counts as shared.
    EXPECT_FALSE(moved.Shared());
    EXPECT_EQ(Letters(moved), (TLetters{"ab", "cd"}));

    // Sharing an empty bitmap empties; sharing itself changes nothing.
    moved.Share(moved);
    EXPECT_EQ(Letters(moved), (TLetters{"ab", "cd"}));
    moved.Share(TKelLTBitmap());
    EXPECT_EQ(moved.Pixels(), nullptr);
    EXPECT_EQ(moved.GetHandle().Memory, nullptr);
    EXPECT_FALSE(moved.Shared());
    // Unshare on an empty bitmap has nothing to do and succeeds.
    EXPECT_TRUE(moved.Unshare());
}

TEST(KelLTBitmap, AssignPixelsTakesTheOverlapWithItsOwnBounds) {
    // A 3 x 2 buffer placed at (1, 1): only its pixels inside (0, 0, 3, 2)
    // arrive, at the same coordinates.
    TKelPixelBuffer buffer;
    ASSERT_TRUE(buffer.SetFormat(PF_BGR24, Rect(1, 1, 4, 3)));
    PutLetters(buffer, {"uvw", "xyz"});
    TKelLTBitmap bitmap;
    ASSERT_TRUE(bitmap.AssignPixels(buffer));
    // The bitmap becomes 3 x 2 like the buffer but starts at the origin. The overlap of (1, 1, 4,
    // 3) with (0, 0, 3, 2) is (1, 1, 3, 2), so only u and v land, at x 1 and 2 of row 1.
    EXPECT_EQ(Letters(bitmap), (TLetters{"...", ".uv"}));

    TKelPixelBuffer empty;
    // An empty buffer is refused and the 3-pixel-wide picture stays.
    EXPECT_FALSE(bitmap.AssignPixels(empty));
    EXPECT_EQ(bitmap.Width(), 3);
}

TEST(KelLTBitmap, CopyToBufferMakesAnExactCopy) {
    TKelLTBitmap bitmap;
    Fill(bitmap, {"ab", "cd", "ef"});
    TKelPixelBuffer buffer;
    // The buffer's old bounds and format are replaced by the bitmap's.
    ASSERT_TRUE(buffer.SetFormat(PF_BGR24, Rect(-5, -5, 9, 9)));
    ASSERT_TRUE(CopyToBuffer(bitmap, buffer));
    EXPECT_EQ(buffer.Bounds(), Rect(0, 0, 2, 3));
    EXPECT_EQ(buffer.PixelFormat, PF_BGR24);
    EXPECT_EQ(*buffer.PixelAddress(1, 2), 'f');
    EXPECT_EQ(*buffer.PixelAddress(0, 1), 'c');

    // Copying an empty bitmap empties the buffer.
    ASSERT_TRUE(CopyToBuffer(TKelLTBitmap(), buffer));
    EXPECT_EQ(buffer.Bits, nullptr);
    EXPECT_EQ(buffer.Width, 0);
}

TEST(KelLTBitmap, PermutationsMoveEveryPixel) {
    struct TCase {
        const char* Name;
        bool (TKelLTBitmap::*Operation)();
        TLetters Expected;
    };
    const TCase cases[] = {
        {"MirrorHorizontal", &TKelLTBitmap::MirrorHorizontal, {"cba", "fed"}},
        {"MirrorVertical", &TKelLTBitmap::MirrorVertical, {"def", "abc"}},
        // The old top row becomes the right column.
        {"RotateClockwise", &TKelLTBitmap::RotateClockwise, {"da", "eb", "fc"}},
        // The old top row becomes the left column, read upwards.
        {"RotateAnticlockwise", &TKelLTBitmap::RotateAnticlockwise, {"cf", "be", "ad"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKelLTBitmap bitmap;
        Fill(bitmap, {"abc", "def"});
        ASSERT_TRUE((bitmap.*c.Operation)());
        EXPECT_EQ(Letters(bitmap), c.Expected);
        // The stride is recomputed for the new width: turning 3 x 2 gives width 2, so 6 bytes
        // padded to 8.
        EXPECT_EQ(bitmap.Pixels()->Stride, (bitmap.Width() * 3 + 3) / 4 * 4);
    }
}

TEST(KelLTBitmap, PermutationsUndoAndComposeExactly) {
    const TLetters image = {"abcde", "fghij", "klmno"};
    TKelLTBitmap bitmap;
    Fill(bitmap, image);

    // A quarter turn each way restores the original exactly, padding included.
    ASSERT_TRUE(bitmap.RotateClockwise());
    ASSERT_TRUE(bitmap.RotateAnticlockwise());
    EXPECT_EQ(Letters(bitmap), image);

    ASSERT_TRUE(bitmap.MirrorHorizontal());
    ASSERT_TRUE(bitmap.MirrorHorizontal());
    EXPECT_EQ(Letters(bitmap), image);

    // Two clockwise quarter turns are the half turn, which is both mirrors.
    std::unique_ptr<TKelLTBitmap> halfTurn = bitmap.Clone();
    ASSERT_TRUE(halfTurn->MirrorHorizontal());
    ASSERT_TRUE(halfTurn->MirrorVertical());
    EXPECT_EQ(Letters(*halfTurn), (TLetters{"onmlk", "jihgf", "edcba"}));
    ASSERT_TRUE(bitmap.RotateClockwise());
    ASSERT_TRUE(bitmap.RotateClockwise());
    EXPECT_EQ(Letters(bitmap), Letters(*halfTurn));
}

TEST(KelLTBitmap, SinglePixelSurvivesEveryPermutation) {
    TKelLTBitmap bitmap;
    Fill(bitmap, {"z"});
    for (auto operation : {&TKelLTBitmap::MirrorHorizontal, &TKelLTBitmap::MirrorVertical,
                           &TKelLTBitmap::RotateClockwise, &TKelLTBitmap::RotateAnticlockwise}) {
        ASSERT_TRUE((bitmap.*operation)());
        EXPECT_EQ(Letters(bitmap), TLetters{"z"});
    }
}

TEST(KelLTBitmap, PermutationsRefuseOtherFormatsAndEmptyBitmaps) {
    TKelLTBitmap gray;
    ASSERT_TRUE(gray.Allocate(2, 3, 0x1011));
    const TKelPixels* pixels = gray.Pixels();
    TKelLTBitmap empty;
    for (auto operation : {&TKelLTBitmap::MirrorHorizontal, &TKelLTBitmap::MirrorVertical,
                           &TKelLTBitmap::RotateClockwise, &TKelLTBitmap::RotateAnticlockwise}) {
        EXPECT_FALSE((gray.*operation)());
        EXPECT_EQ(gray.Pixels(), pixels);
        EXPECT_EQ(gray.Width(), 2);
        EXPECT_FALSE((empty.*operation)());
    }
}

// Records what the bitmap passes in; Source and Clip keep the pointers, so the test can compare
// addresses.
class TRecordingPainter : public IKelPainter {
public:
    bool DrawPixels(const TKelPixels& pixels, const TRect& destRect, const TRect* sourceRect,
                    const TRect* clipRect) override {
        Log += "draw";
        Pixels = &pixels;
        Dest = destRect;
        Source = sourceRect;
        Clip = clipRect;
        return Result;
    }
    bool PrintPixels(const TKelPixels& pixels, const TRect& rect) override {
        Log += "print";
        Pixels = &pixels;
        Dest = rect;
        return Result;
    }

    bool Result = true;
    std::string Log;
    const TKelPixels* Pixels = nullptr;
    TRect Dest;
    const TRect* Source = nullptr;
    const TRect* Clip = nullptr;
};

TEST(KelLTBitmap, DrawAndPrintGoThroughThePainter) {
    TRecordingPainter painter;
    TKelLTBitmap bitmap;
    // An empty bitmap fails without calling the painter at all.
    EXPECT_FALSE(bitmap.Draw(painter, Rect(0, 0, 4, 4), nullptr, nullptr));
    EXPECT_FALSE(bitmap.Print(painter, Rect(0, 0, 4, 4)));
    EXPECT_EQ(painter.Log, "");

    Fill(bitmap, {"ab"});
    const TRect source = Rect(1, 0, 2, 1), clip = Rect(0, 0, 8, 8);
    EXPECT_TRUE(bitmap.Draw(painter, Rect(10, 20, 30, 40), &source, &clip));
    EXPECT_EQ(painter.Pixels, bitmap.Pixels());
    // Rectangles and pointers reach the painter unchanged.
    EXPECT_EQ(painter.Dest, Rect(10, 20, 30, 40));
    EXPECT_EQ(painter.Source, &source);
    EXPECT_EQ(painter.Clip, &clip);
    EXPECT_TRUE(bitmap.Print(painter, Rect(100, 200, 300, 400)));
    EXPECT_EQ(painter.Dest, Rect(100, 200, 300, 400));
    EXPECT_EQ(painter.Log, "drawprint");

    // The painter's own failure is passed back by both Draw and Print.
    painter.Result = false;
    EXPECT_FALSE(bitmap.Draw(painter, Rect(0, 0, 1, 1), nullptr, nullptr));
    EXPECT_FALSE(bitmap.Print(painter, Rect(0, 0, 1, 1)));
}

} // namespace

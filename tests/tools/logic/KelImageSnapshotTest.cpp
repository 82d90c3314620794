/*
 * Tests a snapshot that keeps a bitmap's pixels for undo and writes them back with RestoreTo,
 * while a single shared compressor worker compresses the kept pixels in the background. The worker
 * can be held, waited for and asked how many items are pending, which lets a test see a snapshot
 * before and after compression; the thread limit of TKelCompressedPixels decides over how many
 * threads the band-wise work is split. A snapshot may share its kept copy with an earlier one when
 * the picture is identical, decided at once for the very same picture and otherwise by the
 * worker's comparison, and Claim takes a bitmap's pixels instead of copying them. The tests check
 * exact restoring over many shapes and thread counts, the compressed size, empty pictures, when
 * sharing happens and that raw pixels stay usable until compressed.
 */
#include "tools/logic/KelImageSnapshot.h"

#include "tools/logic/KelSnapshotCompressor.h"

#include "tests/tools/engine/TestImage.h"

#include "imaging/KelLTBitmap.h"
#include "tests/editor/document/EditorTestSupport.h"
#include "tools/engine/KelCompressedPixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Seeded noise compresses badly, so restored bytes cannot come from any run or pattern; an ASSERT
// failing here ends only this helper, not the calling test.
void MakeNoiseBitmap(TKelLTBitmap& bitmap, int width, int height, unsigned seed) {
    TKelPixelBuffer noise;
    MakeNoiseImage(noise, width, height, seed);
    ASSERT_TRUE(bitmap.AssignPixels(noise));
}

// A slow gradient: at (10, 6) the bytes are 5, 4 and 3, and for a 512 x 512 picture the largest
// values are 511 / 2 = 255 and 1022 / 4 = 255, still within a byte.
void MakeSmoothBitmap(TKelLTBitmap& bitmap, int width, int height) {
    ASSERT_TRUE(bitmap.Allocate(width, height, PF_BGR24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.Pixels()->PixelAddress(x, y);
            p[0] = static_cast<uint8_t>(x / 2);
            p[1] = static_cast<uint8_t>((x + y) / 4);
            p[2] = static_cast<uint8_t>(y / 2);
        }
}

// Work split over threads as given, back to one per core afterwards.
class TThreadLimit {
public:
    explicit TThreadLimit(int threads) { TKelCompressedPixels::SetThreadLimit(threads); }
    ~TThreadLimit() { TKelCompressedPixels::SetThreadLimit(0); }
    TThreadLimit(const TThreadLimit&) = delete;
    TThreadLimit& operator=(const TThreadLimit&) = delete;
};

TEST(KelImageSnapshot, RestoresExactlyWhatWasCaptured) {
    struct TCase {
        int Width, Height;
    };
    const TCase cases[] = {
        {1, 1},      {3, 2}, // rows padded by 3 bytes
        {5, 7},              // padded by 1 byte
        {1, 3000},           // one band of many rows
        {700, 600},          // two bands: the second starts from its own first row
        {350001, 2},         // rows longer than a band: a band per row
    };
    // Every shape is checked with the work on one thread and split over three.
    for (const int threads : {1, 3}) {
        const TThreadLimit limit(threads);
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " on " +
                         std::to_string(threads) + " threads");
            TKelLTBitmap image;
            // The seed differs per shape, so no two cases capture the same noise.
            MakeNoiseBitmap(image, c.Width, c.Height,
                            static_cast<unsigned>(c.Width * 31 + c.Height));
            TKelImageSnapshot snapshot;
            ASSERT_TRUE(snapshot.Capture(image));

            // Restored over a picture of another size.
            TKelLTBitmap restored;
            // Starting from a 4 x 4 picture, RestoreTo must set the captured width, height and
            // BGR24 format itself.
            MakeNoiseBitmap(restored, 4, 4, 1);
            ASSERT_TRUE(snapshot.RestoreTo(restored));
            EXPECT_EQ(restored.Width(), c.Width);
            EXPECT_EQ(restored.Height(), c.Height);
            EXPECT_EQ(restored.Pixels()->PixelFormat, PF_BGR24);
            EXPECT_TRUE(SamePixels(restored.Pixels(), image.Pixels()));
            // The snapshot stays whole for the next undo.
            FillPattern(*restored.Pixels());
            // A second restore after the picture was overwritten must give the same pixels, so
            // restoring does not use up the kept copy.
            ASSERT_TRUE(snapshot.RestoreTo(restored));
            EXPECT_TRUE(SamePixels(restored.Pixels(), image.Pixels()));
        }
    }
}

// The smooth 512 x 512 picture, once the worker has compressed it, must take under a twentieth of
// the bitmap handle's bytes and still restore exactly.
TEST(KelImageSnapshot, KeepsASmoothPictureInAFractionOfItsBytes) {
    TKelLTBitmap image;
    MakeSmoothBitmap(image, 512, 512);
    TKelImageSnapshot snapshot;
    ASSERT_TRUE(snapshot.Capture(image));
    // Compression runs on the worker, so without waiting Size would still report the raw bytes.
    TKelSnapshotCompressor::Instance().WaitIdle();
    EXPECT_LT(snapshot.Size(), image.GetHandle().Size / 20);
    TKelLTBitmap restored;
    ASSERT_TRUE(snapshot.RestoreTo(restored));
    EXPECT_TRUE(SamePixels(restored.Pixels(), image.Pixels()));
}

// Capturing an empty bitmap succeeds and keeps 0 bytes; restoring from it fails and leaves the
// target's pixels as they were.
TEST(KelImageSnapshot, AnEmptyPictureKeepsNothingAndRestoresNothing) {
    TKelLTBitmap empty;
    TKelImageSnapshot snapshot;
    EXPECT_TRUE(snapshot.Capture(empty));
    EXPECT_EQ(snapshot.Size(), 0u);

    TKelLTBitmap image;
    MakeNoiseBitmap(image, 6, 5, 7);
    TKelLTBitmap copy;
    ASSERT_TRUE(copy.AssignPixels(*image.Pixels()));
    EXPECT_FALSE(snapshot.RestoreTo(image));
    EXPECT_TRUE(SamePixels(image.Pixels(), copy.Pixels()));

    // A snapshot that kept a picture lets it go for an empty one.
    ASSERT_TRUE(snapshot.Capture(image));
    // A capture of the empty bitmap drops what the snapshot kept before, so its size returns to 0
    // and restoring fails again.
    EXPECT_TRUE(snapshot.Capture(empty));
    EXPECT_EQ(snapshot.Size(), 0u);
    EXPECT_FALSE(snapshot.RestoreTo(image));
}

TEST(KelImageSnapshot, SharesOnlyAnIdenticalPicture) {
    struct TCase {
        const char* Name;
        int Width, Height;
        // A pixel to change after the first capture: x, y, or x < 0 for none.
        int X, Y;
        bool Shared;
    };
    // All cases use seed 5, so the second picture has the first one's bytes unless one pixel is
    // changed; 600 x 700 has the same byte count but another shape, which must not share.
    const TCase cases[] = {
        {"same picture", 700, 600, -1, 0, true},
        {"first pixel changed", 700, 600, 0, 0, false},
        {"last pixel changed", 700, 600, 699, 599, false},
        {"first row of the second band changed", 700, 600, 350, 499, false},
        {"same bytes, other shape", 600, 700, -1, 0, false},
    };
    const TThreadLimit limit(2);
    TKelLTBitmap first;
    MakeNoiseBitmap(first, 700, 600, 5);
    TKelImageSnapshot kept;
    ASSERT_TRUE(kept.Capture(first));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKelLTBitmap second;
        MakeNoiseBitmap(second, c.Width, c.Height, 5);
        if (c.X >= 0)
            second.Pixels()->PixelAddress(c.X, c.Y)[1] ^= 1;
        TKelImageSnapshot snapshot;
        // The second argument offers kept as a copy to share with if the pictures prove identical.
        ASSERT_TRUE(snapshot.Capture(second, kept));
        // Sharing of a different bitmap is decided by the worker's comparison, so the answer is
        // only read once it is idle.
        TKelSnapshotCompressor::Instance().WaitIdle();
        EXPECT_EQ(snapshot.SharesWith(kept), c.Shared);
        TKelLTBitmap restored;
        ASSERT_TRUE(snapshot.RestoreTo(restored));
        // Shared or not, the snapshot must restore the second picture exactly.
        EXPECT_TRUE(SamePixels(restored.Pixels(), second.Pixels()));
    }
}

// A snapshot of the very picture an earlier one was taken from (the same
// PictureId) shares its copy at once: no copy, no comparison (a claimed
// picture only goes to the worker to be let go of there). Once the picture
// is written into, only the worker's comparison decides.
TEST(KelImageSnapshot, ThePictureAnotherWasTakenFromIsSharedAtOnce) {
    TKelSnapshotCompressor& compressor = TKelSnapshotCompressor::Instance();
    // Waiting first so that items left by earlier tests do not count towards the pending numbers.
    compressor.WaitIdle();
    const struct {
        const char* Name;
        // Each entry is one way to take a snapshot while offering an earlier one to share with; it
        // returns whether the take succeeded.
        std::function<bool(TKelImageSnapshot&, TKelLTBitmap&, const TKelImageSnapshot&)> Take;
        // Items the worker gets from the snapshot of the same picture.
        size_t Queued;
    } takes[] = {
        {"capture",
         [](TKelImageSnapshot& s, TKelLTBitmap& b, const TKelImageSnapshot& o) {
             return s.Capture(b, o);
         },
         0},
        {"capture shared",
         [](TKelImageSnapshot& s, TKelLTBitmap& b, const TKelImageSnapshot& o) {
             s.CaptureShared(b, o);
             return true;
         },
         0},
        {"claim",
         [](TKelImageSnapshot& s, TKelLTBitmap& b, const TKelImageSnapshot& o) {
             TKelLTBitmap claimed;
             claimed.Share(b);
             s.Claim(claimed, &o);
             // Claim takes the pixels out of claimed, so the take counts as done only if claimed
             // is left empty.
             return claimed.Pixels() == nullptr;
         },
         1},
    };
    for (const auto& take : takes) {
        SCOPED_TRACE(take.Name);
        TKelLTBitmap image;
        MakeNoiseBitmap(image, 40, 30, 8);
        TKelImageSnapshot kept;
        ASSERT_TRUE(kept.Capture(image));
        // With the worker held, pending items stay queued and the counts below show what each take
        // handed over.
        compressor.Hold(true);
        const size_t pending = compressor.Pending();
        TKelImageSnapshot same;
        ASSERT_TRUE(take.Take(same, image, kept));
        // Taken from the same bitmap as kept and unchanged, the copy is shared before the worker
        // has run at all.
        EXPECT_TRUE(same.SharesWith(kept));
        EXPECT_EQ(compressor.Pending(), pending + take.Queued);

        // After MarkChanged and a write, the bitmap no longer counts as the picture kept was taken
        // from, so sharing waits for a comparison.
        image.MarkChanged();
        image.Pixels()->PixelAddress(39, 29)[2] ^= 4;
        TKelImageSnapshot changed;
        ASSERT_TRUE(take.Take(changed, image, kept));
        EXPECT_FALSE(changed.SharesWith(kept));
        // The changed picture adds exactly one item for the worker.
        EXPECT_EQ(compressor.Pending(), pending + take.Queued + 1);
        compressor.Hold(false);
        compressor.WaitIdle();
        // The worker's comparison finds the changed byte, so the snapshot still does not share
        // after the worker is done.
        EXPECT_FALSE(changed.SharesWith(kept));
        TKelLTBitmap restored;
        ASSERT_TRUE(changed.RestoreTo(restored));
        EXPECT_TRUE(SamePixels(restored.Pixels(), image.Pixels()));
        ASSERT_TRUE(same.RestoreTo(restored));
        // same restores the pixels from before the write, so its shared copy was not tied to the
        // live bitmap.
        EXPECT_FALSE(SamePixels(restored.Pixels(), image.Pixels()));
    }
}

TEST(KelImageSnapshot, NothingToShareWithMeansAPlainCapture) {
    TKelLTBitmap image;
    MakeNoiseBitmap(image, 9, 4, 3);
    // An empty snapshot to share with leaves the capture a plain copy that shares nothing and
    // restores exactly.
    const TKelImageSnapshot empty;
    TKelImageSnapshot snapshot;
    ASSERT_TRUE(snapshot.Capture(image, empty));
    EXPECT_FALSE(snapshot.SharesWith(empty));
    TKelLTBitmap restored;
    ASSERT_TRUE(snapshot.RestoreTo(restored));
    EXPECT_TRUE(SamePixels(restored.Pixels(), image.Pixels()));
}

TEST(KelImageSnapshot, KeepsTheRawPicturesUntilTheWorkerHasCompressedThem) {
    TKelSnapshotCompressor& compressor = TKelSnapshotCompressor::Instance();
    TKelLTBitmap image;
    MakeSmoothBitmap(image, 300, 200);
    TKelLTBitmap claimed;
    // A separate copy of the same pixels, so claiming it does not take them from image.
    ASSERT_TRUE(claimed.AssignPixels(*image.Pixels()));
    const size_t rawBytes = image.GetHandle().Size;

    // Nothing left from earlier tests.
    compressor.WaitIdle();
    compressor.Hold(true);
    TKelImageSnapshot copied;
    ASSERT_TRUE(copied.Capture(image));
    TKelImageSnapshot moved;
    // The claimed pixels equal copied's, but with the worker held nothing has compared them yet.
    moved.Claim(claimed, &copied);
    EXPECT_EQ(claimed.Pixels(), nullptr);
    {
        // Dropped before the worker came to it.
        TKelImageSnapshot dropped;
        // Taken and destroyed while the worker is held; its item stays among the pending ones.
        ASSERT_TRUE(dropped.Capture(image));
    }
    // Three items: copied, moved and the dropped snapshot.
    EXPECT_EQ(compressor.Pending(), 3u);
    // Before compression the snapshot holds the raw bytes, and restoring from them still works
    // below.
    EXPECT_EQ(copied.Size(), rawBytes);
    EXPECT_FALSE(moved.SharesWith(copied));
    for (const TKelImageSnapshot* snapshot : {&copied, &moved}) {
        TKelLTBitmap restored;
        ASSERT_TRUE(snapshot->RestoreTo(restored));
        EXPECT_TRUE(SamePixels(restored.Pixels(), image.Pixels()));
    }

    compressor.Hold(false);
    compressor.WaitIdle();
    EXPECT_EQ(compressor.Pending(), 0u);
    // Once the worker is done, the kept copy is smaller than the raw picture.
    EXPECT_LT(copied.Size(), rawBytes);
    // The claimed picture equals the copied one, so they now share its copy.
    EXPECT_TRUE(moved.SharesWith(copied));
    for (const TKelImageSnapshot* snapshot : {&copied, &moved}) {
        TKelLTBitmap restored;
        ASSERT_TRUE(snapshot->RestoreTo(restored));
        EXPECT_TRUE(SamePixels(restored.Pixels(), image.Pixels()));
    }
}

} // namespace

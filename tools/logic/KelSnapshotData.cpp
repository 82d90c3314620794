/*
 * Implements what the worker does to a snapshot and what other threads read back.
 * CompareWithCandidate either turns the data into an alias of an earlier equal picture or leaves
 * it for compression, and Compress swaps the raw pixels for a compressed copy. RestoreTo, Size and
 * CompressedCopy read the result under Lock. Aliases form chains through SameAs, which RootOf
 * walks to the data that holds the picture. Each method holds only its own Lock and releases it
 * before following SameAs, so two snapshots' locks are never held together.
 */
#include "tools/logic/KelSnapshotData.h"

#include <cstring>

namespace {

// Same size, format and pixels (padding aside).
bool SamePicture(const TKelPixels& a, const TKelPixels& b) {
    // Pictures of different size or format never count as equal.
    if (a.Width != b.Width || a.Height != b.Height || a.PixelFormat != b.PixelFormat)
        return false;
    // Each row is compared from the picture's Left/Top corner for Width*BytesPerPixel bytes only,
    // so stride padding is skipped. For example, 3 pixels of 3 bytes compare 9 bytes per row even
    // when the stride is 12.
    const size_t rowBytes = static_cast<size_t>(a.Width) * a.BytesPerPixel;
    for (int32_t y = 0; y < a.Height; ++y)
        if (std::memcmp(a.PixelAddress(a.Left, a.Top + y), b.PixelAddress(b.Left, b.Top + y),
                        rowBytes) != 0)
            return false;
    return true;
}

} // namespace

std::shared_ptr<const TKelSnapshotData>
TKelSnapshotData::RootOf(std::shared_ptr<const TKelSnapshotData> data) {
    // Null in gives null out. Each link is read under that data's lock, and the lock is released
    // before moving on to the next data.
    while (data) {
        std::shared_ptr<const TKelSnapshotData> next;
        {
            const std::lock_guard lock(data->Lock);
            next = data->SameAs;
        }
        if (!next)
            break;
        data = std::move(next);
    }
    return data;
}

bool TKelSnapshotData::CompareWithCandidate() {
    // Candidate is moved out, so it is dropped whether or not the pictures match. On a false
    // result Run queues the data again, and with Candidate now empty the next pass compresses it.
    const std::shared_ptr<const TKelSnapshotData> root = RootOf(std::move(Candidate));
    const TKelPixels* raw = Raw.Pixels();
    if (!root || raw == nullptr)
        return false;
    // The root's raw pixels are dropped only on this thread, so they stay
    // put while they are read here.
    bool same = false;
    // The root's raw pixels are compared while it still has them, else its compressed copy. A root
    // holding neither leaves same false.
    if (const TKelPixels* rootRaw = root->Raw.Pixels())
        same = SamePicture(*raw, *rootRaw);
    else if (const auto kept = root->CompressedCopy())
        same = kept->Equals(*raw);
    if (!same)
        return false;
    // SameAs is set and Raw released under one lock, so a reader sees either the raw pixels or the
    // alias, never neither.
    const std::lock_guard lock(Lock);
    SameAs = root;
    Raw.Release();
    return true;
}

void TKelSnapshotData::Compress() {
    const TKelPixels* raw = Raw.Pixels();
    if (raw == nullptr)
        return;
    if (SameAs) {
        // An alias from the start: nothing to keep.
        const std::lock_guard lock(Lock);
        Raw.Release();
        return;
    }
    // A null result keeps the raw pixels, so the data stays restorable from them.
    std::shared_ptr<const TKelCompressedPixels> result = TKelCompressedPixels::Compress(*raw);
    if (!result)
        return;
    // Compressed is set before Raw is released, under one lock, so RestoreTo finds one of the two.
    const std::lock_guard lock(Lock);
    Compressed = std::move(result);
    Raw.Release();
}

bool TKelSnapshotData::RestoreTo(TKelLTBitmap& image) const {
    std::shared_ptr<const TKelSnapshotData> root;
    // Expanded into fresh memory first, so that a failure leaves image as
    // it was.
    TKelLTBitmap fresh;
    {
        const std::lock_guard lock(Lock);
        if (SameAs) {
            root = SameAs;
        } else if (const TKelPixels* raw = Raw.Pixels()) {
            if (!fresh.AssignPixels(*raw))
                return false;
        } else if (!Compressed ||
                   !fresh.Allocate(Compressed->Width(), Compressed->Height(),
                                   Compressed->PixelFormat()) ||
                   !Compressed->Expand(*fresh.Pixels())) {
            return false;
        }
    }
    // The recursion runs after this Lock is released and follows the alias chain to the data that
    // holds pixels.
    if (root)
        return root->RestoreTo(image);
    image.Adopt(fresh);
    return true;
}

size_t TKelSnapshotData::Size() const {
    std::shared_ptr<const TKelSnapshotData> root;
    {
        const std::lock_guard lock(Lock);
        // Only data without an alias reports its own bytes. An alias recurses to its root outside
        // the lock.
        if (!SameAs)
            return Compressed ? Compressed->Size() : Raw.GetHandle().Size;
        root = SameAs;
    }
    return root->Size();
}

size_t TKelSnapshotData::RawSize() const {
    const std::lock_guard lock(Lock);
    return Raw.GetHandle().Size;
}

std::shared_ptr<const TKelCompressedPixels> TKelSnapshotData::CompressedCopy() const {
    const std::lock_guard lock(Lock);
    return Compressed;
}

// What one or more undo snapshots keep of a picture: its raw pixels until
// the background worker has dealt with them. When an earlier snapshot keeps
// the same picture, this one becomes an alias of it; otherwise the raw
// pixels make way for a compressed copy.
#pragma once

#include "imaging/KelLTBitmap.h"
#include "tools/engine/KelCompressedPixels.h"

#include <cstdint>
#include <memory>
#include <mutex>

struct TKelSnapshotData {
    // The data that holds the picture of data: data itself, or the one it
    // is an alias of.
    static std::shared_ptr<const TKelSnapshotData>
    RootOf(std::shared_ptr<const TKelSnapshotData> data);

    // Worker only. Compares the raw pixels with Candidate's picture (raw
    // with raw while the candidate is not compressed yet, which is cheap)
    // and becomes its alias when they are equal; Candidate is dropped
    // either way. True when this became an alias.
    bool CompareWithCandidate();
    // Worker only. Compresses the raw pixels and drops them; compression
    // refused (memory) keeps them. An alias just drops them.
    void Compress();
    // Restores to image from the raw pixels while they are kept, else from
    // the compressed copy. False, image unchanged, when memory is refused
    // or nothing is kept.
    bool RestoreTo(TKelLTBitmap& image) const;
    // Bytes held now: the raw pixels or the compressed copy (an alias
    // counts what its root holds).
    size_t Size() const;
    // Bytes of raw pixels held now.
    size_t RawSize() const;
    std::shared_ptr<const TKelCompressedPixels> CompressedCopy() const;

    // Guards the changes the worker makes (Raw dropped, Compressed or SameAs
    // set) against readers on the user interface thread. Raw never changes
    // while it is kept, and only the worker drops it, so the worker reads
    // it without the lock.
    mutable std::mutex Lock;
    TKelLTBitmap Raw;
    std::shared_ptr<const TKelCompressedPixels> Compressed;
    std::shared_ptr<const TKelSnapshotData> SameAs;
    // A picture kept earlier that may be this one; only the worker reads
    // it once the data is queued.
    std::shared_ptr<const TKelSnapshotData> Candidate;
    // The PictureId of the bitmap the picture was taken from; set before
    // the data is shared.
    uint64_t PictureId = 0;
};

// A picture of a document kept by an undo state. The states only capture
// and restore, so how the pixels are kept can change behind this class: a
// capture keeps the raw pixels at once and the background worker
// compresses them afterwards; snapshots of the same picture share one copy.
#pragma once

#include "tools/logic/KelSnapshotData.h"

#include <cstddef>
#include <memory>

class TKelImageSnapshot {
public:
    // Keeps an exact copy of image (of nothing for an empty image). False
    // when memory is refused; the snapshot is then empty.
    bool Capture(const TKelLTBitmap& image);
    // Capture; when the picture other keeps is exactly this one, this
    // snapshot shares other's copy: at once, with no copy made, when image
    // still holds the picture other was taken from (the same PictureId),
    // else once the background worker has compared size, format and every
    // pixel.
    bool Capture(const TKelLTBitmap& image, const TKelImageSnapshot& other);
    // Keeps image's pixels without copying them; image becomes empty.
    // Shares with other as Capture does.
    void Claim(TKelLTBitmap& image, const TKelImageSnapshot* other);
    // Capture without a copy: keeps image's memory shared with image, which
    // must call Unshare before it writes into its pixels again.
    void CaptureShared(const TKelLTBitmap& image, const TKelImageSnapshot& other);
    // Keeps what other keeps, no questions asked: the caller knows the
    // pictures are the same.
    void ShareWith(const TKelImageSnapshot& other) { Data = other.Data; }
    // image takes the kept size and pixels. False, image unchanged, when
    // memory is refused or nothing is kept.
    bool RestoreTo(TKelLTBitmap& image) const;

    bool Empty() const { return Data == nullptr; }
    // Bytes held now, counted in full by every snapshot sharing them.
    size_t Size() const { return Data ? Data->Size() : 0; }
    // Both keep the same copy of a picture. Sharing decided in the
    // background shows once the worker has caught up.
    bool SharesWith(const TKelImageSnapshot& other) const;

private:
    bool CopyOf(const TKelLTBitmap& image, const TKelImageSnapshot* other);
    // Makes data an alias of other's picture when data was taken from the
    // very picture other was taken from; true then.
    static bool AliasOf(TKelSnapshotData& data, const TKelImageSnapshot* other);
    // Data takes image's pixels (copied or moved) and goes to the worker.
    void Keep(std::shared_ptr<TKelSnapshotData> data, const TKelImageSnapshot* other);

    std::shared_ptr<TKelSnapshotData> Data;
};

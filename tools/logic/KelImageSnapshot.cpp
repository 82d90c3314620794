/*
 * Keeps a picture of a bitmap as shared snapshot data for a background compressor. Each capture
 * first drops the old data. When the picture has the same nonzero PictureId as another snapshot's,
 * the new data refers to that snapshot's root instead of holding pixels. Capture copies the
 * pixels, Claim adopts the bitmap's memory and CaptureShared shares it.
 */
#include "tools/logic/KelImageSnapshot.h"

#include "tools/logic/KelSnapshotCompressor.h"

bool TKelImageSnapshot::Capture(const TKelLTBitmap& image) {
    return CopyOf(image, nullptr);
}

bool TKelImageSnapshot::Capture(const TKelLTBitmap& image, const TKelImageSnapshot& other) {
    return CopyOf(image, &other);
}

bool TKelImageSnapshot::CopyOf(const TKelLTBitmap& image, const TKelImageSnapshot* other) {
    Data.reset();
    const TKelPixels* pixels = image.Pixels();
    // An image without pixels leaves the snapshot empty and still counts as success.
    if (pixels == nullptr)
        return true;
    auto data = std::make_shared<TKelSnapshotData>();
    data->PictureId = image.PictureId();
    // The raw copy is made only when no alias was found; a failed copy returns before Keep,
    // leaving Data empty.
    if (!AliasOf(*data, other) && !data->Raw.AssignPixels(*pixels))
        return false;
    Keep(std::move(data), other);
    return true;
}

void TKelImageSnapshot::Claim(TKelLTBitmap& image, const TKelImageSnapshot* other) {
    Data.reset();
    if (image.Pixels() == nullptr)
        return;
    auto data = std::make_shared<TKelSnapshotData>();
    data->PictureId = image.PictureId();
    // An alias still takes the memory, for the worker to let go of: the
    // last holder of a large picture clears it, which the caller's thread
    // has no time for.
    AliasOf(*data, other);
    data->Raw.Adopt(image);
    Keep(std::move(data), other);
}

void TKelImageSnapshot::CaptureShared(const TKelLTBitmap& image, const TKelImageSnapshot& other) {
    Data.reset();
    if (image.Pixels() == nullptr)
        return;
    auto data = std::make_shared<TKelSnapshotData>();
    data->PictureId = image.PictureId();
    if (!AliasOf(*data, &other))
        data->Raw.Share(image);
    Keep(std::move(data), &other);
}

bool TKelImageSnapshot::AliasOf(TKelSnapshotData& data, const TKelImageSnapshot* other) {
    // A PictureId of 0 never aliases, so such pictures get their own data.
    if (other == nullptr || !other->Data || data.PictureId == 0 ||
        data.PictureId != other->Data->PictureId)
        return false;
    data.SameAs = TKelSnapshotData::RootOf(other->Data);
    return true;
}

void TKelImageSnapshot::Keep(std::shared_ptr<TKelSnapshotData> data,
                             const TKelImageSnapshot* other) {
    Data = data;
    // An alias without pixels of its own is kept but not enqueued.
    if (data->SameAs && data->Raw.Pixels() == nullptr)
        return;
    // Without the worker nothing would ever be compared, and the candidate
    // would only keep an older picture alive.
    TKelSnapshotCompressor& compressor = TKelSnapshotCompressor::Instance();
    // The other snapshot's data becomes a comparison candidate only for data with its own picture,
    // and only while the compressor is enabled.
    if (!data->SameAs && other != nullptr && other->Data && compressor.Enabled())
        data->Candidate = other->Data;
    compressor.Enqueue(std::move(data));
}

bool TKelImageSnapshot::RestoreTo(TKelLTBitmap& image) const {
    return Data && Data->RestoreTo(image);
}

bool TKelImageSnapshot::SharesWith(const TKelImageSnapshot& other) const {
    if (!Data || !other.Data)
        return false;
    const auto mine = TKelSnapshotData::RootOf(Data);
    const auto theirs = TKelSnapshotData::RootOf(other.Data);
    // Snapshots share when their roots are the same, or when both roots hold the same non-null
    // compressed copy.
    if (mine == theirs)
        return true;
    const auto kept = mine->CompressedCopy();
    return kept != nullptr && kept == theirs->CompressedCopy();
}

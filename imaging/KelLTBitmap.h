// The document-level bitmap: owns its pixel memory and describes it for
// painting and printing. Bitmaps may share one memory (Share) instead of
// copying it; the memory is freed with the last of them.
#pragma once

#include "imaging/KelBitmap.h"
#include "imaging/KelPixels.h"

#include <cstddef>
#include <memory>

class TKelPixelBuffer;
struct TKelPixelBlock;

// Describes memory owned by a TKelLTBitmap.
class TKelLTPixels : public TKelPixels {};

// What the painting layer needs to know about the bitmap's memory; all zero
// when the bitmap is empty.
struct TKelBitmapHandle {
    int32_t Width = 0;
    int32_t Height = 0;
    uint32_t BitsPerPixel = 0;
    uint8_t* Memory = nullptr;
    size_t Size = 0;
};

class TKelLTBitmap : public TKelBitmap {
public:
    TKelLTBitmap() = default;
    TKelLTBitmap(const TKelLTBitmap&) = delete;
    TKelLTBitmap& operator=(const TKelLTBitmap&) = delete;
    ~TKelLTBitmap() override { Release(); }

    int Width() const override { return Handle.Width; }
    int Height() const override { return Handle.Height; }
    TKelPixels* Pixels() const override { return FPixels.get(); }
    void GetBounds(TRect& rect) const { rect = Rect(0, 0, Width(), Height()); }

    // Replaces the image by a black one. False when memory is refused, the
    // size is not positive or the format unknown; the old image is then kept.
    bool Allocate(int width, int height, TKelPixelFormat format);
    void Release();
    // A new bitmap holding a copy (empty for an empty bitmap); nullptr when
    // memory is refused.
    std::unique_ptr<TKelLTBitmap> Clone() const;
    // Allocates the buffer's size and format and copies the buffer's overlap
    // with (0, 0, width, height). False, old image kept, when that fails.
    bool AssignPixels(const TKelPixels& buffer);
    // Lanczos resample of the whole image; the old image is kept on failure.
    bool ResizeTo(int newWidth, int newHeight);

    // Exact permutations, PF_BGR24 only; false for an empty bitmap or another
    // format. The old image is kept on failure.
    bool MirrorHorizontal();
    bool MirrorVertical();
    bool RotateClockwise();
    bool RotateAnticlockwise();

    bool Draw(IKelPainter& dc, const TRect& destRect, const TRect* sourceRect,
              const TRect* clipRect) override;
    bool Print(IKelPainter& dc, const TRect& rect) override;

    const TKelBitmapHandle& GetHandle() const { return Handle; }

    // Takes the image of other, which becomes empty; the old image is freed.
    void Adopt(TKelLTBitmap& other);

    // Shows source's image without copying it (empty for an empty source);
    // the old image is freed. Whoever writes into shared pixels first calls
    // Unshare; the others keep the image as it was.
    void Share(const TKelLTBitmap& source);
    // Makes the pixels this bitmap's own, copying them when another bitmap
    // shares them; every write into pixels that may be shared comes after
    // it. False, nothing changed, when memory is refused.
    bool Unshare();
    // Another bitmap shares this one's memory now. Safe from any thread:
    // once it answers false, no other holder is left to read the pixels.
    bool Shared() const;
    // Both bitmaps show the same memory.
    bool SharesMemoryWith(const TKelLTBitmap& other) const {
        return FBlock != nullptr && FBlock == other.FBlock;
    }
    // Names the picture in this bitmap's memory: new memory gets a name
    // never given before, and bitmaps sharing memory share its name. Two
    // equal names mean the same pixels as long as every write into memory
    // once named is followed by MarkChanged. 0 for an empty bitmap.
    uint64_t PictureId() const;
    // Gives the picture a new name after a write into memory of this
    // bitmap's own (Unshare first).
    void MarkChanged();

private:
    // Allocate on an empty bitmap.
    bool Create(int width, int height, TKelPixelFormat format);
    // Builds the permuted image in a second allocation and adopts it.
    bool Permute(bool exchangeSides, bool (*kernel)(const TKelPixels&, TKelPixels&));

    std::unique_ptr<TKelLTPixels> FPixels;
    TKelBitmapHandle Handle;
    // The memory and the count of bitmaps showing it.
    TKelPixelBlock* FBlock = nullptr;
};

// Makes buffer an exact copy of bitmap (an empty bitmap clears it). False when
// memory is refused.
bool CopyToBuffer(const TKelLTBitmap& bitmap, TKelPixelBuffer& buffer);

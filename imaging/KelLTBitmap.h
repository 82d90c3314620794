// The document-level bitmap: owns its pixel memory and describes it for
// painting and printing.
#pragma once

#include "imaging/KelBitmap.h"
#include "imaging/KelPixels.h"

#include <cstddef>
#include <memory>

class TKelPixelBuffer;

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

    // Discards the image and allocates a black one. False (and an empty
    // bitmap) when memory is refused or the size is unusable.
    bool Allocate(int width, int height, TKelPixelFormat format);
    void Release();
    // A new bitmap holding a copy; nullptr when memory is refused.
    std::unique_ptr<TKelLTBitmap> Clone() const;
    bool AssignPixels(const TKelPixels& buffer);
    // Lanczos resample of the whole image; the old image is kept on failure.
    bool ResizeTo(int newWidth, int newHeight);

    // Exact permutations, PF_BGR24 only; the old image is kept on failure.
    bool MirrorHorizontal();
    bool MirrorVertical();
    bool RotateClockwise();
    bool RotateAnticlockwise();

    bool Draw(IKelPainter& dc, const TRect& destRect, const TRect* sourceRect,
              const TRect* clipRect) override;
    bool Print(IKelPainter& dc, const TRect& rect) override;

    const TKelBitmapHandle& GetHandle() const { return Handle; }

private:
    // Swaps in the image of other, which becomes empty.
    void Adopt(TKelLTBitmap& other);

    std::unique_ptr<TKelLTPixels> FPixels;
    TKelBitmapHandle Handle;
};

// Makes buffer an exact copy of bitmap.
bool CopyToBuffer(const TKelLTBitmap& bitmap, TKelPixelBuffer& buffer);

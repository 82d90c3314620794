/*
 * Bitmap pixels live in a shared block that counts its holders and carries a picture number, while
 * TKelLTPixels wraps the same memory for painting and Handle repeats its size and address. Create
 * fills an empty bitmap. Allocate, Unshare and the mirrors and turns first build the new image in
 * a temporary bitmap and hand it over with Adopt only after success, so a failure keeps the old
 * image. Share adds a holder instead of copying, and Release drops one. Writers call Unshare and
 * then MarkChanged so that equal picture numbers keep meaning equal pixels.
 */
#include "imaging/KelLTBitmap.h"

#include "imaging/KelPainter.h"
#include "imaging/KelPixelBuffer.h"
#include "imaging/KelPixelMemory.h"
#include "imaging/KelPixelPermute.h"

#include <atomic>
#include <limits>
#include <new>

namespace {

std::atomic<uint64_t> LastPictureId{0};

uint64_t NewPictureId() {
    // fetch_add returns the old value, so the first number is 1 and 0 stays free to name an empty
    // bitmap; relaxed order suffices because only uniqueness matters.
    return LastPictureId.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

struct TKelPixelBlock {
    uint8_t* Memory;
    size_t Size;
    // Changed only while one bitmap holds the block.
    uint64_t PictureId = NewPictureId();
    // Released from any thread (undo snapshots are dealt with in the
    // background): the last holder frees the memory.
    std::atomic<int> Holders{1};
};

// Expects an empty bitmap, so Allocate calls it on a fresh temporary.
bool TKelLTBitmap::Create(int width, int height, TKelPixelFormat format) {
    const uint32_t bits = BitsPerPixel(format);
    if (bits == 0 || width <= 0 || height <= 0)
        return false;
    const int64_t stride = PaddedStride(width, bits);
    // Wrap takes a 32-bit stride, and stride times height must fit 64 bits before it becomes the
    // byte size.
    if (stride > std::numeric_limits<int32_t>::max() ||
        height > std::numeric_limits<int64_t>::max() / stride)
        return false;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    // Made before the pixel memory, so if it throws, no memory has been taken yet.
    auto pixels = std::make_unique<TKelLTPixels>();
    auto* memory = static_cast<uint8_t*>(AllocatePixelMemory(size));
    if (memory == nullptr)
        return false;
    // The block starts with one holder and a fresh picture number from its member initializers.
    FBlock = new (std::nothrow) TKelPixelBlock{memory, size};
    if (FBlock == nullptr) {
        FreePixelMemory(memory, size);
        return false;
    }
    Handle = TKelBitmapHandle{width, height, bits, memory, size};
    FPixels = std::move(pixels);
    FPixels->Wrap(Rect(0, 0, width, height), memory, format, static_cast<int32_t>(stride));
    return true;
}

bool TKelLTBitmap::Allocate(int width, int height, TKelPixelFormat format) {
    // A temporary, so a refused allocation leaves this bitmap untouched.
    TKelLTBitmap fresh;
    if (!fresh.Create(width, height, format))
        return false;
    Adopt(fresh);
    return true;
}

void TKelLTBitmap::Release() {
    if (!FPixels)
        return;
    // Acquire: the other holders' reads of the pixels come before the free.
    if (FBlock->Holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Only the holder whose decrement saw 1 frees; the others just forget the block.
        FreePixelMemory(FBlock->Memory, FBlock->Size);
        delete FBlock;
    }
    FBlock = nullptr;
    Handle = TKelBitmapHandle{};
    FPixels.reset();
}

void TKelLTBitmap::Adopt(TKelLTBitmap& other) {
    if (&other == this)
        return;
    // Releasing first keeps the count right even when other shares this block: with 2 holders,
    // Release leaves 1, and that reference passes from other to this.
    Release();
    // The moved-from unique_ptr is null, so other reads as empty.
    FPixels = std::move(other.FPixels);
    Handle = other.Handle;
    FBlock = other.FBlock;
    other.Handle = TKelBitmapHandle{};
    other.FBlock = nullptr;
}

void TKelLTBitmap::Share(const TKelLTBitmap& source) {
    // Already showing the same memory: nothing to change.
    if (&source == this || SharesMemoryWith(source))
        return;
    Release();
    // An empty source leaves this bitmap empty.
    if (!source.FPixels)
        return;
    FPixels = std::make_unique<TKelLTPixels>();
    // Relaxed order suffices because source's own reference keeps the block alive during the
    // increment.
    source.FBlock->Holders.fetch_add(1, std::memory_order_relaxed);
    // Same address and stride as the source, so a write through either shows in both.
    FPixels->Wrap(source.FPixels->Bounds(), source.FPixels->Bits, source.FPixels->PixelFormat,
                  source.FPixels->Stride);
    Handle = source.Handle;
    FBlock = source.FBlock;
}

bool TKelLTBitmap::Unshare() {
    if (!Shared())
        return true;
    TKelLTBitmap own;
    // Copies the shared pixels into own, then Adopt drops this bitmap's hold on the shared block,
    // which the other holders keep unchanged.
    if (!own.AssignPixels(*FPixels))
        return false;
    Adopt(own);
    return true;
}

uint64_t TKelLTBitmap::PictureId() const {
    return FBlock != nullptr ? FBlock->PictureId : 0;
}

void TKelLTBitmap::MarkChanged() {
    if (FBlock != nullptr)
        FBlock->PictureId = NewPictureId();
}

bool TKelLTBitmap::Shared() const {
    return FBlock != nullptr && FBlock->Holders.load(std::memory_order_acquire) > 1;
}

std::unique_ptr<TKelLTBitmap> TKelLTBitmap::Clone() const {
    auto copy = std::make_unique<TKelLTBitmap>();
    if (FPixels) {
        // copy is new and empty, so Create applies; on failure the unique_ptr deletes it.
        if (!copy->Create(Width(), Height(), FPixels->PixelFormat))
            return nullptr;
        copy->FPixels->CopyFrom(*FPixels);
    }
    return copy;
}

bool TKelLTBitmap::AssignPixels(const TKelPixels& buffer) {
    if (!Allocate(buffer.Width, buffer.Height, buffer.PixelFormat))
        return false;
    FPixels->CopyFrom(buffer);
    return true;
}

bool TKelLTBitmap::Permute(bool exchangeSides, bool (*kernel)(const TKelPixels&, TKelPixels&)) {
    if (!FPixels || FPixels->PixelFormat != PF_BGR24)
        return false;
    TKelLTBitmap result;
    // exchangeSides swaps the sides, so turning 400 x 300 gives 300 x 400. If the kernel fails,
    // result's destructor frees its memory and this image stays.
    if (!result.Create(exchangeSides ? Height() : Width(), exchangeSides ? Width() : Height(),
                       PF_BGR24) ||
        !kernel(*FPixels, *result.FPixels))
        return false;
    Adopt(result);
    return true;
}

// Each row is copied reversed, with rows kept in place.
bool TKelLTBitmap::MirrorHorizontal() {
    return Permute(false, MirrorPixelsHorizontal);
}

bool TKelLTBitmap::MirrorVertical() {
    return Permute(false, MirrorPixelsVertical);
}

// The lambdas capture nothing, so they convert to the function pointer Permute takes.
bool TKelLTBitmap::RotateClockwise() {
    return Permute(true, [](const TKelPixels& source, TKelPixels& target) {
        return TurnPixels(source, target, TurnClockwise);
    });
}

bool TKelLTBitmap::RotateAnticlockwise() {
    return Permute(true, [](const TKelPixels& source, TKelPixels& target) {
        return TurnPixels(source, target, TurnAnticlockwise);
    });
}

bool TKelLTBitmap::Draw(IKelPainter& dc, const TRect& destRect, const TRect* sourceRect,
                        const TRect* clipRect) {
    // An empty bitmap gives false without calling the painter.
    return FPixels && dc.DrawPixels(*FPixels, destRect, sourceRect, clipRect);
}

bool TKelLTBitmap::Print(IKelPainter& dc, const TRect& rect) {
    return FPixels && dc.PrintPixels(*FPixels, rect);
}

bool CopyToBuffer(const TKelLTBitmap& bitmap, TKelPixelBuffer& buffer) {
    const TKelPixels* pixels = bitmap.Pixels();
    // An empty bitmap clears the buffer and counts as success.
    if (pixels == nullptr) {
        buffer.Clear();
        return true;
    }
    // Gives the buffer the same format and bounds, so the copy below covers every pixel.
    if (!buffer.SetFormat(pixels->PixelFormat, pixels->Bounds()))
        return false;
    buffer.CopyFrom(*pixels);
    return true;
}

/*
 * Manages a buffer's memory. SetBounds and SetFormat return early when nothing changes; otherwise
 * Reallocate allocates new memory, copies the overlap if asked, and only then frees the old, so a
 * refused allocation leaves the buffer as it was.
 */
#include "imaging/KelPixelBuffer.h"

#include "imaging/KelPixelMemory.h"

#include <cstring>
#include <limits>

bool TKelPixelBuffer::SetBounds(const TRect& rect, bool keep) {
    // A matching empty rect with no memory counts as done, but a non-empty rect without memory
    // goes on to allocate.
    if (rect == Bounds() && (Bits != nullptr || rect.IsEmpty()))
        return true;
    return Reallocate(rect, keep);
}

bool TKelPixelBuffer::SetFormat(TKelPixelFormat format, const TRect& rect) {
    if (format == PixelFormat && rect == Bounds() && (Bits != nullptr || rect.IsEmpty()))
        return true;
    const TKelPixelFormat oldFormat = PixelFormat;
    // Set first because Reallocate takes the stride from PixelFormat; the old format is restored
    // if allocation fails.
    SetFormatFields(format);
    if (!Reallocate(rect, false)) {
        SetFormatFields(oldFormat);
        return false;
    }
    return true;
}

bool TKelPixelBuffer::Reallocate(const TRect& rect, bool keep) {
    // Negative sizes count as 0, which leaves memory null while the rect is still wrapped.
    const int64_t width = rect.Width() > 0 ? rect.Width() : 0;
    const int64_t height = rect.Height() > 0 ? rect.Height() : 0;
    const int64_t stride = PaddedStride(width, BitsPerPixel(PixelFormat));
    uint8_t* memory = nullptr;
    if (stride > 0 && height > 0) {
        if (stride > std::numeric_limits<int32_t>::max() ||
            height > std::numeric_limits<int64_t>::max() / stride)
            return false;
        memory = static_cast<uint8_t*>(AllocatePixelMemory(static_cast<size_t>(stride * height)));
        if (memory == nullptr)
            return false;
    }

    TKelPixels fresh;
    fresh.Wrap(rect, memory, PixelFormat, static_cast<int32_t>(stride));
    if (keep && Bits != nullptr && memory != nullptr)
        fresh.CopyFrom(*this);

    // The old size is recomputed from Stride and Height exactly as it was allocated;
    // FreePixelMemory ignores a null pointer.
    FreePixelMemory(Bits, static_cast<size_t>(Stride) * static_cast<size_t>(Height));
    Wrap(rect, memory, PixelFormat, static_cast<int32_t>(stride));
    return true;
}

void TKelPixelBuffer::Clear() {
    FreePixelMemory(Bits, static_cast<size_t>(Stride) * static_cast<size_t>(Height));
    Bits = nullptr;
    Left = Top = Width = Height = Stride = 0;
}

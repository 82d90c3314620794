// Page-granular, zero-filled pixel memory from anonymous mappings.
#pragma once

#include <cstddef>

// Returns size bytes of fresh zero-filled memory, or nullptr when the system
// refuses. Large blocks ask for transparent huge pages: touching a fresh
// 60 MB image costs one fault per 4 KiB page otherwise.
void* AllocatePixelMemory(size_t size);
// Releases memory from AllocatePixelMemory; size must be the allocated size.
void FreePixelMemory(void* memory, size_t size);

// Page-granular, zero-filled pixel memory from anonymous mappings.
#pragma once

#include <cstddef>

// Returns size bytes of zero-filled memory, or nullptr when the system
// refuses. Large blocks ask for transparent huge pages: touching a fresh
// 60 MB image costs one fault per 4 KiB page otherwise.
void* AllocatePixelMemory(size_t size);
// Releases memory from AllocatePixelMemory; size must be the size asked for.
// The last large blocks released are kept for reuse (see below).
void FreePixelMemory(void* memory, size_t size);

// A straightening step renders into a picture a little larger than the one
// history has just let go of, and faulting in fresh pages can cost more than
// the rendering itself. So large blocks are mapped with room to grow and,
// when released, the last two of them wait to serve the next request they fit.
// Bytes of released blocks kept for reuse.
size_t CachedPixelMemory();
// Unmaps the kept blocks (for instance when the last document closes).
void ReleaseCachedPixelMemory();

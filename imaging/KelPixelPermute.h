// Exact pixel permutations of 24-bit images: quarter and half turns and
// mirrors. The source is only read; the target, which must not share memory
// with it, is filled completely.
#pragma once

#include "imaging/KelPixels.h"

// kind as the rotation engine numbers it: 1 anticlockwise, 2 half turn,
// 3 clockwise. With W x H the source size:
//   1: target(x, y) = source(W - 1 - y, x), target size H x W
//   2: target(x, y) = source(W - 1 - x, H - 1 - y), target size W x H
//   3: target(x, y) = source(y, H - 1 - x), target size H x W
// False (target untouched) when the images are not 24-bit or differ in
// format, the target has the wrong size or the kind is unknown.
bool TurnPixels(const TKelPixels& source, TKelPixels& target, int kind);
constexpr int TurnAnticlockwise = 1;
constexpr int TurnHalf = 2;
constexpr int TurnClockwise = 3;
// target(x, y) = source(W - 1 - x, y); same size and false cases as above.
bool MirrorPixelsHorizontal(const TKelPixels& source, TKelPixels& target);
// target(x, y) = source(x, H - 1 - y).
bool MirrorPixelsVertical(const TKelPixels& source, TKelPixels& target);

// The most threads one permutation may use (at least 1; default 2). Small
// images always run on the calling thread.
void SetPixelPermuteThreads(int threads);
int PixelPermuteThreads();

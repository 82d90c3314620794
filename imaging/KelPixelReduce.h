// Shows a 24-bit image smaller than it is, fast enough for every repaint of
// a view: each device pixel averages four image pixels spread over the area
// it covers (at a quarter and three quarters of it on each axis), which
// keeps fine detail from breaking up into noise the way single samples do.
#pragma once

#include "imaging/KelPixels.h"

// Fills the part of target (its bounds are device pixels) that lies in
// destRect with sourceRect of source stretched onto destRect. Each device
// pixel depends only on its own position, so pieces painted separately
// meet without a seam. False, target untouched, for formats other than
// PF_BGR24, an empty rectangle or a sourceRect outside source.
bool ReducePixels(const TKelPixels& source, const TRect& sourceRect, const TRect& destRect,
                  TKelPixels& target);

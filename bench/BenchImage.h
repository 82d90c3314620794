// The image the benchmarks run on: a file named by VERLOME_BENCH_IMAGE (a
// JPEG), or a deterministic photo-like 6000 x 4000 picture.
#pragma once

#include "imaging/KelPixelBuffer.h"

// Fills image with a smooth sky-like gradient, hard edges and sensor-like
// noise, seeded so every run sees the same pixels.
void MakeBenchImage(TKelPixelBuffer& image, int width, int height);
// Decodes a JPEG into B,G,R rows; false when it cannot be read.
bool LoadBenchImage(TKelPixelBuffer& image, const char* path);
// The image for this run (cached): VERLOME_BENCH_IMAGE when set, else 6000 x 4000.
const TKelPixelBuffer& BenchImage();

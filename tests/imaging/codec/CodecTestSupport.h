// Helpers of the codec tests: scratch folders, small patterned images and
// files made with the codec libraries themselves.
#pragma once

#include "imaging/KelPixelBuffer.h"
#include "imaging/codec/KelImageFile.h"
#include "tests/core/KelShellOutput.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A folder under the system's temporary folder, removed with its contents.
class TScratchFolder {
public:
    TScratchFolder();
    ~TScratchFolder();
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    std::string File(const std::string& name) const { return Path + "/" + name; }
    std::string Path;
};

// B, G, R of the test pattern at (x, y): every pixel differs from its
// neighbours, and 8 x 8 blocks stay smooth enough for JPEG at quality 100.
std::array<uint8_t, 3> PatternPixel(int x, int y);
void MakePattern(TKelPixelBuffer& image, int width, int height);
// An allocator that gives the codec image's own memory.
TKelPixelAllocator AllocateInto(TKelPixelBuffer& image);
std::array<uint8_t, 3> PixelAt(const TKelPixels& image, int x, int y);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A PNG of the given colour type and depth; samples holds each row's samples
// unpacked (one value per sample, up to 16 bits).
struct TPngLayout {
    int Width = 0;
    int Height = 0;
    int ColorType = 0;
    int BitDepth = 8;
    bool Interlaced = false;
    std::vector<uint16_t> Samples;
    std::vector<std::array<uint8_t, 3>> Palette; // R, G, B
    std::vector<uint8_t> PaletteAlpha;
};
std::vector<uint8_t> MakePng(const TPngLayout& layout);

// A TIFF with samplesPerPixel 8- or 16-bit samples per pixel (row-major,
// unpacked), of the given photometric; with tileSize > 0 tiled.
struct TTiffLayout {
    int Width = 0;
    int Height = 0;
    int SamplesPerPixel = 3;
    int BitsPerSample = 8;
    int Photometric = 2;
    bool UnassociatedAlpha = false;
    int Orientation = 1;
    int TileSize = 0;
    std::vector<uint16_t> Samples;
};
void WriteTiff(const std::string& path, const TTiffLayout& layout);

// A JPEG of image at quality 100 with 4:4:4 chroma (TurboJPEG, no metadata).
std::vector<uint8_t> MakeJpeg(const TKelPixels& image);
// Sets the Exif orientation of an image file in place (exiv2).
void SetExifOrientation(const std::string& path, int orientation);

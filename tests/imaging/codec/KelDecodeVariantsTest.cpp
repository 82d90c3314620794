// Every PNG colour type and depth, and the TIFF layouts libtiff's RGBA reader
// covers, end as 8-bit B,G,R with transparency over white.
#include "CodecTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

namespace {

using TPixel = std::array<uint8_t, 3>; // B, G, R

// Expected result for every fully transparent pixel, because transparency is laid over white.
const TPixel White{255, 255, 255};

// Loads path into a fresh buffer and flattens it row by row, so pixel (x, y) lands at y * width +
// x. Width comes back separately because the vector alone cannot tell a 3 x 1 result from a 1 x 3
// one. The load check is non-fatal, so a failed load still returns, and the caller's comparison
// then reports the mismatch.
std::vector<TPixel> Decode(const std::string& path, int& width) {
    TKelPixelBuffer image;
    TKelImageInfo info;
    std::string error;
    std::vector<TPixel> pixels;
    EXPECT_TRUE(LoadImageFile(path, AllocateInto(image), info, nullptr, error)) << error;
    width = image.Width;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            pixels.push_back(PixelAt(image, x, y));
    return pixels;
}

// One PNG to write and the B, G, R pixels it must decode to; Name labels any failure.
struct TPngCase {
    const char* Name;
    TPngLayout Layout;
    std::vector<TPixel> Expected;
};

TEST(DecodeVariants, PngColourTypesAndDepths) {
    // Samples are in file order R, G, B (A) while expectations are B, G, R. Grey 0 at alpha 128
    // over white gives 255 * 127 / 255 = 127, and 16-bit samples keep their high byte, so 0x1234
    // becomes 0x12 and 0x8080 becomes 128. The palette case gives only two alpha entries, so index
    // 1 is fully transparent and index 2 stays opaque blue.
    const TPngCase cases[] = {
        {"grey 1-bit",
         {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0, 1, 0}, {}, {}},
         {{0, 0, 0}, White, {0, 0, 0}}},
        {"grey 4-bit", {2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {0, 15}, {}, {}}, {{0, 0, 0}, White}},
        {"grey 16-bit",
         {3, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0, 0xFFFF, 0x8080}, {}, {}},
         {{0, 0, 0}, White, {128, 128, 128}}},
        {"grey with alpha",
         {3, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {100, 0, 100, 255, 0, 128}, {}, {}},
         {White, {100, 100, 100}, {127, 127, 127}}},
        {"RGB 16-bit",
         {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0xFFFF, 0x0000, 0x1234}, {}, {}},
         {{0x12, 0, 255}}},
        {"RGBA 8-bit",
         {3,
          1,
          PNG_COLOR_TYPE_RGB_ALPHA,
          8,
          false,
          {255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 128},
          {},
          {}},
         {White, {0, 0, 255}, {255, 127, 127}}},
        {"RGBA 16-bit",
         {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {0, 0, 0, 0, 0xFFFF, 0, 0, 0xFFFF}, {}, {}},
         {White, {0, 0, 255}}},
        {"palette 2-bit with transparency",
         {3,
          1,
          PNG_COLOR_TYPE_PALETTE,
          2,
          false,
          {0, 1, 2},
          {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
          {255, 0}},
         {{0, 0, 255}, White, {255, 0, 0}}},
    };
    TScratchFolder folder;
    for (const TPngCase& c : cases) {
        // Every case writes the same file name, replacing the previous case's file.
        const std::string path = folder.File("case.png");
        WriteBytes(path, MakePng(c.Layout));
        int width = 0;
        EXPECT_EQ(Decode(path, width), c.Expected) << c.Name;
        EXPECT_EQ(width, c.Layout.Width) << c.Name;
    }
}

TEST(DecodeVariants, InterlacedPngArrivesWhole) {
    // 13 x 9 is not a multiple of the 8 x 8 Adam7 grid, so the later passes hold partial rows and
    // columns that must still land in place.
    TPngLayout layout{13, 9, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, {}};
    for (int y = 0; y < layout.Height; ++y)
        for (int x = 0; x < layout.Width; ++x)
            for (int c = 2; c >= 0; --c)
                layout.Samples.push_back(PatternPixel(x, y)[c]);
    TScratchFolder folder;
    WriteBytes(folder.File("adam7.png"), MakePng(layout));
    int width = 0;
    const std::vector<TPixel> pixels = Decode(folder.File("adam7.png"), width);
    // Fatal assertions stop at the first wrong pixel, so the output shows one line with its
    // coordinates.
    ASSERT_EQ(pixels.size(), 13u * 9u);
    for (int y = 0; y < layout.Height; ++y)
        for (int x = 0; x < layout.Width; ++x)
            ASSERT_EQ(pixels[static_cast<size_t>(y * 13 + x)], PatternPixel(x, y)) << x << "," << y;
}

// Allows one step per channel, because scaling 16-bit samples and blending alpha may round either
// way.
void CheckTiff(const char* name, const TTiffLayout& layout, const std::vector<TPixel>& expected) {
    TScratchFolder folder;
    const std::string path = folder.File("case.tif");
    WriteTiff(path, layout);
    int width = 0;
    const std::vector<TPixel> pixels = Decode(path, width);
    ASSERT_EQ(pixels.size(), expected.size()) << name;
    for (size_t i = 0; i < pixels.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pixels[i][k], expected[i][k], 1) << name << " pixel " << i;
}

TEST(DecodeVariants, TiffPhotometricsAndDepths) {
    // Fields run width, height, samples per pixel, bits per sample, photometric, unassociated
    // alpha, orientation, tile size, samples. A CMYK pixel of full cyan and no other ink is
    // expected as red 0 with green and blue 255.
    CheckTiff("grey 8-bit", {2, 1, 1, 8, PHOTOMETRIC_MINISBLACK, false, 1, 0, {0, 255}},
              {{0, 0, 0}, White});
    CheckTiff("grey 16-bit", {2, 1, 1, 16, PHOTOMETRIC_MINISBLACK, false, 1, 0, {0xFFFF, 0x8000}},
              {White, {128, 128, 128}});
    CheckTiff("white is zero", {2, 1, 1, 8, PHOTOMETRIC_MINISWHITE, false, 1, 0, {0, 255}},
              {White, {0, 0, 0}});
    CheckTiff("RGB 16-bit", {1, 1, 3, 16, PHOTOMETRIC_RGB, false, 1, 0, {0xFFFF, 0, 0x8000}},
              {{128, 0, 255}});
    CheckTiff(
        "RGBA unassociated",
        {3, 1, 4, 8, PHOTOMETRIC_RGB, true, 1, 0, {255, 0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 128}},
        {White, {255, 0, 0}, {255, 127, 127}});
    CheckTiff("CMYK", {2, 1, 4, 8, PHOTOMETRIC_SEPARATED, false, 1, 0, {0, 0, 0, 0, 255, 0, 0, 0}},
              {White, {255, 255, 0}});
}

// Tiles that overhang the image on the right and at the bottom.
TEST(DecodeVariants, TiledTiffArrivesWhole) {
    // With 16-pixel tiles, the 37 x 21 image needs 3 x 2 tiles covering 48 x 32, so the last tile
    // column overhangs by 11 pixels and the last tile row by 11 rows.
    TTiffLayout layout{37, 21, 3, 8, PHOTOMETRIC_RGB, false, 1, 16, {}};
    for (int y = 0; y < layout.Height; ++y)
        for (int x = 0; x < layout.Width; ++x)
            for (int c = 2; c >= 0; --c)
                layout.Samples.push_back(PatternPixel(x, y)[c]);
    TScratchFolder folder;
    WriteTiff(folder.File("tiled.tif"), layout);
    int width = 0;
    const std::vector<TPixel> pixels = Decode(folder.File("tiled.tif"), width);
    ASSERT_EQ(pixels.size(), 37u * 21u);
    for (int y = 0; y < layout.Height; ++y)
        for (int x = 0; x < layout.Width; ++x)
            ASSERT_EQ(pixels[static_cast<size_t>(y * 37 + x)], PatternPixel(x, y)) << x << "," << y;
}

} // namespace

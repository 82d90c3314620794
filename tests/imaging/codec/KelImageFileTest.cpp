/*
 * Exercises the image file layer end to end. Pictures made by MakePattern are saved with
 * SaveImageFile, or produced as raw bytes, by TurboJPEG or by exiftool. They are then read back
 * through LoadImageFile, LoadImageThumbnail or ReadImageInfo and compared pixel by pixel against
 * PatternPixel. The checks cover lossless round trips of an offset crop, the exact BMP byte
 * layout, the peak memory of a large BMP save, format detection from content, TIFF and Exif
 * orientation, where the resolution comes from, and DCT-scaled thumbnails. PatternPixel and
 * PixelAt give bytes in blue, green, red order, the order a BMP stores, so the expected BMP is
 * built straight from them.
 */
#include "imaging/codec/KelImageFile.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The project's shared sample photos lie beside the source tree.
const std::string Samples = std::string(VERLOME_SOURCE_DIR) + "/samples/";

// Names one lossless format case; Name becomes the suffix of each generated test name through the
// lambda in the instantiation below.
struct TRoundTrip {
    const char* Name;
    int FormatId;
};

class LosslessRoundTrip : public testing::TestWithParam<TRoundTrip> {};

// A crop placed away from the origin, odd sizes (row padding), pixels back
// exactly, the format recognised from the content.
TEST_P(LosslessRoundTrip, KeepsEveryPixelOfTheCrop) {
    TScratchFolder folder;
    TKelPixelBuffer source;
    MakePattern(source, 23, 17);
    // The crop's right and bottom are left + 13 and top + 11, so the saved picture is 13 x 11 and
    // its pixel (0, 0) is source pixel (3, 2). Thirteen pixels of 3 bytes make 39, a row length
    // that a padded format must round up.
    const TRect crop = Rect(3, 2, 3 + 13, 2 + 11);
    // The name has no extension a reader could go by, so the loaded format can only come from the
    // bytes.
    const std::string path = folder.File("picture.bin");
    std::string error;
    ASSERT_TRUE(
        SaveImageFile(path, GetParam().FormatId, source, crop, nullptr, TKelSaveOptions{}, error))
        << error;

    TKelPixelBuffer loaded;
    TKelImageInfo info;
    ASSERT_TRUE(LoadImageFile(path, AllocateInto(loaded), info, nullptr, error)) << error;
    EXPECT_EQ(info.FormatId, GetParam().FormatId);
    ASSERT_EQ(loaded.Width, 13);
    ASSERT_EQ(loaded.Height, 11);
    EXPECT_EQ(info.Width, 13);
    EXPECT_EQ(info.Height, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(PixelAt(loaded, x, y), PatternPixel(x + 3, y + 2)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, LosslessRoundTrip,
                         testing::Values(TRoundTrip{"PNG", IF_PNG}, TRoundTrip{"TIFF", IF_TIFF},
                                         TRoundTrip{"BMP", IF_BMP}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A BMP is the 24-bit uncompressed layout every reader knows: the headers,
// then the rows bottom-up, each padded to 4 bytes; no resolution is written
// as 0, which readers take as none. Odd widths pad each row.
TEST(ImageFile, BmpIsTheUncompressedLayoutWithItsResolution) {
    TScratchFolder folder;
    TKelPixelBuffer source;
    MakePattern(source, 23, 17);
    const TRect crop = Rect(3, 2, 3 + 13, 2 + 11);
    // Each case pairs the dots per inch saved with the dots per metre the header must hold: 144 /
    // 0.0254 = 5669.3, stored whole as 5669, while 0 dpi stays 0.
    const struct {
        int Dpi;
        uint32_t DotsPerMetre;
    } cases[] = {{0, 0}, {144, 5669}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dpi);
        TKelSaveOptions options;
        options.ResolutionX = options.ResolutionY = c.Dpi;
        std::string error;
        ASSERT_TRUE(
            SaveImageFile(folder.File("a.bmp"), IF_BMP, source, crop, nullptr, options, error))
            << error;
        // 39 bytes per row padded to the next multiple of 4 give 40; over 11 rows the pixel data
        // is 440 bytes and the file is 494.
        const uint32_t padded = 13 * 3 + 1;
        std::vector<uint8_t> expected(54, 0);
        // Stores value lowest byte first, the little-endian order of BMP header fields.
        const auto put32 = [&](size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i)
                expected[at + i] = static_cast<uint8_t>(value >> (8 * i));
        };
        expected[0] = 'B';
        expected[1] = 'M';
        put32(2, 54 + padded * 11);
        put32(10, 54);
        put32(14, 40);
        put32(18, 13);
        put32(22, 11);
        // One colour plane and 24 bits per pixel; the compression field stays 0, meaning
        // uncompressed.
        expected[26] = 1;
        expected[28] = 24;
        put32(34, padded * 11);
        put32(38, c.DotsPerMetre);
        put32(42, c.DotsPerMetre);
        // Rows go bottom-up. The crop's last row, y = 10, taken from pattern row 12, is written
        // first, and each row is followed by its single zero pad byte.
        for (int y = 10; y >= 0; --y) {
            for (int x = 0; x < 13; ++x) {
                const auto pixel = PatternPixel(x + 3, y + 2);
                expected.insert(expected.end(), pixel.begin(), pixel.end());
            }
            expected.push_back(0);
        }
        // The whole file must match byte for byte, so any extra header field, palette or trailing
        // data fails the test.
        EXPECT_EQ(ReadBytes(folder.File("a.bmp")), expected);
    }
}

// Saving a BMP writes the picture's own rows: it holds no copy of the
// picture (it used to hold about three). Measured in a child process.
TEST(ImageFile, SavingABmpHoldsNoCopyOfThePicture) {
    TScratchFolder folder;
    const std::string path = folder.File("large.bmp");
    // Peak resident size only grows over a process's life, so the save runs in a forked child
    // where it is the only work after the buffer is filled. The verdict comes back as the exit
    // code.
    const pid_t child = fork();
    if (child == 0) {
        TKelPixelBuffer source;
        // Exit codes keep the failures apart: 2 if the buffer could not be made, 3 if the save
        // failed, and 1 if the save raised the peak too far.
        if (!source.SetFormat(PF_BGR24, Rect(0, 0, 3000, 2000)))
            _exit(2);
        // Writing every row makes all 18 MB of pages resident before the first reading, so the
        // growth measured later is only what the save itself adds.
        for (int y = 0; y < 2000; ++y)
            std::memset(source.PixelAddress(0, y), y % 251, 3000 * 3);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        std::string error;
        if (!SaveImageFile(path, IF_BMP, source, source.Bounds(), nullptr, TKelSaveOptions{},
                           error))
            _exit(3);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        // 18 MB of pixels; a third of that is far more than a batch of rows.
        _exit(after.ru_maxrss - before.ru_maxrss < 6000 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A row of 3000 x 3 = 9000 bytes is already a multiple of 4, so the file is the 54-byte header
    // plus 2000 unpadded rows.
    EXPECT_EQ(std::filesystem::file_size(path), 54u + 9000u * 2000u);
}

TEST(ImageFile, JpegRoundTripStaysCloseAtHighQuality) {
    TScratchFolder folder;
    TKelPixelBuffer source;
    MakePattern(source, 32, 24);
    std::string error;
    TKelSaveOptions options;
    // Quality 100 keeps the coding error within the tolerance of 6 per channel checked below.
    options.Quality = 100;
    ASSERT_TRUE(SaveImageFile(folder.File("a.jpg"), IF_JPEG, source, source.Bounds(), nullptr,
                              options, error));
    TKelPixelBuffer loaded;
    TKelImageInfo info;
    ASSERT_TRUE(LoadImageFile(folder.File("a.jpg"), AllocateInto(loaded), info, nullptr, error))
        << error;
    ASSERT_EQ(info.FormatId, IF_JPEG);
    ASSERT_EQ(loaded.Bounds(), source.Bounds());
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(PixelAt(loaded, x, y)[c], PatternPixel(x, y)[c], 6) << x << "," << y;
}

TEST(ImageFile, FormatComesFromTheContentNotTheName) {
    TScratchFolder folder;
    TKelPixelBuffer source;
    MakePattern(source, 8, 8);
    // JPEG bytes are stored under a .png name; the load must still report IF_JPEG.
    WriteBytes(folder.File("really-a-jpeg.png"), MakeJpeg(source));
    TKelPixelBuffer loaded;
    TKelImageInfo info;
    std::string error;
    ASSERT_TRUE(LoadImageFile(folder.File("really-a-jpeg.png"), AllocateInto(loaded), info, nullptr,
                              error));
    EXPECT_EQ(info.FormatId, IF_JPEG);
}

// A format outside the table, read by Qt: an id outside 0..3 and never -1.
TEST(ImageFile, OtherFormatsQtReadsGetAnIdOutsideTheTable) {
    TScratchFolder folder;
    // A 2 x 1 binary PPM with maximum 255, its pixels 255,0,0 then 0,0,255 in red, green, blue
    // order. The buffer holds blue, green, red, so each reads back reversed.
    WriteBytes(folder.File("tiny.ppm"),
               {'P', '6', '\n', '2', ' ', '1', '\n', '2', '5', '5', '\n', 255, 0, 0, 0, 0, 255});
    TKelPixelBuffer loaded;
    TKelImageInfo info;
    std::string error;
    ASSERT_TRUE(LoadImageFile(folder.File("tiny.ppm"), AllocateInto(loaded), info, nullptr, error))
        << error;
    EXPECT_EQ(info.FormatId, IF_OTHER);
    EXPECT_EQ(PixelAt(loaded, 0, 0), (std::array<uint8_t, 3>{0, 0, 255}));
    EXPECT_EQ(PixelAt(loaded, 1, 0), (std::array<uint8_t, 3>{255, 0, 0}));
    // IF_OTHER can be read but not written, so this save must fail.
    EXPECT_FALSE(SaveImageFile(folder.File("out.ppm"), IF_OTHER, loaded, loaded.Bounds(), nullptr,
                               TKelSaveOptions{}, error));
}

// TurboJPEG cannot give B,G,R for these; Qt's reader takes over.
TEST(ImageFile, CmykJpegOpensThroughQt) {
    // 16 x 8 pixels of four samples, where only the fourth sample of each pixel is 255, so every
    // pixel is the same.
    std::vector<uint8_t> cmyk(16 * 8 * 4, 0);
    for (size_t i = 0; i < cmyk.size(); i += 4)
        cmyk[i + 3] = 255;
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 makes TurboJPEG take packed rows of width x 4 bytes; the file uses 4:4:4
    // sampling at quality 95.
    ASSERT_EQ(
        tjCompress2(encoder, cmyk.data(), 16, 0, 8, TJPF_CMYK, &jpeg, &size, TJSAMP_444, 95, 0), 0);
    TScratchFolder folder;
    WriteBytes(folder.File("cmyk.jpg"), std::vector<uint8_t>(jpeg, jpeg + size));
    // The buffer from tjCompress2 is released with tjFree, and the handle with tjDestroy, only
    // after the bytes have been copied into the file.
    tjFree(jpeg);
    tjDestroy(encoder);
    TKelPixelBuffer loaded;
    TKelImageInfo info;
    std::string error;
    ASSERT_TRUE(LoadImageFile(folder.File("cmyk.jpg"), AllocateInto(loaded), info, nullptr, error))
        << error;
    EXPECT_EQ(info.FormatId, IF_JPEG);
    EXPECT_EQ(loaded.Width, 16);
    EXPECT_EQ(loaded.Height, 8);
    // All pixels alike, whatever the ink convention makes of them.
    EXPECT_EQ(PixelAt(loaded, 15, 7), PixelAt(loaded, 0, 0));
}

// Upright pixel (x, y) from the stored W x H picture, by Exif orientation.
std::array<uint8_t, 3> Expected(int orientation, int x, int y, int w, int h) {
    // Worked for case 6: upright (0, 0) comes from stored (0, h - 1), the stored bottom-left
    // corner. For 5 to 8 the upright picture is h wide and w high, so upright x runs along stored
    // rows.
    switch (orientation) {
    case 2:
        return PatternPixel(w - 1 - x, y);
    case 3:
        return PatternPixel(w - 1 - x, h - 1 - y);
    case 4:
        return PatternPixel(x, h - 1 - y);
    case 5:
        return PatternPixel(y, x);
    case 6:
        return PatternPixel(y, h - 1 - x);
    case 7:
        return PatternPixel(w - 1 - y, h - 1 - x);
    case 8:
        return PatternPixel(w - 1 - y, x);
    // Orientation 1, and any value outside 2..8, leaves the picture as stored.
    default:
        return PatternPixel(x, y);
    }
}

struct TOrientationCase {
    const char* Format;
    int Orientation;
};

class Orientation : public testing::TestWithParam<TOrientationCase> {};

// Every orientation through each way it reaches the decoder: the TIFF tag,
// Exif in a PNG, Exif in a JPEG (which decodes bottom-up for 4, 5 and 7).
TEST_P(Orientation, OpensUpright) {
    // Width and height differ, so a turn that forgot to swap them would fail the size checks.
    const int w = 24;
    const int h = 16;
    TScratchFolder folder;
    TKelPixelBuffer stored;
    MakePattern(stored, w, h);
    const std::string format = GetParam().Format;
    const int orientation = GetParam().Orientation;
    const std::string path = folder.File("stored");
    std::string error;
    int tolerance = 0;
    if (format == "TIFF") {
        TTiffLayout layout;
        layout.Width = w;
        layout.Height = h;
        layout.Orientation = orientation;
        // Channels are pushed 2, 1, 0, reversing PatternPixel's blue, green, red order into red,
        // green, blue samples for the TIFF.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 2; c >= 0; --c)
                    layout.Samples.push_back(PatternPixel(x, y)[c]);
        WriteTiff(path, layout);
    } else {
        if (format == "PNG")
            ASSERT_TRUE(SaveImageFile(path, IF_PNG, stored, stored.Bounds(), nullptr,
                                      TKelSaveOptions{}, error));
        else
            WriteBytes(path, MakeJpeg(stored));
        // The orientation is set after the file is written, so the PNG and JPEG cases store the
        // same unturned pixels for all eight values.
        SetExifOrientation(path, orientation);
        // JPEG is lossy and may be off by up to 6 per channel; TIFF and PNG must match exactly.
        tolerance = format == "JPEG" ? 6 : 0;
    }

    TKelPixelBuffer upright;
    TKelImageInfo info;
    ASSERT_TRUE(LoadImageFile(path, AllocateInto(upright), info, nullptr, error)) << error;
    // Orientations 5 to 8 exchange the sides: the 24 x 16 stored picture opens 16 x 24.
    const bool swapped = orientation >= 5;
    ASSERT_EQ(upright.Width, swapped ? h : w);
    ASSERT_EQ(upright.Height, swapped ? w : h);
    EXPECT_EQ(info.Width, upright.Width);
    for (int y = 0; y < upright.Height; ++y)
        for (int x = 0; x < upright.Width; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(PixelAt(upright, x, y)[c], Expected(orientation, x, y, w, h)[c],
                            tolerance)
                    << x << "," << y;
}

// Three carriers times eight orientations give 24 cases, named for instance TIFF6 by the
// instantiation below.
std::vector<TOrientationCase> OrientationCases() {
    std::vector<TOrientationCase> cases;
    for (const char* format : {"TIFF", "PNG", "JPEG"})
        for (int orientation = 1; orientation <= 8; ++orientation)
            cases.push_back({format, orientation});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllEight, Orientation, testing::ValuesIn(OrientationCases()),
                         [](const auto& info) {
                             return std::string(info.param.Format) +
                                    std::to_string(info.param.Orientation);
                         });

// Resolution: the format's own header, else Exif, else 96; whole dots per
// inch; centimetres converted.
TEST(ImageFile, ResolutionComesFromTheFileOrIs96) {
    TScratchFolder folder;
    TKelPixelBuffer source;
    MakePattern(source, 8, 8);
    std::string error;
    struct TCase {
        const char* Name;
        int FormatId;
        int SavedX, SavedY;
        const char* Exiftool; // extra tags written afterwards, or ""
        int ExpectedX, ExpectedY;
    };
    // Worked cases: 118.11 dots per centimetre times 2.54 is 300.0, so the exif-cm file reads 300;
    // a JFIF density of 200 outranks Exif 72; files saved with 0 and no later tags read 96.
    const TCase cases[] = {
        {"none.jpg", IF_JPEG, 0, 0, "", 96, 96},
        {"jfif.jpg", IF_JPEG, 300, 150, "", 300, 150},
        {"exif.jpg", IF_JPEG, 0, 0,
         "-EXIF:XResolution=72 -EXIF:YResolution=72 -EXIF:ResolutionUnit=inches", 72, 72},
        {"exif-cm.jpg", IF_JPEG, 0, 0,
         "-EXIF:XResolution=118.11 -EXIF:YResolution=118.11 -EXIF:ResolutionUnit=cm", 300, 300},
        {"jfif-beats-exif.jpg", IF_JPEG, 200, 200, "-EXIF:XResolution=72 -EXIF:YResolution=72", 200,
         200},
        {"none.png", IF_PNG, 0, 0, "", 96, 96},
        {"phys.png", IF_PNG, 600, 300, "", 600, 300},
        {"tags.tif", IF_TIFF, 240, 240, "", 240, 240},
        {"none.tif", IF_TIFF, 0, 0, "", 96, 96},
        {"header.bmp", IF_BMP, 144, 144, "", 144, 144},
    };
    for (const TCase& c : cases) {
        const std::string path = folder.File(c.Name);
        TKelSaveOptions options;
        options.ResolutionX = c.SavedX;
        options.ResolutionY = c.SavedY;
        ASSERT_TRUE(
            SaveImageFile(path, c.FormatId, source, source.Bounds(), nullptr, options, error))
            << error;
        // Exiftool runs only for the cases with extra tags, and it rewrites the saved file in
        // place.
        if (*c.Exiftool != '\0')
            ShellOutput("exiftool -q -overwrite_original " + std::string(c.Exiftool) + " '" + path +
                        "'");
        TKelImageInfo info;
        ASSERT_TRUE(ReadImageInfo(path, info, nullptr, error)) << c.Name << ": " << error;
        EXPECT_EQ(info.ResolutionX, c.ExpectedX) << c.Name;
        EXPECT_EQ(info.ResolutionY, c.ExpectedY) << c.Name;
    }
}

TEST(ImageFile, ResolutionFollowsATurnedPicture) {
    TScratchFolder folder;
    TKelPixelBuffer source;
    MakePattern(source, 8, 4);
    std::string error;
    TKelSaveOptions options;
    options.ResolutionX = 300;
    options.ResolutionY = 100;
    ASSERT_TRUE(SaveImageFile(folder.File("a.jpg"), IF_JPEG, source, source.Bounds(), nullptr,
                              options, error));
    // Orientation 6 turns the stored 8 x 4 upright to 4 x 8, so the resolutions swap with it: the
    // 300 saved across becomes the vertical value.
    SetExifOrientation(folder.File("a.jpg"), 6);
    TKelImageInfo info;
    ASSERT_TRUE(ReadImageInfo(folder.File("a.jpg"), info, nullptr, error));
    EXPECT_EQ(info.Width, 4);
    EXPECT_EQ(info.Height, 8);
    EXPECT_EQ(info.ResolutionX, 100);
    EXPECT_EQ(info.ResolutionY, 300);
}

// DCT scaling: the smallest eighth-step reduction that still covers the
// picture fitted into the box; the box is upright, the file turned.
TEST(ImageFile, JpegThumbnailsDecodeReducedButCoverTheBox) {
    TScratchFolder folder;
    TKelPixelBuffer source;
    MakePattern(source, 800, 600);
    const std::string path = folder.File("big.jpg");
    // One file serves every case. Its orientation is changed in place and never reset, so the
    // orientation 1 cases must come before the turned ones.
    WriteBytes(path, MakeJpeg(source));
    struct TCase {
        int BoxWidth, BoxHeight, Orientation;
        int Width, Height;
    };
    const TCase cases[] = {
        {100, 100, 1, 100, 75},    // 1/8 exactly covers 100 x 75
        {101, 101, 1, 200, 150},   // 1/8 is short by one column: 2/8
        {200, 100, 1, 200, 150},   // the height limits: 134 x 100 fits in 1/4
        {1000, 1000, 1, 800, 600}, // never enlarged
        {160, 100, 6, 75, 100},    // upright 600 x 800 fits 75 x 100: the turned 1/8
        {100, 150, 6, 150, 200},   // fits 100 x 134: the turned 2/8
    };
    for (const TCase& c : cases) {
        if (c.Orientation != 1)
            SetExifOrientation(path, c.Orientation);
        TKelPixelBuffer thumbnail;
        TKelImageInfo info;
        std::string error;
        ASSERT_TRUE(
            LoadImageThumbnail(path, c.BoxWidth, c.BoxHeight, AllocateInto(thumbnail), info, error))
            << error;
        EXPECT_EQ(thumbnail.Width, c.Width) << c.BoxWidth << "x" << c.BoxHeight;
        EXPECT_EQ(thumbnail.Height, c.Height) << c.BoxWidth << "x" << c.BoxHeight;
        // info reports the full upright size, not the reduced one: 800 wide, or 600 once
        // orientation 6 turns the picture.
        EXPECT_EQ(info.Width, c.Orientation >= 5 ? 600 : 800);
    }
}

TEST(ImageFile, SamplesDecode) {
    struct TCase {
        const char* Name;
        int FormatId;
        int Width, Height;
    };
    // The largest sample is 6028 x 3391. A properties list is passed to each load, so metadata
    // reading also runs on these real photos.
    const TCase cases[] = {
        {"rocket.jpg", IF_JPEG, 640, 427},
        {"coffee.png", IF_PNG, 600, 400},
        {"Kleiber_by_Lukas_Baubkus.jpg", IF_JPEG, 6028, 3391},
    };
    for (const TCase& c : cases) {
        TKelPixelBuffer image;
        TKelImageInfo info;
        TKelCustomProperties properties;
        std::string error;
        ASSERT_TRUE(LoadImageFile(Samples + c.Name, AllocateInto(image), info, &properties, error))
            << c.Name << ": " << error;
        EXPECT_EQ(info.FormatId, c.FormatId) << c.Name;
        EXPECT_EQ(image.Width, c.Width) << c.Name;
        EXPECT_EQ(image.Height, c.Height) << c.Name;
    }
}

TEST(ImageFile, SampleResolutionsAndProfile) {
    TKelImageInfo info;
    TKelCustomProperties properties;
    std::string error;
    ASSERT_TRUE(ReadImageInfo(Samples + "rocket.jpg", info, &properties, error));
    EXPECT_EQ(info.ResolutionX, 72);
    EXPECT_GE(properties.IndexOf(0x8773), 0); // Adobe RGB profile
    ASSERT_TRUE(ReadImageInfo(Samples + "coffee.png", info, nullptr, error));
    EXPECT_EQ(info.ResolutionX, 96); // 3780 dots per metre
    ASSERT_TRUE(ReadImageInfo(Samples + "Kleiber_by_Lukas_Baubkus.jpg", info, nullptr, error));
    EXPECT_EQ(info.ResolutionX, 300);
}

} // namespace

/*
 * Helpers for the codec tests. They provide a scratch folder that is deleted on destruction, a
 * deterministic colour pattern and an allocator that points a decoder at a given buffer.
 * Byte-level file reads and writes sit beside encoders that build test inputs: PNG in memory with
 * libpng, TIFF files in strips or tiles with libtiff, and JPEG with TurboJPEG. An EXIF orientation
 * writer edits files through Exiv2. Failures are reported through gtest assertions and
 * expectations.
 */
#include "CodecTestSupport.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // exiv2 0.27's std::auto_ptr
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TScratchFolder::TScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "verlome-codec-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place; on failure Path stays empty and the expectation below
    // fails.
    if (mkdtemp(pattern.data()) != nullptr)
        Path = pattern;
    EXPECT_FALSE(Path.empty());
}

TScratchFolder::~TScratchFolder() {
    std::error_code ignored;
    // The error code form never throws, so the destructor cannot end the test by throwing.
    std::filesystem::remove_all(Path, ignored);
}

std::array<uint8_t, 3> PatternPixel(int x, int y) {
    // The first byte steps by 50 every 8 columns plus 3 per column, the second by 60 every 8 rows
    // plus 2 per row, and the third by 25 per 8 x 8 block diagonal. All three stay within 0..255,
    // for example 30 + 150 + 21 = 201 at most.
    return {static_cast<uint8_t>(30 + 50 * (x / 8 % 4) + 3 * (x % 8)),
            static_cast<uint8_t>(40 + 60 * (y / 8 % 3) + 2 * (y % 8)),
            static_cast<uint8_t>(220 - 25 * ((x / 8 + y / 8) % 5))};
}

void MakePattern(TKelPixelBuffer& image, int width, int height) {
    ASSERT_TRUE(image.SetFormat(PF_BGR24, Rect(0, 0, width, height)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto pixel = PatternPixel(x, y);
            std::copy(pixel.begin(), pixel.end(), image.PixelAddress(x, y));
        }
}

TKelPixelAllocator AllocateInto(TKelPixelBuffer& image) {
    // Captures the image by reference, so the image must outlive every call; a failed SetFormat
    // yields null.
    return [&image](int width, int height) -> TKelPixels* {
        return image.SetFormat(PF_BGR24, Rect(0, 0, width, height)) ? &image : nullptr;
    };
}

std::array<uint8_t, 3> PixelAt(const TKelPixels& image, int x, int y) {
    const uint8_t* p = image.PixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as no bytes.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

namespace {

void AppendPng(png_structp png, png_bytep data, size_t length) {
    // libpng's write callback: appends each chunk of output to the vector set as the I/O pointer.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Packs one row of unpacked samples at the PNG's bit depth.
std::vector<uint8_t> PackRow(const TPngLayout& layout, int samplesPerPixel, int y) {
    const size_t count = static_cast<size_t>(layout.Width) * samplesPerPixel;
    const uint16_t* samples = layout.Samples.data() + count * static_cast<size_t>(y);
    // Row bytes are samples times bit depth, rounded up to whole bytes.
    std::vector<uint8_t> row((count * layout.BitDepth + 7) / 8);
    for (size_t i = 0; i < count; ++i) {
        if (layout.BitDepth == 16) {
            // 16-bit samples go high byte first.
            row[2 * i] = static_cast<uint8_t>(samples[i] >> 8);
            row[2 * i + 1] = static_cast<uint8_t>(samples[i]);
        } else {
            const size_t bit = i * layout.BitDepth;
            // Smaller depths pack from the high bit down: at depth 2, sample 5 starts at bit 10,
            // so it lands in byte 1 shifted left by 8 - 2 - 2 = 4.
            row[bit / 8] |= static_cast<uint8_t>(samples[i] << (8 - layout.BitDepth - bit % 8));
        }
    }
    return row;
}

bool WritePngRows(png_structp png, png_infop info, const TPngLayout& layout, png_bytepp rows) {
    // libpng jumps back here on any error, and the function then reports failure.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.Width),
                 static_cast<png_uint_32>(layout.Height), layout.BitDepth, layout.ColorType,
                 layout.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& c : layout.Palette)
        palette.push_back(png_color{c[0], c[1], c[2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!layout.PaletteAlpha.empty())
        png_set_tRNS(png, info, layout.PaletteAlpha.data(),
                     static_cast<int>(layout.PaletteAlpha.size()), nullptr);
    png_write_info(png, info);
    // Makes png_write_image write every Adam7 pass from the full rows when the layout is
    // interlaced.
    png_set_interlace_handling(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace

std::vector<uint8_t> MakePng(const TPngLayout& layout) {
    // Any other colour type, such as palette, has one sample per pixel.
    const int channels = layout.ColorType == PNG_COLOR_TYPE_GRAY         ? 1
                         : layout.ColorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : layout.ColorType == PNG_COLOR_TYPE_RGB        ? 3
                         : layout.ColorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                                                                         : 1;
    std::vector<std::vector<uint8_t>> packed;
    std::vector<png_bytep> rows;
    // Every row is packed before any row pointer is taken.
    for (int y = 0; y < layout.Height; ++y)
        packed.push_back(PackRow(layout, channels, y));
    for (auto& row : packed)
        rows.push_back(row.data());
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPng, nullptr);
    const bool ok = WritePngRows(png, info, layout, rows.data());
    png_destroy_write_struct(&png, &info);
    // On failure the bytes returned may be incomplete.
    EXPECT_TRUE(ok);
    return out;
}

void WriteTiff(const std::string& path, const TTiffLayout& layout) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, layout.Width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, layout.Height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, layout.SamplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.BitsPerSample);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.Photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.Orientation);
    if (layout.UnassociatedAlpha) {
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    const size_t samplesPerRow = static_cast<size_t>(layout.Width) * layout.SamplesPerPixel;
    const size_t bytesPerSample = layout.BitsPerSample / 8;
    // 16-bit samples are stored in native byte order.
    std::vector<uint8_t> bytes(samplesPerRow * layout.Height * bytesPerSample);
    for (size_t i = 0; i < layout.Samples.size(); ++i) {
        if (bytesPerSample == 2)
            reinterpret_cast<uint16_t*>(bytes.data())[i] = layout.Samples[i];
        else
            bytes[i] = static_cast<uint8_t>(layout.Samples[i]);
    }
    const size_t rowBytes = samplesPerRow * bytesPerSample;
    // With tiles, each square tile is rebuilt from zeros, so tiles reaching past the right or
    // bottom edge are padded with 0.
    if (layout.TileSize > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.TileSize);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.TileSize);
        const size_t tileRow =
            static_cast<size_t>(layout.TileSize) * layout.SamplesPerPixel * bytesPerSample;
        std::vector<uint8_t> tile(tileRow * layout.TileSize);
        for (int ty = 0; ty < layout.Height; ty += layout.TileSize)
            for (int tx = 0; tx < layout.Width; tx += layout.TileSize) {
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = ty; y < std::min(ty + layout.TileSize, layout.Height); ++y) {
                    // Only the part of the tile inside the image is copied from each row.
                    const size_t width = std::min(layout.TileSize, layout.Width - tx);
                    const uint8_t* from =
                        bytes.data() + rowBytes * y +
                        static_cast<size_t>(tx) * layout.SamplesPerPixel * bytesPerSample;
                    std::copy(from, from + width * layout.SamplesPerPixel * bytesPerSample,
                              tile.begin() + tileRow * (y - ty));
                }
                ASSERT_GE(TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0), 0);
            }
    } else {
        // Without tiles, rows are written one by one in order, three rows to a strip.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 3);
        for (int y = 0; y < layout.Height; ++y)
            ASSERT_EQ(TIFFWriteScanline(tiff, bytes.data() + rowBytes * y, y, 0), 1);
    }
    TIFFClose(tiff);
}

std::vector<uint8_t> MakeJpeg(const TKelPixels& image) {
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Quality 100 and 4:4:4 sampling keep colour at full resolution; the padded stride is passed
    // so row padding is skipped.
    EXPECT_EQ(tjCompress2(encoder, image.Bits, image.Width, image.Stride, image.Height, TJPF_BGR,
                          &jpeg, &size, TJSAMP_444, 100, 0),
              0);
    std::vector<uint8_t> bytes(jpeg, jpeg + size);
    // The JPEG buffer comes from TurboJPEG and must be released with tjFree once copied.
    tjFree(jpeg);
    tjDestroy(encoder);
    return bytes;
}

void SetExifOrientation(const std::string& path, int orientation) {
    // Opens the file, sets the Orientation tag on its existing EXIF data and writes the metadata
    // back into the same file.
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    exif["Exif.Image.Orientation"] = static_cast<uint16_t>(orientation);
    image->setExifData(exif);
    image->writeMetadata();
}

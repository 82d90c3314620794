// Hand-made damaged and hostile files, each named after the fault it shows:
// every one fails with a reason or opens without its damaged part; none
// crashes, hangs or makes the decoder ask for more than the pixel limit.
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes value most significant byte first, the order of PNG's sizes and CRCs; at + 3 must lie
// inside bytes.
void PutBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Bitwise form of the CRC that PNG chunks carry over their type and data. 0u - (crc & 1) is all
// ones when the low bit is set and zero otherwise, so the polynomial is XORed in only for odd
// values, with no branch.
uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

std::vector<uint8_t> PatternJpeg() {
    TKelPixelBuffer image;
    MakePattern(image, 64, 48);
    return MakeJpeg(image);
}

// An 8-bit RGB PNG of 64 x 48 with varied samples. The signature and IHDR sit at fixed places:
// width at byte 16, height at 20, IHDR's CRC at 29 and the next chunk's length at 33. The cases
// below write to these offsets directly.
std::vector<uint8_t> PatternPng() {
    TPngLayout layout{64, 48, 2, 8, false, {}, {}, {}};
    for (int i = 0; i < 64 * 48 * 3; ++i)
        layout.Samples.push_back(static_cast<uint16_t>(i * 7 % 251));
    return MakePng(layout);
}

// Offset of the first occurrence of what; when it is absent, a failure is recorded and
// bytes.size() comes back.
size_t Find(const std::vector<uint8_t>& bytes, const std::string& what) {
    const auto at = std::search(bytes.begin(), bytes.end(), what.begin(), what.end(),
                                [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
    EXPECT_NE(at, bytes.end()) << "marker not found";
    return static_cast<size_t>(at - bytes.begin());
}

// A little-endian TIFF of one 2 x 2 RGB strip with the given size, strip
// offset and first directory offset.
std::vector<uint8_t> HandMadeTiff(uint32_t width, uint32_t height, uint32_t stripOffset,
                                  uint32_t ifdOffset = 8) {
    // "II" marks little-endian, then 42 and the first directory's offset. The directory itself is
    // always written at 8, so any other ifdOffset points away from it.
    std::vector<uint8_t> bytes{'I', 'I', 42, 0};
    auto put16 = [&](uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put32(ifdOffset);
    // Each row is tag, field type (3 short, 4 long) and value: width, height, bits per sample,
    // compression 1 (none), photometric 2 (RGB), strip offset, samples per pixel, rows per strip,
    // and a strip byte count of 2 x 2 x 3 = 12.
    const uint32_t entries[][3] = {
        {256, 4, width},       {257, 4, height}, {258, 3, 8}, {259, 3, 1},  {262, 3, 2},
        {273, 4, stripOffset}, {277, 3, 3},      {278, 4, 2}, {279, 4, 12},
    };
    // The directory takes 2 + 9 x 12 + 4 = 114 bytes from offset 8 and ends at 122, where the
    // strip follows, so 122 is the strip offset of a sound file.
    put16(std::size(entries));
    for (const auto& e : entries) {
        put16(e[0]);
        put16(e[1]);
        put32(1);
        // Every entry holds one value in its four-byte field; a short fills the first two bytes
        // and zeros the other two.
        if (e[1] == 3) {
            put16(e[2]);
            put16(0);
        } else {
            put32(e[2]);
        }
    }
    // A next-directory offset of zero ends the chain after one directory.
    put32(0);
    bytes.resize(bytes.size() + 12, 0x80); // the strip, when offsets point here
    return bytes;
}

// A JPEG whose Exif block is replaced by exif (after "Exif\0\0").
std::vector<uint8_t> JpegWithExif(const std::vector<uint8_t>& exif) {
    std::vector<uint8_t> jpeg = PatternJpeg();
    // The APP1 marker, two length bytes filled in below, then the "Exif\0\0" header.
    std::vector<uint8_t> segment{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), exif.begin(), exif.end());
    // The segment length counts its own two bytes and the payload but not the marker, hence size
    // minus 2.
    const size_t length = segment.size() - 2;
    segment[2] = static_cast<uint8_t>(length >> 8);
    segment[3] = static_cast<uint8_t>(length);
    // Inserted right after the start-of-image marker, ahead of the encoder's own segments.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

struct THostile {
    std::string Name;
    std::vector<uint8_t> Bytes;
};

// Every file here must be refused. Names containing "claiming" also tell the test that the refusal
// must come before any allocation.
std::vector<THostile> RefusedFiles() {
    std::vector<THostile> cases;
    cases.push_back({"empty-file", {}});
    cases.push_back({"text-file", {'h', 'e', 'l', 'l', 'o', '\n'}});

    std::vector<uint8_t> jpeg = PatternJpeg();
    // Two thirds of the file ends inside the scan's coded data, while 40 bytes stops within the
    // headers.
    cases.push_back(
        {"jpeg-truncated-in-the-scan", {jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3}});
    cases.push_back({"jpeg-truncated-in-the-header", {jpeg.begin(), jpeg.begin() + 40}});
    std::vector<uint8_t> huge = jpeg;
    const size_t frame = Find(huge, "\xFF\xC0");
    // Past the frame marker, bytes 5-6 hold the height and 7-8 the width, both big-endian; 0xFDFD
    // is 65021.
    huge[frame + 5] = huge[frame + 6] = huge[frame + 7] = huge[frame + 8] = 0xFD; // 65021 x 65021
    cases.push_back({"jpeg-header-claiming-65021x65021", huge});
    std::vector<uint8_t> scan = jpeg;
    // 20 bytes past the scan marker is beyond the 14-byte header of a three-component scan, so the
    // 200 fill bytes replace coded data.
    const size_t start = Find(scan, "\xFF\xDA") + 20;
    std::fill(scan.begin() + start, scan.begin() + start + 200, 0xFF);
    cases.push_back({"jpeg-scan-overwritten-with-fill-bytes", scan});

    std::vector<uint8_t> png = PatternPng();
    std::vector<uint8_t> wide = png;
    PutBigEndian32(wide, 16, 100000);
    PutBigEndian32(wide, 20, 100000);
    // The CRC covers IHDR's type and 13 data bytes, 17 bytes from offset 12. Recomputing it leaves
    // the size as the only fault.
    PutBigEndian32(wide, 29, Crc32(wide.data() + 12, 17));
    cases.push_back({"png-header-claiming-100000x100000", wide});
    std::vector<uint8_t> length = png;
    PutBigEndian32(length, 33, 0x7FFFFFF0); // the first chunk after IHDR
    cases.push_back({"png-chunk-length-beyond-the-file", length});
    std::vector<uint8_t> crc = png;
    // Changes IHDR's stored CRC while the data stays as written.
    crc[29] ^= 0xFF;
    cases.push_back({"png-header-with-bad-crc", crc});
    cases.push_back({"png-truncated-in-idat", {png.begin(), png.begin() + png.size() / 2}});

    // The strip offset points far past the file, while the directory itself is sound.
    cases.push_back({"tiff-strip-offset-beyond-the-file", HandMadeTiff(2, 2, 0x7FFFFFF0)});
    // 100000 x 100000 is 10^10 pixels, over the pixel limit, while the strip at 122 is well
    // placed.
    cases.push_back({"tiff-header-claiming-100000x100000", HandMadeTiff(100000, 100000, 122)});
    cases.push_back({"tiff-directory-offset-beyond-the-file", HandMadeTiff(2, 2, 122, 0xFFFFFF00)});
    cases.push_back({"tiff-header-only", {'I', 'I', 42, 0}});

    // A 14-byte file header and a 40-byte info header with no pixels: width at 18, height at 22,
    // planes at 26, bit count at 28.
    std::vector<uint8_t> bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54; // pixels right behind the headers
    bmp[14] = 40;
    // 100000 is 0x0186A0, written low byte first into the four-byte width and height.
    for (const size_t at : {18u, 22u}) { // 100000 pixels each way, little-endian
        bmp[at] = 0xA0;
        bmp[at + 1] = 0x86;
        bmp[at + 2] = 0x01;
    }
    bmp[26] = 1;
    bmp[28] = 24;
    cases.push_back({"bmp-header-claiming-100000x100000", bmp});
    // 5 x 16777219 pixels promised by a 102-byte file.
    std::vector<uint8_t> tall = bmp;
    // 102 bytes leave 48 bytes of pixels. Rows of 5 x 3 = 15 bytes pad to 16, so only 3 of the
    // 16777219 rows (bytes 3, 0, 0, 1 at offset 22) arrive.
    tall.resize(102, 0x60);
    tall[18] = 5;
    tall[19] = tall[20] = 0;
    tall[22] = 3;
    tall[23] = tall[24] = 0;
    tall[25] = 1;
    cases.push_back({"bmp-truncated-in-the-pixels", tall});
    // 31 bytes ends inside the info header, before the bit count at 28.
    cases.push_back({"bmp-cut-short-in-the-header", {bmp.begin(), bmp.begin() + 31}});
    std::vector<uint8_t> header = bmp;
    // Bytes 14 and 17 make the info header's size 0x6A00002A, far beyond the 54-byte file.
    header[14] = 0x2A;
    header[17] = 0x6A;
    cases.push_back({"bmp-header-size-damaged", header});
    return cases;
}

TEST(HostileInput, FailsCleanlyWithAReason) {
    TScratchFolder folder;
    for (const THostile& c : RefusedFiles()) {
        const std::string path = folder.File(c.Name);
        WriteBytes(path, c.Bytes);
        TKelPixelBuffer image;
        int64_t largest = 0;
        // Keeps the largest width x height ever requested, so a size-claiming file must leave it
        // at 0.
        TKelPixelAllocator allocate = [&](int width, int height) -> TKelPixels* {
            largest = std::max<int64_t>(largest, int64_t{width} * height);
            return image.SetFormat(PF_BGR24, Rect(0, 0, width, height)) ? &image : nullptr;
        };
        TKelImageInfo info;
        std::string error;
        EXPECT_FALSE(LoadImageFile(path, allocate, info, nullptr, error)) << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
        EXPECT_LE(largest, MaxImagePixels) << c.Name;
        if (c.Name.find("claiming") != std::string::npos) {
            EXPECT_EQ(largest, 0) << c.Name << " allocated before the size check";
            EXPECT_NE(error.find("500 megapixels"), std::string::npos) << c.Name << ": " << error;
        }
    }
}

// Metadata that loops or lies costs the metadata, not the picture.
TEST(HostileInput, DamagedMetadataStillOpensThePixels) {
    // IFD0 at 8 holds Orientation 6 and an Exif pointer back to itself, and
    // names itself as the next directory.
    const std::vector<uint8_t> looping{'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0,    0x12, 0x01, 3,
                                       0,   1,   0,  0, 0, 6, 0, 0, 0, 0x69, 0x87, 4,    0,
                                       1,   0,   0,  0, 8, 0, 0, 0, 8, 0,    0,    0};
    const std::vector<uint8_t> garbage(64, 0xA5);
    std::vector<uint8_t> countBeyondBlock = looping;
    // The first entry starts at 10 (tag, type, then count at 14), so these are the low two bytes
    // of its value count.
    countBeyondBlock[14] = 0xFF; // a count of 65535 values in a 36-byte block
    countBeyondBlock[15] = 0xFF;
    const THostile cases[] = {
        {"exif-with-looping-ifd-offsets", JpegWithExif(looping)},
        {"exif-that-is-garbage", JpegWithExif(garbage)},
        {"exif-value-count-beyond-the-block", JpegWithExif(countBeyondBlock)},
    };
    TScratchFolder folder;
    for (const THostile& c : cases) {
        const std::string path = folder.File(c.Name);
        WriteBytes(path, c.Bytes);
        TKelPixelBuffer image;
        TKelImageInfo info;
        TKelCustomProperties properties;
        std::string error;
        // Properties are passed so the metadata is parsed; the pixels must still load.
        ASSERT_TRUE(LoadImageFile(path, AllocateInto(image), info, &properties, error))
            << c.Name << ": " << error;
        EXPECT_EQ(info.FormatId, IF_JPEG);
        // Upright either way: turned when the orientation could be read.
        EXPECT_TRUE((image.Width == 64 && image.Height == 48) ||
                    (image.Width == 48 && image.Height == 64))
            << c.Name;
    }
}

// A JPEG that lacks only its end marker opens whole, flagged as incomplete;
// one cut short in its data stays refused (see RefusedFiles).
TEST(HostileInput, JpegWithoutItsEndMarkerOpensFlaggedIncomplete) {
    TScratchFolder folder;
    const std::vector<uint8_t> whole = PatternJpeg();
    // The encoder's output ends with the end-of-image marker FF D9, so dropping two bytes removes
    // only that marker.
    ASSERT_EQ(whole[whole.size() - 2], 0xFF);
    ASSERT_EQ(whole.back(), 0xD9);
    WriteBytes(folder.File("whole.jpg"), whole);
    WriteBytes(folder.File("unended.jpg"), {whole.begin(), whole.end() - 2});
    TKelPixelBuffer expected, image;
    TKelImageInfo info;
    std::string error;
    ASSERT_TRUE(
        LoadImageFile(folder.File("whole.jpg"), AllocateInto(expected), info, nullptr, error));
    // info is reused, so the second load must set Incomplete itself for the next check to mean
    // anything.
    EXPECT_FALSE(info.Incomplete);
    ASSERT_TRUE(
        LoadImageFile(folder.File("unended.jpg"), AllocateInto(image), info, nullptr, error))
        << error;
    EXPECT_TRUE(info.Incomplete);
    ASSERT_EQ(image.Bounds(), expected.Bounds());
    // Rows are compared as 3 bytes per pixel, the B, G, R layout the allocator gives.
    for (int y = 0; y < image.Height; ++y)
        ASSERT_EQ(std::memcmp(image.PixelAddress(0, y), expected.PixelAddress(0, y),
                              size_t(image.Width) * 3),
                  0)
            << y;
}

// Files far smaller than the picture their header claims (decompression
// bombs) are refused for every codec before the picture's memory is asked for,
// whatever the compression: 12000 x 12000 pixels are 432 MB.
TEST(HostileInput, PicturesOverFiveHundredTimesTheirFileAreRefusedBeforeDecoding) {
    std::vector<uint8_t> arithmetic = PatternJpeg();
    const size_t frame = Find(arithmetic, "\xFF\xC0");
    // Makes the frame marker announce arithmetic coding while the data stays Huffman-coded, so
    // only the header is read before refusal.
    arithmetic[frame + 1] = 0xC9; // arithmetic-coded baseline
    const auto put16 = [](std::vector<uint8_t>& bytes, size_t at, int value) {
        bytes[at] = static_cast<uint8_t>(value >> 8);
        bytes[at + 1] = static_cast<uint8_t>(value);
    };
    // 12000 x 12000 x 3 bytes is 432 000 000, against a file of a few kilobytes.
    put16(arithmetic, frame + 5, 12000);
    put16(arithmetic, frame + 7, 12000);
    std::vector<uint8_t> png = PatternPng();
    PutBigEndian32(png, 16, 12000);
    PutBigEndian32(png, 20, 12000);
    PutBigEndian32(png, 29, Crc32(png.data() + 12, 17));
    std::vector<uint8_t> bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    // 12000 is 0x2EE0, stored low byte first.
    for (const size_t at : {18u, 22u}) { // 12000 little-endian
        bmp[at] = 0xE0;
        bmp[at + 1] = 0x2E;
    }
    bmp[26] = 1;
    bmp[28] = 8;
    bmp[30] = 1; // run-length coded: its rows have no length to check
    const THostile cases[] = {
        {"arithmetic-jpeg", arithmetic},
        {"png", png},
        {"tiff", HandMadeTiff(12000, 12000, 122)},
        {"run-length-bmp", bmp},
    };
    TScratchFolder folder;
    for (const THostile& c : cases) {
        const std::string path = folder.File(c.Name);
        WriteBytes(path, c.Bytes);
        bool asked = false;
        // Only notes that it was called and never provides memory.
        const TKelPixelAllocator allocate = [&](int, int) -> TKelPixels* {
            asked = true;
            return nullptr;
        };
        TKelImageInfo info;
        std::string error;
        EXPECT_FALSE(LoadImageFile(path, allocate, info, nullptr, error)) << c.Name;
        EXPECT_FALSE(asked) << c.Name << " asked for the picture's memory";
        EXPECT_NE(error.find("500 times the file's size"), std::string::npos)
            << c.Name << ": " << error;
        // The width is still reported from the header, so the refusal comes after the header has
        // been read.
        EXPECT_EQ(info.Width, 12000) << c.Name;
        // ReadImageInfo refuses the same files, not just LoadImageFile.
        EXPECT_FALSE(ReadImageInfo(path, info, nullptr, error)) << c.Name;
    }
}

// A genuine arithmetic-coded JPEG (libjpeg's cjpeg) still opens.
TEST(HostileInput, GenuineArithmeticJpegOpens) {
    TScratchFolder folder;
    TKelPixelBuffer pattern;
    MakePattern(pattern, 64, 48);
    std::vector<uint8_t> ppm;
    // Binary PPM header for 64 x 48 with maximum 255; the pixel loop turns each B, G, R into the
    // R, G, B a PPM holds.
    const std::string head = "P6\n64 48\n255\n";
    ppm.assign(head.begin(), head.end());
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto bgr = PixelAt(pattern, x, y);
            ppm.insert(ppm.end(), {bgr[2], bgr[1], bgr[0]});
        }
    WriteBytes(folder.File("in.ppm"), ppm);
    // The command's output is not checked; a missing cjpeg shows up as the empty file read next.
    ShellOutput("cjpeg -arithmetic -quality 100 -sample 1x1 -outfile '" + folder.File("a.jpg") +
                "' '" + folder.File("in.ppm") + "' 2>&1");
    const std::vector<uint8_t> jpeg = ReadBytes(folder.File("a.jpg"));
    ASSERT_FALSE(jpeg.empty()) << "cjpeg (libjpeg-turbo-progs) is needed";
    // The FF C9 frame marker shows the file really is arithmetic-coded.
    ASSERT_NE(Find(jpeg, "\xFF\xC9"), jpeg.size());
    TKelPixelBuffer image;
    TKelImageInfo info;
    std::string error;
    ASSERT_TRUE(LoadImageFile(folder.File("a.jpg"), AllocateInto(image), info, nullptr, error))
        << error;
    ASSERT_EQ(image.Width, 64);
    ASSERT_EQ(image.Height, 48);
    // Three pixels, including both corners, are checked with a tolerance of 6, since quality 100
    // is still lossy.
    for (const auto& [x, y] : {std::pair{0, 0}, {37, 21}, {63, 47}})
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(PixelAt(image, x, y)[k], PatternPixel(x, y)[k], 6) << x << "," << y;
}

// A picture the memory left cannot hold is refused before its memory is asked
// for. The child process gets 100 MB more address space than it uses; the
// 9000 x 9000 picture (243 MB, under the floor the file-size bound allows)
// would need more.
TEST(HostileInput, PictureLargerThanTheMemoryLeftIsRefusedBeforeDecoding) {
    TScratchFolder folder;
    std::vector<uint8_t> png = PatternPng();
    // 9000 x 9000 x 3 bytes is 243 000 000, more than the 100 MB left to the child.
    PutBigEndian32(png, 16, 9000);
    PutBigEndian32(png, 20, 9000);
    PutBigEndian32(png, 29, Crc32(png.data() + 12, 17));
    const std::string path = folder.File("large.png");
    WriteBytes(path, png);
    // The address-space limit is set only in the child, so the test process keeps its memory; the
    // exit code carries the verdict back.
    const pid_t child = fork();
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        std::string line;
        uint64_t used = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                used = std::stoull(line.substr(7)) * 1024;
        const rlim_t space = used + (rlim_t{100} << 20);
        const rlimit limit{space, space};
        setrlimit(RLIMIT_AS, &limit);
        bool asked = false;
        TKelPixelBuffer image;
        const TKelPixelAllocator allocate = [&](int width, int height) -> TKelPixels* {
            asked = true;
            return image.SetFormat(PF_BGR24, Rect(0, 0, width, height)) ? &image : nullptr;
        };
        TKelImageInfo info;
        std::string error;
        const bool loaded = LoadImageFile(path, allocate, info, nullptr, error);
        // Exits 0 only when the load failed, never asked for memory and named the lack of memory.
        // _exit skips the handlers the child inherited from the test process.
        _exit(!loaded && !asked && error.find("not enough memory") != std::string::npos ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace

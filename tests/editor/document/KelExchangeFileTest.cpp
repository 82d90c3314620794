/*
 * Tests the exchange file format. A file is a 4-byte signature, eight 32-bit fields stored least
 * significant byte first (32, version, 0, 0, width, height, stride, 0), then height rows of stride
 * bytes starting at byte 36. Each row holds red, green, blue per pixel. ParseExchangeHeader
 * decides from bytes alone whether they form such a file, and ReadExchangeFile and
 * TKelExchangeFileReader load one into a bitmap with blue, green, red pixels. WriteExchangeFile
 * rewrites an existing file in place, and SaveExchangeFile writes a whole new one. Both must
 * produce the same bytes.
 */
#include "editor/document/KelExchangeFile.h"

#include "imaging/KelLTBitmap.h"
#include "tests/core/KelTestFolder.h"
#include "tests/editor/document/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// Signature, header and zero pixel bytes for the given fields; extra bytes
// lengthen (negative: shorten) the file against what the header promises.
std::string ExchangeBytes(uint32_t width, uint32_t height, uint32_t stride, uint32_t version = 3,
                          int64_t extra = 0, const char* signature = "PSPF") {
    // Keeps exactly four signature bytes, even if a longer string is passed.
    std::string bytes(signature, 4);
    for (const uint32_t field : {32u, version, 0u, 0u, width, height, stride, 0u})
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(field >> (8 * i));
    // Pixel bytes are capped at 1 MiB, so huge declared sizes still give small test files. For
    // example, 2 x 3 with stride 8 adds 24 zero bytes, 60 bytes in all.
    const uint64_t pixels = std::min<uint64_t>(uint64_t{height} * stride, 1 << 20);
    // extra is added as a signed amount, so -1 drops the last pixel byte and -4 leaves the header
    // alone.
    bytes.resize(static_cast<size_t>(static_cast<int64_t>(bytes.size() + pixels) + extra));
    return bytes;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(KelExchangeFile, HeadersThatOverflowOrLieAreNoExchangeFiles) {
    // A valid header needs version 3 and the signature "PSPF", a nonzero width, height and stride,
    // and a stride of at least width * 3 (2 pixels need 6 bytes, 3 pixels need 9, which exceeds
    // 8). Fields with the top bit set count as negative. The file must hold at least 36 + height *
    // stride bytes, and this is computed without 32-bit wrapping.
    const struct {
        const char* Name;
        std::string Bytes;
        bool Valid;
    } cases[] = {
        {"exact", ExchangeBytes(2, 3, 8), true},
        {"rows without padding", ExchangeBytes(2, 3, 6), true},
        {"longer than needed", ExchangeBytes(2, 3, 8, 3, 100), true},
        {"one byte short", ExchangeBytes(2, 3, 8, 3, -1), false},
        {"version 2", ExchangeBytes(2, 3, 8, 2), false},
        {"version 4", ExchangeBytes(2, 3, 8, 4), false},
        {"other signature", ExchangeBytes(2, 3, 8, 3, 0, "PSPX"), false},
        {"zero width", ExchangeBytes(0, 3, 8), false},
        {"zero height", ExchangeBytes(2, 0, 8), false},
        {"rows shorter than the pixels", ExchangeBytes(3, 3, 8), false},
        {"zero stride", ExchangeBytes(1, 3, 0), false},
        {"negative width", ExchangeBytes(0x80000000u, 1, 0xFFFFFFFFu), false},
        {"negative height", ExchangeBytes(1, 0xFFFFFFFFu, 4), false},
        {"negative stride", ExchangeBytes(1, 1, 0xFFFFFFFCu), false},
        // width * 3 wraps to 1 in 32 bits.
        {"wrapping row length", ExchangeBytes(0x55555556u, 1, 4), false},
        // height * stride is 2^62: far beyond the file, not wrapped to 0.
        {"huge rows", ExchangeBytes(1, 0x7FFFFFFFu, 0x7FFFFFFFu), false},
        {"header only", ExchangeBytes(1, 1, 4, 3, -4), false},
        {"short header", std::string("PSPF\x20\0\0\0\x03", 9), false},
        {"empty", std::string(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TKelExchangeHeader header;
        // Each case is parsed over exactly its own bytes.
        EXPECT_EQ(ParseExchangeHeader(reinterpret_cast<const uint8_t*>(c.Bytes.data()),
                                      c.Bytes.size(), header),
                  c.Valid);
    }
}

TEST(KelExchangeFile, ReadsRedGreenBlueRowsStrideApart) {
    const TKelTestFolder folder;
    // Two rows of two pixels with stride 8: six pixel bytes and two padding bytes of 0xEE per row,
    // which must be skipped.
    std::string bytes = ExchangeBytes(2, 2, 8);
    const std::string pixels = "\x01\x02\x03\x04\x05\x06\xEE\xEE"
                               "\x07\x08\x09\x0A\x0B\x0C\xEE\xEE";
    // The pixels start after the 36-byte header.
    bytes.replace(36, pixels.size(), pixels);
    TKelLTBitmap image;
    std::string error;
    ASSERT_EQ(ReadExchangeFile(folder.Write("a.pspf", bytes).string(), image, error),
              TKelExchangeResult::Loaded)
        << error;
    ASSERT_EQ(image.Width(), 2);
    ASSERT_EQ(image.Height(), 2);
    // File order red, green, blue becomes blue, green, red in the bitmap, so bytes 01 02 03 read
    // as {3, 2, 1}.
    EXPECT_EQ(PixelAt(*image.Pixels(), 0, 0), (std::array<uint8_t, 3>{3, 2, 1}));
    EXPECT_EQ(PixelAt(*image.Pixels(), 1, 0), (std::array<uint8_t, 3>{6, 5, 4}));
    EXPECT_EQ(PixelAt(*image.Pixels(), 0, 1), (std::array<uint8_t, 3>{9, 8, 7}));
    EXPECT_EQ(PixelAt(*image.Pixels(), 1, 1), (std::array<uint8_t, 3>{12, 11, 10}));
}

TEST(KelExchangeFile, AFileCutShortWhileOpenIsAnErrorNotASignal) {
    // The host (or anyone) truncates the file between the header and the
    // pixels: a mapped read would die of SIGBUS here.
    const TKelTestFolder folder;
    // kept = 0 removes everything, and 36 + 3000 * 400 keeps the header and 400 of the 1000 rows.
    for (const uint64_t kept : {uint64_t{0}, uint64_t{36 + 3000 * 400}}) {
        SCOPED_TRACE(kept);
        const std::filesystem::path path = folder.Write("a.pspf", ExchangeBytes(1000, 1000, 3000));
        // ExchangeBytes caps pixels at 1 MiB, so the file is first grown to the full 36 +
        // 3,000,000 bytes the header promises.
        std::filesystem::resize_file(path, 36 + uint64_t{1000} * 3000);
        TKelExchangeFileReader reader(path.string());
        // The header is read and accepted while the file is whole. The cut comes only afterwards.
        ASSERT_TRUE(reader.IsExchangeFile);
        std::filesystem::resize_file(path, kept);
        TKelLTBitmap image;
        std::string error;
        EXPECT_FALSE(reader.ReadPixels(image, error));
        EXPECT_TRUE(reader.CutShort);
        EXPECT_EQ(error, "The file became shorter while it was read.");
        EXPECT_EQ(image.Pixels(), nullptr);
    }
}

TEST(KelExchangeFile, AHugeDeclaredImageIsRefusedWithAReason) {
    const TKelTestFolder folder;
    // 40000 x 20000 pixels: the file is sparse, the pixel limit refuses it.
    const std::filesystem::path path =
        folder.Write("huge.pspf", ExchangeBytes(40000, 20000, 120000));
    // Grown to the promised 36 + 2,400,000,000 bytes, the header is valid, so the refusal comes
    // from the pixel count and is reported as Failed, not as NotExchangeFile.
    std::filesystem::resize_file(path, 36 + uint64_t{20000} * 120000);
    TKelLTBitmap image;
    std::string error;
    EXPECT_EQ(ReadExchangeFile(path.string(), image, error), TKelExchangeResult::Failed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.Pixels(), nullptr);
}

TEST(KelExchangeFile, OtherFilesAreLeftToTheCodecs) {
    const TKelTestFolder folder;
    TKelLTBitmap image;
    std::string error;
    // A wrong version, a file one byte short, a missing path and a folder all count as
    // NotExchangeFile, so other decoders may try them.
    for (const std::string& path :
         {folder.Write("v2.pspf", ExchangeBytes(2, 3, 8, 2)).string(),
          folder.Write("short.pspf", ExchangeBytes(2, 3, 8, 3, -1)).string(),
          (folder.Path() / "missing.pspf").string(), folder.Path().string()})
        EXPECT_EQ(ReadExchangeFile(path, image, error), TKelExchangeResult::NotExchangeFile)
            << path;
    // Trying to read a missing path must not create it.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing.pspf"));
}

TEST(KelExchangeFile, AVersion2FileIsDecodedLikeAnyOtherAndFails) {
    const TKelTestFolder folder;
    TKelGraphicsFormats formats;
    TKelGraphicsDocument document;
    int32_t formatId = 5;
    // The version 2 file falls through to the other decoders, which fail too. formatId keeps its
    // 5, and LastError gives the reason.
    EXPECT_FALSE(formats.LoadDocument(
        document, folder.Write("v2.pspf", ExchangeBytes(2, 3, 8, 2)).string(), formatId));
    EXPECT_EQ(formatId, 5);
    EXPECT_FALSE(formats.LastError().empty());
}

TEST(KelExchangeFile, WritesInPlaceOverALongerFileWithCleanPadding) {
    const TKelTestFolder folder;
    // The existing file is 1000 bytes of 0xEE, far longer than the 44 bytes the picture needs.
    const std::filesystem::path path = folder.Write("a.pspf", std::string(1000, '\xEE'));
    TKelPixelBuffer pixels;
    ASSERT_TRUE(pixels.SetFormat(PF_BGR24, Rect(0, 0, 1, 2)));
    // copy_n takes only the first three bytes, so row 0 holds blue, green, red 03 02 01 and row 1
    // holds 06 05 04.
    std::copy_n("\x03\x02\x01\x06\x05\x04", 3, pixels.PixelAddress(0, 0));
    std::copy_n("\x06\x05\x04", 3, pixels.PixelAddress(0, 1));
    const auto permissions = std::filesystem::status(path).permissions();
    std::string error;
    ASSERT_TRUE(WriteExchangeFile(path.string(), pixels, error)) << error;

    std::string expected = ExchangeBytes(1, 2, 4);
    // Pixels come out as red, green, blue with a zero padding byte, and the file is cut to 36 + 2
    // * 4 = 44 bytes, so no 0xEE is left.
    expected.replace(36, 8, std::string("\x01\x02\x03\0\x04\x05\x06\0", 8));
    EXPECT_EQ(ReadAll(path), expected);
    // Writing in place keeps the file's permissions.
    EXPECT_EQ(std::filesystem::status(path).permissions(), permissions);
}

// The file as a new one, in blocks of rows: the same bytes as in place, for
// pictures of one block and of several.
TEST(KelExchangeFile, ANewFileHoldsTheSameBytesAsInPlace) {
    const TKelTestFolder folder;
    for (const TRect rect : {Rect(0, 0, 7, 5), Rect(0, 0, 1001, 700)}) {
        TKelPixelBuffer pixels;
        ASSERT_TRUE(pixels.SetFormat(PF_BGR24, rect));
        FillPattern(pixels);
        const std::filesystem::path inPlace = folder.Write("in-place.pspf", "");
        // The target starts with other content, "old", which the new file must replace completely.
        const std::filesystem::path whole = folder.Write("whole.pspf", "old");
        std::string error;
        ASSERT_TRUE(WriteExchangeFile(inPlace.string(), pixels, error)) << error;
        ASSERT_TRUE(SaveExchangeFile(whole.string(), pixels, error)) << error;
        EXPECT_EQ(ReadAll(whole), ReadAll(inPlace)) << rect.Width();
        // The file uses the buffer's Stride as its own stride, so its size is the header plus
        // Stride bytes per row.
        EXPECT_EQ(ReadAll(whole).size(), 36 + size_t(pixels.Stride) * size_t(rect.Height()));
    }
}

// The host's file is written in place, but never through what is no
// regular file or is write-protected.
TEST(KelExchangeFile, InPlaceRefusesWhatIsNoWritableFile) {
    const TKelTestFolder folder;
    TKelPixelBuffer pixels;
    ASSERT_TRUE(pixels.SetFormat(PF_BGR24, Rect(0, 0, 2, 2)));
    const std::filesystem::path pipe = folder.Path() / "pipe.pspf";
    // A named pipe. It and the other two cases must each be refused with their own message.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    const std::filesystem::path locked = folder.Write("locked.pspf", "keep me");
    // 0444 takes write permission away from owner, group and others.
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    const struct {
        std::filesystem::path Path;
        const char* Reason;
    } cases[] = {
        {pipe, "It is a named pipe, not a file."},
        {locked, "It is write-protected."},
        {folder.Path(), "It is a folder."},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteExchangeFile(c.Path.string(), pixels, error)) << c.Path;
        EXPECT_EQ(error, c.Reason);
    }
    // The refusals leave the pipe a pipe and the write-protected content intact.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(ReadAll(locked), "keep me");
}

} // namespace

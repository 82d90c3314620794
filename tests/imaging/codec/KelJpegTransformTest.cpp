/*
 * Tests the lossless JPEG moves. TransformJpegLossless rearranges the coded blocks of a file made
 * by PatternJpeg, JpegMovableSize reports what a move keeps, and MakeLosslessJpeg decides whether
 * an edited picture is a move of the file on disk. Results are compared with the jpegtran command,
 * either as pixels decoded through LoadImageFile or as coded data through CodedPicture. Sizes are
 * chosen against the block size, 16 at 4:2:0 and 8 at 4:4:4. Some cases therefore have whole
 * blocks, and others have partial edge blocks that a move must refuse or trim.
 */
#include "imaging/codec/KelJpegCodec.h"

#include "imaging/KelPixelPermute.h"
#include "tests/imaging/codec/CodecTestSupport.h"
#include "tests/imaging/codec/JpegSegments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {

// Uses EXPECT_TRUE because gtest's fatal assertions return void and cannot sit in a function that
// returns a value; on failure the caller gets the empty vector.
std::vector<uint8_t> PatternJpeg(int width, int height, int quality) {
    TKelPixelBuffer image;
    MakePattern(image, width, height);
    std::vector<uint8_t> jpeg;
    std::string error;
    EXPECT_TRUE(EncodeJpeg(image, image.Bounds(), quality, 0, 0, jpeg, error)) << error;
    return jpeg;
}

// Compares row by row through PixelAddress, Width x 3 bytes each, so any padding at the end of a
// row never affects the result.
bool SamePicture(const TKelPixels& a, const TKelPixels& b) {
    if (a.Width != b.Width || a.Height != b.Height)
        return false;
    for (int y = 0; y < a.Height; ++y)
        if (std::memcmp(a.PixelAddress(0, y), b.PixelAddress(0, y),
                        static_cast<size_t>(a.Width) * 3) != 0)
            return false;
    return true;
}

TEST(KelJpegTransform, EachMoveDecodesToWhatJpegtranMakesOfTheSameFile) {
    const struct {
        TKelJpegTransform Transform;
        const char* JpegtranOption;
    } cases[] = {
        {TKelJpegTransform::Rotate90, "-rotate 90"},
        {TKelJpegTransform::Rotate180, "-rotate 180"},
        {TKelJpegTransform::Rotate270, "-rotate 270"},
        {TKelJpegTransform::FlipHorizontal, "-flip horizontal"},
        {TKelJpegTransform::FlipVertical, "-flip vertical"},
        {TKelJpegTransform::Transpose, "-transpose"},
        {TKelJpegTransform::Transverse, "-transverse"},
    };
    TScratchFolder folder;
    // 4:2:0 below quality 90 (16 x 16 blocks), 4:4:4 from 90 on (8 x 8).
    for (const auto& [width, height, quality] : {std::tuple{64, 48, 80}, std::tuple{40, 24, 95}}) {
        const std::vector<uint8_t> jpeg = PatternJpeg(width, height, quality);
        WriteBytes(folder.File("in.jpg"), jpeg);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.JpegtranOption << " of " << width << "x" << height);
            std::vector<uint8_t> ours;
            std::string error;
            ASSERT_TRUE(
                TransformJpegLossless(jpeg.data(), jpeg.size(), c.Transform, false, ours, error))
                << error;
            WriteBytes(folder.File("ours.jpg"), ours);
            // The reference is made from the same input file. Decoded pixels are compared rather
            // than bytes, so the two files may differ in their coding.
            ShellOutput("jpegtran -perfect -copy none " + std::string(c.JpegtranOption) + " '" +
                        folder.File("in.jpg") + "' > '" + folder.File("theirs.jpg") + "'");

            TKelPixelBuffer mine, theirs;
            TKelImageInfo info;
            ASSERT_TRUE(
                LoadImageFile(folder.File("ours.jpg"), AllocateInto(mine), info, nullptr, error))
                << error;
            ASSERT_TRUE(LoadImageFile(folder.File("theirs.jpg"), AllocateInto(theirs), info,
                                      nullptr, error))
                << error;
            EXPECT_TRUE(SamePicture(mine, theirs));
            // The four moves that turn the picture by a quarter must exchange width and height.
            const bool turned = c.Transform == TKelJpegTransform::Rotate90 ||
                                c.Transform == TKelJpegTransform::Rotate270 ||
                                c.Transform == TKelJpegTransform::Transpose ||
                                c.Transform == TKelJpegTransform::Transverse;
            EXPECT_EQ(mine.Width, turned ? height : width);
        }
    }
}

TEST(KelJpegTransform, APartialEdgeBlockRefusesTheMovesThatWouldLoseIt) {
    // 70 x 50 at 4:2:0: partial 16 x 16 blocks on the right and at the bottom.
    const std::vector<uint8_t> jpeg = PatternJpeg(70, 50, 80);
    std::vector<uint8_t> output;
    std::string error;
    for (const TKelJpegTransform transform :
         {TKelJpegTransform::Rotate90, TKelJpegTransform::Rotate180,
          TKelJpegTransform::FlipHorizontal}) {
        // Cleared before each move, so the message checked is the one this move gave.
        error.clear();
        EXPECT_FALSE(
            TransformJpegLossless(jpeg.data(), jpeg.size(), transform, false, output, error));
        EXPECT_NE(error.find("without re-encoding"), std::string::npos) << error;
    }
    // The identity moves no block.
    EXPECT_TRUE(TransformJpegLossless(jpeg.data(), jpeg.size(), TKelJpegTransform::None, false,
                                      output, error))
        << error;
}

// Trimmed, every move gives the very data jpegtran -trim makes: the same
// tables, frame and scans.
TEST(KelJpegTransform, TrimmingCutsThePartialEdgeBlocksAsJpegtranDoes) {
    const struct {
        TKelJpegTransform Transform;
        const char* JpegtranOption;
        bool WholeColumns, WholeRows; // the sides that lose their partial blocks
    } cases[] = {
        {TKelJpegTransform::None, "", false, false},
        {TKelJpegTransform::Rotate90, "-rotate 90", false, true},
        {TKelJpegTransform::Rotate180, "-rotate 180", true, true},
        {TKelJpegTransform::Rotate270, "-rotate 270", true, false},
        {TKelJpegTransform::FlipHorizontal, "-flip horizontal", true, false},
        {TKelJpegTransform::FlipVertical, "-flip vertical", false, true},
        {TKelJpegTransform::Transpose, "-transpose", false, false},
        {TKelJpegTransform::Transverse, "-transverse", true, true},
    };
    TScratchFolder folder;
    // 16 x 16 blocks at 4:2:0, 8 x 8 at 4:4:4; and a size of whole blocks,
    // which nothing trims.
    for (const auto& [width, height, quality, block] :
         {std::tuple{70, 50, 80, 16}, std::tuple{45, 21, 95, 8}, std::tuple{64, 48, 80, 16}}) {
        // Expected kept sizes, worked: 70 x 50 in 16s keeps 64 and 48; 45 x 21 in 8s keeps 40 and
        // 16; 64 x 48 keeps everything.
        const std::vector<uint8_t> jpeg = PatternJpeg(width, height, quality);
        WriteBytes(folder.File("in.jpg"), jpeg);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.JpegtranOption << " of " << width << "x" << height);
            int keptWidth = 0;
            int keptHeight = 0;
            ASSERT_TRUE(
                JpegMovableSize(jpeg.data(), jpeg.size(), c.Transform, keptWidth, keptHeight));
            // Kept sizes are in the stored orientation. Rotate90 cuts rows, because the stored
            // bottom edge becomes the left one.
            EXPECT_EQ(keptWidth, c.WholeColumns ? width / block * block : width);
            EXPECT_EQ(keptHeight, c.WholeRows ? height / block * block : height);

            std::vector<uint8_t> ours;
            std::string error;
            ASSERT_TRUE(
                TransformJpegLossless(jpeg.data(), jpeg.size(), c.Transform, true, ours, error))
                << error;
            ShellOutput("jpegtran -trim -copy none " + std::string(c.JpegtranOption) + " '" +
                        folder.File("in.jpg") + "' > '" + folder.File("theirs.jpg") + "'");
            const std::vector<uint8_t> theirs = ReadBytes(folder.File("theirs.jpg"));
            // Checked non-empty so that a failed jpegtran run cannot pass as two equal empty
            // results.
            ASSERT_FALSE(CodedPicture(theirs).empty());
            EXPECT_EQ(CodedPicture(ours), CodedPicture(theirs));
        }
    }
}

TEST(KelJpegTransform, TrimmingLeavesNoPictureSmallerThanABlockHalfMoved) {
    // 10 pixels high at 4:2:0: no whole row of blocks to keep.
    const std::vector<uint8_t> jpeg = PatternJpeg(40, 10, 80);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(
        JpegMovableSize(jpeg.data(), jpeg.size(), TKelJpegTransform::Rotate90, width, height));
    // 10 / 16 rounds down to no row of blocks, so the kept height is 0 and the trimmed rotation is
    // refused.
    EXPECT_EQ(height, 0);
    std::vector<uint8_t> output;
    std::string error;
    EXPECT_FALSE(TransformJpegLossless(jpeg.data(), jpeg.size(), TKelJpegTransform::Rotate90, true,
                                       output, error));
    EXPECT_NE(error.find("smaller than one block"), std::string::npos) << error;
    // The move that leaves the rows alone needs no trim.
    EXPECT_TRUE(TransformJpegLossless(jpeg.data(), jpeg.size(), TKelJpegTransform::Transpose, true,
                                      output, error))
        << error;
}

// The save's side: a picture that is a turn of the file, but not a perfect
// one, is offered trimmed and made only when the trim is asked for.
TEST(KelJpegTransform, AnImperfectTurnIsOfferedTrimmedAndMadeOnlyWhenAsked) {
    TScratchFolder folder;
    const std::string path = folder.File("in.jpg");
    WriteBytes(path, PatternJpeg(70, 50, 80));
    TKelFileStamp stamp;
    ASSERT_TRUE(ReadFileStamp(path, stamp));
    TKelPixelBuffer opened;
    TKelImageInfo info;
    std::string why;
    ASSERT_TRUE(LoadImageFile(path, AllocateInto(opened), info, nullptr, why)) << why;
    TKelPixelBuffer turned;
    // The opened 70 x 50 picture, turned clockwise into 50 x 70, is a quarter turn of the file,
    // but its stored partial bottom blocks would land on the left.
    ASSERT_TRUE(turned.SetFormat(PF_BGR24, Rect(0, 0, 50, 70)));
    ASSERT_TRUE(TurnPixels(opened, turned, TurnClockwise));

    TKelLosslessJpeg result;
    // Without trim the call fails but still fills in the size a trim would give, leaving Data
    // empty: 50 stored rows keep 48, which become 48 columns.
    EXPECT_FALSE(MakeLosslessJpeg(path, stamp, turned, false, result, why));
    EXPECT_TRUE(result.Trimmed);
    EXPECT_EQ(result.Width, 48) << "the stored bottom rows, now the left columns, go";
    EXPECT_EQ(result.Height, 70);
    EXPECT_TRUE(result.Data.empty());
    EXPECT_NE(why.find("edge blocks would be cut"), std::string::npos) << why;

    ASSERT_TRUE(MakeLosslessJpeg(path, stamp, turned, true, result, why)) << why;
    EXPECT_TRUE(result.Trimmed);
    EXPECT_EQ(result.Width, 48);
    EXPECT_EQ(result.Height, 70);
    ShellOutput("jpegtran -trim -copy none -rotate 90 '" + path + "' > '" +
                folder.File("theirs.jpg") + "'");
    EXPECT_EQ(CodedPicture(result.Data), CodedPicture(ReadBytes(folder.File("theirs.jpg"))));

    // A picture of whole blocks is made as it is, trim or not.
    WriteBytes(path, PatternJpeg(64, 48, 80));
    // The stamp is read again because the file at path was just rewritten.
    ASSERT_TRUE(ReadFileStamp(path, stamp));
    ASSERT_TRUE(LoadImageFile(path, AllocateInto(opened), info, nullptr, why)) << why;
    // 64 x 48 is whole blocks and opened is unchanged, so both trim settings give an untrimmed 64
    // x 48 result.
    for (const bool trim : {false, true}) {
        ASSERT_TRUE(MakeLosslessJpeg(path, stamp, opened, trim, result, why)) << why;
        EXPECT_FALSE(result.Trimmed);
        EXPECT_EQ(result.Width, 64);
        EXPECT_EQ(result.Height, 48);
    }
}

TEST(KelJpegTransform, DamagedDataIsRefusedWithAReason) {
    std::vector<uint8_t> jpeg = PatternJpeg(32, 32, 80);
    // Only the first 20 bytes remain, far too few for the coded picture.
    jpeg.resize(20);
    std::vector<uint8_t> output;
    std::string error;
    for (const bool trim : {false, true})
        EXPECT_FALSE(TransformJpegLossless(jpeg.data(), jpeg.size(), TKelJpegTransform::Rotate90,
                                           trim, output, error));
    // After the loop, error holds at least the reason given by the last refusal.
    EXPECT_FALSE(error.empty());
}

} // namespace

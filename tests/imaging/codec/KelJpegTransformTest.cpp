#include "imaging/codec/KelJpegCodec.h"

#include "tests/imaging/codec/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<uint8_t> PatternJpeg(int width, int height, int quality) {
    TKelPixelBuffer image;
    MakePattern(image, width, height);
    std::vector<uint8_t> jpeg;
    std::string error;
    EXPECT_TRUE(EncodeJpeg(image, image.Bounds(), quality, 0, 0, jpeg, error)) << error;
    return jpeg;
}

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
            ASSERT_TRUE(TransformJpegLossless(jpeg.data(), jpeg.size(), c.Transform, ours, error))
                << error;
            WriteBytes(folder.File("ours.jpg"), ours);
            RunCommand("jpegtran -perfect -copy none " + std::string(c.JpegtranOption) + " '" +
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
        error.clear();
        EXPECT_FALSE(TransformJpegLossless(jpeg.data(), jpeg.size(), transform, output, error));
        EXPECT_NE(error.find("without re-encoding"), std::string::npos) << error;
    }
    // The identity moves no block.
    EXPECT_TRUE(
        TransformJpegLossless(jpeg.data(), jpeg.size(), TKelJpegTransform::None, output, error))
        << error;
}

TEST(KelJpegTransform, DamagedDataIsRefusedWithAReason) {
    std::vector<uint8_t> jpeg = PatternJpeg(32, 32, 80);
    jpeg.resize(20);
    std::vector<uint8_t> output;
    std::string error;
    EXPECT_FALSE(TransformJpegLossless(jpeg.data(), jpeg.size(), TKelJpegTransform::Rotate90,
                                       output, error));
    EXPECT_FALSE(error.empty());
}

} // namespace

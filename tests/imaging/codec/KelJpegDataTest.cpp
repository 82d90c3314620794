// JPEG files whose data is too short for the picture their header claims are
// refused before the decoder fills a picture with made-up rows; files that
// hold exactly the least data a picture can be coded in still open.
#include "CodecTestSupport.h"
#include "MinimalJpeg.h"

#include <gtest/gtest.h>

namespace {

TEST(JpegData, OpensOnlyWhatTheDataCanHold) {
    const auto shortOf = [](TMinimalJpeg jpeg, long bytes) {
        jpeg.DataDifference = -bytes;
        return jpeg;
    };
    const TMinimalJpeg sequential{2000, 2000, false};
    const TMinimalJpeg progressive{2000, 2000, true};
    // A 2000 x 2000 picture's data under a header that claims 9000 x 9000
    // (small enough to pass the bound on decoded bytes per file byte).
    TMinimalJpeg claiming{9000, 9000, false};
    claiming.DataDifference = long(sequential.NeededBytes()) - long(claiming.NeededBytes());
    TMinimalJpeg cut = sequential;
    cut.DataDifference = -1000;
    cut.EndMarker = false;
    TMinimalJpeg unended = sequential;
    unended.EndMarker = false;
    TMinimalJpeg unendedProgressive = progressive;
    unendedProgressive.EndMarker = false;
    TMinimalJpeg cutProgressive = unendedProgressive;
    cutProgressive.DataDifference = -1;
    const struct {
        const char* Name;
        TMinimalJpeg Jpeg;
        const char* Refusal; // nullptr: opens
    } cases[] = {
        {"sequential with the least data", sequential, nullptr},
        {"progressive with the least data", progressive, nullptr},
        {"sizes that are no multiple of 8", TMinimalJpeg{1999, 1001, false}, nullptr},
        {"sequential one byte short", shortOf(sequential, 1),
         "too short for a picture of 2000 x 2000"},
        {"progressive one byte short", shortOf(progressive, 1), "too short"},
        {"a small picture under a huge header", claiming, "too short for a picture of 9000 x 9000"},
        {"cut short", cut, "incomplete"},
        {"all the data but no end", unended, nullptr},
        {"all the progressive data but no end", unendedProgressive, nullptr},
        {"progressive cut one byte short with no end", cutProgressive, "incomplete"},
    };
    TScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = folder.File("grey.jpg");
        WriteBytes(path, c.Jpeg.Bytes());
        TKelPixelBuffer image;
        TKelImageInfo info;
        std::string error;
        const bool loaded = LoadImageFile(path, AllocateInto(image), info, nullptr, error);
        if (c.Refusal != nullptr) {
            EXPECT_FALSE(loaded);
            EXPECT_NE(error.find(c.Refusal), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(info.Incomplete, !c.Jpeg.EndMarker);
        ASSERT_EQ(image.Width, c.Jpeg.Width);
        ASSERT_EQ(image.Height, c.Jpeg.Height);
        int64_t notGrey = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                notGrey += PixelAt(image, x, y) != std::array<uint8_t, 3>{128, 128, 128};
        EXPECT_EQ(notGrey, 0);
    }
}

} // namespace

/*
 * Drives the graphics formats object end to end through real files in a temporary folder. It
 * covers the format table, loading and saving documents through the image codecs and the exchange
 * format, the JPEG quality question, Exif thumbnail removal, lossless JPEG saves after a turn and
 * the cases that force re-encoding, the trim offer, save stamps, failing loads and saves, file
 * information and thumbnails. The fixture's host owns every document NewDocument creates, so
 * documents stay alive for the whole test. Questions the formats object asks the editor are
 * recorded in Host.Log. Several results are checked with command-line tools run through
 * ShellOutput.
 */
#include "editor/document/KelGraphicsFormats.h"

#include "editor/document/KelExchangeFile.h"
#include "editor/document/KelGraphicsFileInfo.h"
#include "imaging/KelPainter.h"
#include "imaging/KelPixelPermute.h"
#include "imaging/codec/KelImageFile.h"
#include "tests/core/KelTestFolder.h"
#include "tests/core/KelTestLocalizer.h"
#include "tests/editor/document/EditorTestSupport.h"
#include "tests/imaging/codec/JpegSegments.h"

#include "tests/core/KelSavedStamp.h"
#include "tests/core/KelShellOutput.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A JPEG with full metadata. The tests rely on it being stored 48 x 32 with Exif orientation 6, on
// it carrying a thumbnail and a camera make, and on its horizontal resolution of 300.
const std::string MetadataFixture =
    std::string(VERLOME_SOURCE_DIR) + "/tests/imaging/codec/data/full-metadata-orientation6.jpg";

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The same bytes as a vector, the form the JPEG segment helpers take.
std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
    const std::string bytes = ReadAll(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// An image file of a width x height pattern through the codecs.
std::string WriteImage(const TKelTestFolder& folder, const std::string& name, int formatId,
                       int width, int height) {
    // These checks use EXPECT rather than ASSERT because a fatal assertion cannot be used in a
    // function that returns a value; a failure is recorded and the path is still returned.
    TKelPixelBuffer pixels;
    EXPECT_TRUE(pixels.SetFormat(PF_BGR24, Rect(0, 0, width, height)));
    FillPattern(pixels);
    const std::string path = (folder.Path() / name).string();
    std::string error;
    EXPECT_TRUE(SaveImageFile(path, formatId, pixels, pixels.Bounds(), nullptr, {}, error))
        << error;
    return path;
}

class KelGraphicsFormats : public testing::Test {
protected:
    // A document owned by the test editor, as the window's editor owns them.
    TKelGraphicsDocument& NewDocument() {
        // Documents are held through unique_ptr, so a document keeps its address when the vector
        // grows and earlier references stay valid. The cast back is sound because the element was
        // just made as a graphics document.
        Host.Documents.push_back(std::make_unique<TKelGraphicsDocument>());
        return static_cast<TKelGraphicsDocument&>(*Host.Documents.back());
    }
    // Only builds the path; nothing is created.
    std::string File(const std::string& name) const { return (Folder.Path() / name).string(); }

    // Members are constructed in declaration order: the folder, then the formats, then the host
    // that takes the formats.
    TKelTestFolder Folder;
    TKelGraphicsFormats Formats;
    TTestHost Host{Formats};
};

// With no localizer the names come untranslated. The save table has four rows with ids 0 to 3, and
// Items returns an empty row for any index outside them. The open list adds two rows after those
// four: one mask joining all four formats, then one that matches every file.
TEST_F(KelGraphicsFormats, NamesFourFormats) {
    const TKelTestLocalizer none(nullptr);
    const TKelFileFormatArray table{{0, "JPEG", "*.JPG;*.JPEG", ".jpg"},
                                    {1, "TIFF", "*.TIF;*.TIFF", ".tif"},
                                    {2, "PNG", "*.PNG", ".png"},
                                    {3, "BMP", "*.BMP;*.RLE;*.DIB", ".bmp"}};
    TKelFileFormatArray rows;
    Formats.GetSaveFormats(rows);
    EXPECT_EQ(rows, table);
    EXPECT_EQ(Formats.Items(4), TKelFileFormatInfo{});
    EXPECT_EQ(Formats.Items(-1), TKelFileFormatInfo{});
    Formats.GetOpenFormats(rows);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4].Mask, "*.JPG;*.JPEG;*.TIF;*.TIFF;*.PNG;*.BMP;*.RLE;*.DIB");
    EXPECT_EQ(rows[5].Mask, "*.*");
}

// Each format is saved and reopened: PNG, TIFF and BMP by id, and a.pspf with id -1. A 7-pixel row
// holds 21 bytes, not a multiple of 4, so any row padding a codec adds must be stripped again. A
// load sets FormatId and Saved, and fills the image, the original and the committed pixels with
// the same picture.
TEST_F(KelGraphicsFormats, RoundTripsKeepEveryPixel) {
    const struct {
        const char* Name;
        int32_t FormatId;
    } cases[] = {{"a.png", IF_PNG}, {"a.tif", IF_TIFF}, {"a.bmp", IF_BMP}, {"a.pspf", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TKelGraphicsDocument& source = NewDocument();
        FillDocument(source, 7, 5); // 21-byte rows: padding in every row
        source.Saved = false;
        ASSERT_TRUE(source.SaveToFile(File(c.Name), c.FormatId)) << Formats.LastError();
        EXPECT_TRUE(source.Saved);

        TKelGraphicsDocument& loaded = NewDocument();
        ASSERT_TRUE(loaded.LoadFromFile(File(c.Name))) << Formats.LastError();
        EXPECT_EQ(loaded.FormatId, c.FormatId);
        EXPECT_TRUE(loaded.Saved);
        EXPECT_TRUE(SamePixels(loaded.Image.Pixels(), source.Image.Pixels()));
        EXPECT_TRUE(SamePixels(loaded.OriginalImage.Pixels(), source.Image.Pixels()));
        EXPECT_TRUE(SamePixels(loaded.CommittedPixels.Pixels(), source.Image.Pixels()));
    }
}

TEST_F(KelGraphicsFormats, TheFormatComesFromTheContent) {
    // JPEG data is written under a .png name, so the loader must go by the content; the title is
    // still the file name, and a file saved with no properties reads a horizontal resolution of
    // 96.
    const std::string path = WriteImage(Folder, "photo.png", IF_JPEG, 16, 8);
    TKelGraphicsDocument& document = NewDocument();
    ASSERT_TRUE(document.LoadFromFile(path)) << Formats.LastError();
    EXPECT_EQ(document.FormatId, IF_JPEG);
    EXPECT_EQ(document.Title, "photo.png");
    EXPECT_EQ(document.Properties.ResolutionX, 96);
}

// A binary PPM with a 2 x 1 header and six bytes of pixels is readable but not in the table, so it
// gets an id of its own, outside the table and unlike the exchange id. Save has no writer for that
// id: it fails with a reason, leaves Saved false and leaves the file untouched.
TEST_F(KelGraphicsFormats, OtherReadableFormatsGetAnIdOutsideTheTable) {
    const std::string path = Folder
                                 .Write("tiny.ppm", std::string("P6\n2 1\n255\n") +
                                                        std::string("\x10\x20\x30\x40\x50\x60", 6))
                                 .string();
    TKelGraphicsDocument& document = NewDocument();
    ASSERT_TRUE(document.LoadFromFile(path)) << Formats.LastError();
    EXPECT_EQ(Formats.IndexOf(document.FormatId), -1);
    EXPECT_NE(document.FormatId, ExchangeFormatId);
    EXPECT_EQ(PixelAt(*document.Image.Pixels(), 1, 0), (std::array<uint8_t, 3>{0x60, 0x50, 0x40}));

    document.Saved = false;
    EXPECT_FALSE(document.Save());
    EXPECT_FALSE(Formats.LastError().empty());
    EXPECT_FALSE(document.Saved);
    EXPECT_EQ(ReadAll(path).substr(0, 2), "P6");
}

// The crop (5, 2, 12, 9) of a 20 x 10 image saves as 7 x 7 pixels. Right and bottom are exclusive,
// so the last pixel saved is pattern pixel (11, 8). The exchange file ignores the crop and holds
// the whole image.
TEST_F(KelGraphicsFormats, ACropSavesOnlyTheCroppedAreaButTheExchangeFileIsWhole) {
    TKelGraphicsDocument& document = NewDocument();
    FillDocument(document, 20, 10);
    document.SetCropRect(Rect(5, 2, 12, 9));

    ASSERT_TRUE(document.SaveToFile(File("crop.png"), IF_PNG)) << Formats.LastError();
    ASSERT_TRUE(document.SaveToFile(File("whole.pspf"), ExchangeFormatId)) << Formats.LastError();

    TKelGraphicsDocument& crop = NewDocument();
    ASSERT_TRUE(crop.LoadFromFile(File("crop.png")));
    ASSERT_EQ(crop.Image.Width(), 7);
    ASSERT_EQ(crop.Image.Height(), 7);
    EXPECT_EQ(PixelAt(*crop.Image.Pixels(), 0, 0), PatternPixel(5, 2));
    EXPECT_EQ(PixelAt(*crop.Image.Pixels(), 6, 6), PatternPixel(11, 8));

    TKelGraphicsDocument& whole = NewDocument();
    ASSERT_TRUE(whole.LoadFromFile(File("whole.pspf")));
    EXPECT_EQ(whole.FormatId, ExchangeFormatId);
    EXPECT_TRUE(SamePixels(whole.Image.Pixels(), document.Image.Pixels()));
}

// Tools hear of the save before the pixels are encoded, so the byte a tool writes at (0, 0) shows
// up in the reopened file.
TEST_F(KelGraphicsFormats, SavingTellsTheToolsFirst) {
    std::vector<std::string> log;
    TTestTool tool("tool", log);
    TKelGraphicsDocument& document = NewDocument();
    FillDocument(document, 4, 4);
    // A tool finishing what it shows changes the pixels about to be written.
    tool.OnSaving = [&] { document.EditableImage()->PixelAddress(0, 0)[0] = 0xAB; };
    ASSERT_TRUE(document.SaveToFile(File("a.png"), IF_PNG));
    EXPECT_EQ(log, (std::vector<std::string>{"tool saving"}));

    TKelGraphicsDocument& loaded = NewDocument();
    ASSERT_TRUE(loaded.LoadFromFile(File("a.png")));
    EXPECT_EQ(loaded.Image.Pixels()->PixelAddress(0, 0)[0], 0xAB);
}

// A cancelled quality question fails without an error, writes no file, leaves Saved false, tells
// no tool and keeps the quality at 80. A confirmed answer becomes the new quality, and the next
// question offers it. The first save asks with 80 and saves at 35; the second asks with 35 and
// saves at 100, which gives the larger file.
TEST_F(KelGraphicsFormats, JpegAsksTheEditorForTheQuality) {
    std::vector<std::string> log;
    TTestTool tool("tool", log);
    TKelGraphicsDocument& document = NewDocument();
    FillDocument(document, 8, 8);
    document.Saved = false;

    Host.QualityConfirmed = false;
    EXPECT_FALSE(document.SaveToFile(File("a.jpg"), IF_JPEG));
    EXPECT_TRUE(Formats.LastError().empty()) << "a cancel is no error";
    EXPECT_FALSE(std::filesystem::exists(File("a.jpg")));
    EXPECT_FALSE(document.Saved);
    EXPECT_TRUE(log.empty()) << "nothing is saved, so the tools hear nothing";
    EXPECT_EQ(Formats.JPEGQuality, 80);

    Host.QualityConfirmed = true;
    Host.Quality = 35;
    ASSERT_TRUE(document.SaveToFile(File("a.jpg"), IF_JPEG)) << Formats.LastError();
    EXPECT_EQ(Formats.JPEGQuality, 35);
    // The question is the second-to-last log entry, with one more entry following it after a
    // successful save.
    EXPECT_EQ(Host.Log[Host.Log.size() - 2], "quality 80");
    Host.Quality = 100;
    ASSERT_TRUE(document.SaveToFile(File("b.jpg"), IF_JPEG));
    EXPECT_EQ(Host.Log[Host.Log.size() - 2], "quality 35");
    EXPECT_LT(std::filesystem::file_size(File("a.jpg")), std::filesystem::file_size(File("b.jpg")));
}

// The fixture has thumbnail records. Record 0x501A lies between the two checked ranges and is set
// here so the test can see it survive. Saving drops every record from 0x5012 to 0x5019 and from
// 0x501B to 0x503B from the document's own properties, not only from the file, while 0x501A and
// the camera make stay. The reopened file has no 0x5012, keeps the make and keeps the resolution
// of 300.
TEST_F(KelGraphicsFormats, SavingRemovesTheThumbnailTagsForGood) {
    TKelGraphicsDocument& document = NewDocument();
    ASSERT_TRUE(document.LoadFromFile(MetadataFixture)) << Formats.LastError();
    EXPECT_EQ(document.Properties.ResolutionX, 300);
    ASSERT_GE(document.Properties.IndexOf(0x5012), 0) << "the fixture has a thumbnail";
    ASSERT_GE(document.Properties.IndexOf(0x5017), 0);
    ASSERT_GE(document.Properties.IndexOf(0x502D), 0);
    ASSERT_TRUE(document.Properties.SetString(0x501A, "kept"));

    ASSERT_TRUE(document.SaveToFile(File("out.jpg"), IF_JPEG)) << Formats.LastError();
    for (const TKelPropertyRecord& record : document.Properties.Records())
        EXPECT_FALSE((record.Id >= 0x5012 && record.Id <= 0x5019) ||
                     (record.Id >= 0x501B && record.Id <= 0x503B))
            << std::hex << record.Id;
    EXPECT_GE(document.Properties.IndexOf(0x501A), 0);
    EXPECT_GE(document.Properties.IndexOf(271), 0) << "the camera make stays";

    TKelGraphicsDocument& saved = NewDocument();
    ASSERT_TRUE(saved.LoadFromFile(File("out.jpg")));
    EXPECT_EQ(saved.Properties.IndexOf(0x5012), -1);
    EXPECT_GE(saved.Properties.IndexOf(271), 0);
    EXPECT_EQ(saved.Properties.ResolutionX, 300);
}

// Turns the document's picture clockwise, as the rotation tool's quarter turn does.
void TurnDocumentClockwise(TKelGraphicsDocument& document) {
    // The old pixels are copied out first because the turn reads them while writing into the
    // image, which SetImageSize has swapped to height x width; the crop is left as it is.
    TKelPixelBuffer before;
    ASSERT_TRUE(before.SetFormat(PF_BGR24, document.Image.Pixels()->Bounds()));
    before.CopyFrom(*document.Image.Pixels());
    ASSERT_TRUE(document.SetImageSize(before.Height, before.Width, false));
    ASSERT_TRUE(TurnPixels(before, *document.Image.Pixels(), TurnClockwise));
}

// Decodes both files and compares their pixels row by row, three bytes per pixel across the width
// only, so row padding never counts. It returns false when either file fails to decode or the
// sizes differ.
bool SameDecodedPicture(const std::string& a, const std::string& b) {
    TKelPixelBuffer first, second;
    TKelImageInfo info;
    std::string error;
    // Makes the allocation callback for LoadImageFile: it sizes the given buffer to the reported
    // width and height and hands back null if SetFormat fails.
    const auto into = [](TKelPixelBuffer& buffer) {
        return [&buffer](int width, int height) -> TKelPixels* {
            return buffer.SetFormat(PF_BGR24, Rect(0, 0, width, height)) ? &buffer : nullptr;
        };
    };
    if (!LoadImageFile(a, into(first), info, nullptr, error) ||
        !LoadImageFile(b, into(second), info, nullptr, error) || first.Width != second.Width ||
        first.Height != second.Height)
        return false;
    for (int y = 0; y < first.Height; ++y)
        if (std::memcmp(first.PixelAddress(0, y), second.PixelAddress(0, y),
                        static_cast<size_t>(first.Width) * 3))
            return false;
    return true;
}

// A quarter turn in memory, added to the turn made on opening, lets the save transform the stored
// JPEG data instead of encoding the pixels. LastSaveLossless is set, and the editor's question
// says lossless.
TEST_F(KelGraphicsFormats, ATurnedJpegIsSavedByMovingItsCompressedData) {
    // Stored 48 x 32 with Exif orientation 6: opened upright as 32 x 48.
    const std::string original = File("camera.jpg");
    std::filesystem::copy_file(MetadataFixture, original);
    TKelGraphicsDocument& document = NewDocument();
    ASSERT_TRUE(document.LoadFromFile(original)) << Formats.LastError();
    TurnDocumentClockwise(document);

    ASSERT_TRUE(document.SaveToFile(File("out.jpg"), IF_JPEG)) << Formats.LastError();
    EXPECT_TRUE(Formats.LastSaveLossless);
    EXPECT_EQ(Host.Log[Host.Log.size() - 2], "quality 80 lossless");
    // The opening turn and the clockwise one: half a turn of the stored data.
    ShellOutput("jpegtran -perfect -copy none -rotate 180 '" + original + "' > '" +
                File("theirs.jpg") + "'");
    EXPECT_TRUE(SameDecodedPicture(File("out.jpg"), File("theirs.jpg")));
    // Orientation 1 with a stored 48 x 32 means the saved data is already upright and leaves no
    // turn for a viewer to apply.
    EXPECT_EQ(ShellOutput("exiftool -s3 -n -Orientation -ExifImageWidth -ExifImageHeight '" +
                          File("out.jpg") + "'"),
              "1\n48\n32\n");
    TKelGraphicsDocument& saved = NewDocument();
    ASSERT_TRUE(saved.LoadFromFile(File("out.jpg")));
    EXPECT_GE(saved.Properties.IndexOf(271), 0) << "the camera make stays";
    EXPECT_EQ(saved.Properties.IndexOf(0x5012), -1) << "no thumbnail";

    // Turned once more, the original is still where the next save starts.
    TurnDocumentClockwise(document);
    // Three quarter turns of the stored data are still a lossless transform, because the save
    // starts from the file that was opened rather than from out.jpg.
    ASSERT_TRUE(document.SaveToFile(File("out.jpg"), IF_JPEG)) << Formats.LastError();
    EXPECT_TRUE(Formats.LastSaveLossless);
}

// Each case starts from the same lossless setup, a fresh copy of the fixture turned clockwise,
// then makes one change that rules out moving the data. The save therefore encodes the pixels, and
// the question offers plain quality 80 without the lossless note.
TEST_F(KelGraphicsFormats, AJpegIsEncodedAnewWhenItsDataCannotSimplyBeMoved) {
    const struct {
        const char* Case;
        std::function<void(TKelGraphicsDocument&, const std::string&)> Change;
    } cases[] = {
        {"the file changed on disk since it was opened",
         [](TKelGraphicsDocument&, const std::string& path) {
             // Only the modification time moves, by five seconds; the content is unchanged, so a
             // changed time alone is enough to force re-encoding.
             std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) +
                                                        std::chrono::seconds(5));
         }},
        {"a pixel changed",
         [](TKelGraphicsDocument& document, const std::string&) {
             document.EditableImage()->PixelAddress(3, 3)[1] ^= 0x40;
         }},
        {"a crop", [](TKelGraphicsDocument& document,
                      const std::string&) { document.SetCropRect(Rect(0, 0, 16, 16)); }},
        {"another size, as a straightened picture has",
         [](TKelGraphicsDocument& document, const std::string&) {
             EXPECT_TRUE(document.ResizeImages(document.Image.Width() + 16, document.Image.Height(),
                                               false, false));
         }},
        {"re-encoding asked for",
         [this](TKelGraphicsDocument&, const std::string&) { Formats.Recompress = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const std::string original = File("camera.jpg");
        // copy_file fails when the target exists, so the previous case's copy is removed first.
        std::filesystem::remove(original);
        std::filesystem::copy_file(MetadataFixture, original);
        // Reset on every case, since the last case sets it.
        Formats.Recompress = false;
        TKelGraphicsDocument& document = NewDocument();
        ASSERT_TRUE(document.LoadFromFile(original)) << Formats.LastError();
        TurnDocumentClockwise(document);
        c.Change(document, original);
        ASSERT_TRUE(document.SaveToFile(File("out.jpg"), IF_JPEG)) << Formats.LastError();
        EXPECT_FALSE(Formats.LastSaveLossless);
        EXPECT_EQ(Host.Log[Host.Log.size() - 2], "quality 80");
    }
}

// A turn that only trimming the partial edge blocks keeps lossless: the
// question offers the trim with the size it leaves, and the save trims only
// when the answer says so. Without an editor to ask, TrimPartialBlocks
// answers (verlome-cli's --trim).
TEST_F(KelGraphicsFormats, ATurnThatWouldCutPartialBlocksIsOfferedTrimmed) {
    // 50 x 30 in 16 x 16 blocks: turned clockwise, the partial bottom row
    // of blocks would come to the left edge.
    const std::string partial = WriteImage(Folder, "partial.jpg", IF_JPEG, 50, 30);
    // The reference output: jpegtran turning the same file and dropping the partial edge blocks.
    ShellOutput("jpegtran -trim -copy none -rotate 90 '" + partial + "' > '" + File("theirs.jpg") +
                "'");
    const auto sizeOf = [](const std::string& path) {
        return ShellOutput("exiftool -s3 -ImageSize '" + path + "'");
    };
    TKelGraphicsDocument& document = NewDocument();
    ASSERT_TRUE(document.LoadFromFile(partial));
    TurnDocumentClockwise(document);

    // Without a trim answer the save still offers a trim to 16 x 50, the 30-pixel width cut to one
    // whole 16-pixel block, and then encodes the full 30 x 50 picture.
    ASSERT_TRUE(document.SaveToFile(File("encoded.jpg"), IF_JPEG)) << Formats.LastError();
    EXPECT_EQ(Host.Log[Host.Log.size() - 2], "quality 80 trim to 16x50");
    EXPECT_FALSE(Formats.LastSaveLossless);
    EXPECT_FALSE(Formats.LastSaveTrimmed);
    EXPECT_EQ(sizeOf(File("encoded.jpg")), "30x50\n");

    // Answering yes trims. The file is 16 x 50 and its coded data equals the jpegtran output,
    // while the picture in memory stays 30 wide.
    Host.Trim = true;
    ASSERT_TRUE(document.SaveToFile(File("trimmed.jpg"), IF_JPEG)) << Formats.LastError();
    EXPECT_EQ(Host.Log[Host.Log.size() - 2], "quality 80 trim to 16x50");
    EXPECT_TRUE(Formats.LastSaveLossless);
    EXPECT_TRUE(Formats.LastSaveTrimmed);
    EXPECT_EQ(sizeOf(File("trimmed.jpg")), "16x50\n");
    EXPECT_EQ(CodedPicture(Bytes(File("trimmed.jpg"))), CodedPicture(Bytes(File("theirs.jpg"))));
    EXPECT_EQ(document.Image.Width(), 30) << "the picture in memory keeps its size";

    // Editor is cleared so there is no host to ask, and TrimPartialBlocks decides alone. The loop
    // uses only EXPECT, so the host is restored after it in every case.
    IKelDocumentHost* const host = Editor;
    Editor = nullptr;
    for (const bool trim : {false, true}) {
        Formats.TrimPartialBlocks = trim;
        EXPECT_TRUE(Formats.SaveDocument(document, File("alone.jpg"), IF_JPEG))
            << Formats.LastError();
        EXPECT_EQ(Formats.LastSaveTrimmed, trim);
        EXPECT_EQ(sizeOf(File("alone.jpg")), trim ? "16x50\n" : "30x50\n");
    }
    Editor = host;
}

// Every format with Exif names this program and the time of the save; the
// comment of a JPEG stays, whether the save encodes or moves its data.
TEST_F(KelGraphicsFormats, SavesNameThisProgramAndKeepTheComment) {
    const std::string original = File("commented.jpg");
    // The fixture with a comment added, written to a file of its own so every case starts from it.
    const std::vector<uint8_t> commented = WithComment(Bytes(MetadataFixture), "Photo: A. Tester");
    std::ofstream(original, std::ios::binary)
        .write(reinterpret_cast<const char*>(commented.data()),
               static_cast<std::streamsize>(commented.size()));
    // Reads the shell's clock in the Exif date layout. Its fields are fixed-width, so the strings
    // compare in time order; the output ends with a newline, which is why the stamp gets one
    // appended before comparing.
    const auto now = [] { return ShellOutput("date '+%Y:%m:%d %H:%M:%S'"); };
    const struct {
        const char* Name;
        int FormatId;
        bool Turn;
        const char* Comment;
    } cases[] = {
        {"moved.jpg", IF_JPEG, true, "Photo: A. Tester\n"},
        {"encoded.jpg", IF_JPEG, false, "Photo: A. Tester\n"},
        {"a.png", IF_PNG, false, ""},
        {"a.tif", IF_TIFF, false, ""},
    };
    // The turned JPEG moves its data; the other cases change a pixel, so every other case must
    // encode. Each case reopens the commented file into a new document.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TKelGraphicsDocument& document = NewDocument();
        ASSERT_TRUE(document.LoadFromFile(original)) << Formats.LastError();
        if (c.Turn)
            TurnDocumentClockwise(document);
        else
            document.EditableImage()->PixelAddress(3, 3)[1] ^= 0x40;
        const std::string before = now();
        ASSERT_TRUE(document.SaveToFile(File(c.Name), c.FormatId)) << Formats.LastError();
        const std::string after = now();
        EXPECT_EQ(Formats.LastSaveLossless, c.Turn);
        const TKelSavedStamp stamp = ReadSavedStamp(File(c.Name));
        // Software names the program and its version, Taken is copied from the fixture, and
        // Modified lies between the clock readings taken on either side of the save.
        EXPECT_EQ(stamp.Software, "Verlome " VERLOME_VERSION);
        EXPECT_EQ(stamp.Taken, "2024:05:06 07:08:09");
        EXPECT_GE(stamp.Modified + "\n", before);
        EXPECT_LE(stamp.Modified + "\n", after);
        // Only the JPEG cases carry the comment; PNG and TIFF report none.
        EXPECT_EQ(ShellOutput("exiftool -s3 -Comment '" + File(c.Name) + "'"), c.Comment);
        EXPECT_NE(TKelGraphicsFileInfo(File(c.Name)).Text.find("2024:05:06 07:08:09"),
                  std::string::npos)
            << "the preview's date is when the photo was taken, not when it was saved";
    }
}

// Each bad path is opened into a document that first held a good image, so the test shows that a
// failure empties it. formatId keeps its sentinel 77, LastError holds a reason, and all three
// image slots and the properties end empty. The pipe has no writer, so an open for reading that
// waited for one would hang the test.
TEST_F(KelGraphicsFormats, FailedLoadsLeaveTheDocumentUnfilledWithAReason) {
    const std::string good = WriteImage(Folder, "good.png", IF_PNG, 4, 4);
    std::string truncated = ReadAll(good);
    truncated.resize(truncated.size() / 2);
    // Read and write for the owner only.
    mkfifo(File("pipe").c_str(), 0600);
    std::filesystem::create_directory(File("folder"));
    const std::string cases[] = {
        Folder.Write("broken.png", truncated).string(),
        Folder.Write("text.txt", "no image here").string(),
        Folder.Write("empty", "").string(),
        File("pipe"), // must not wait for a writer
        File("folder"),
        File("missing.jpg"),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        TKelGraphicsDocument& document = NewDocument();
        ASSERT_TRUE(document.LoadFromFile(good));
        int32_t formatId = 77;
        EXPECT_FALSE(Formats.LoadDocument(document, path, formatId));
        EXPECT_EQ(formatId, 77);
        EXPECT_FALSE(Formats.LastError().empty());
        EXPECT_EQ(document.Image.Pixels(), nullptr);
        EXPECT_EQ(document.OriginalImage.Pixels(), nullptr);
        EXPECT_EQ(document.CommittedPixels.Pixels(), nullptr);
        EXPECT_EQ(document.Properties.Count(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(File("missing.jpg"))) << "opening never creates a file";
}

// A document type that is not a graphics document is refused for both loading and saving, and no
// file is written.
TEST_F(KelGraphicsFormats, OnlyImageDocumentsAreFilled) {
    struct TOtherDocument : TKelDocument {
        std::unique_ptr<IKelDocumentView> CreateView() override { return nullptr; }
    } other;
    int32_t formatId = 0;
    EXPECT_FALSE(Formats.LoadDocument(other, WriteImage(Folder, "a.png", IF_PNG, 2, 2), formatId));
    EXPECT_FALSE(Formats.SaveDocument(other, File("b.png"), IF_PNG));
    EXPECT_FALSE(std::filesystem::exists(File("b.png")));
}

// Three ways to fail: an unknown format id 9, a document with no image, and a write cut short by a
// 64-byte size limit. After each, the file on disk still holds its old content and the document
// stays unsaved.
TEST_F(KelGraphicsFormats, AFailedSaveKeepsTheOldFileAndTheDocumentUnsaved) {
    const std::string path = Folder.Write("old.png", "old content").string();
    TKelGraphicsDocument& document = NewDocument();
    FillDocument(document, 4, 4);
    document.Saved = false;
    document.FileName = path;

    EXPECT_FALSE(document.SaveToFile(path, 9)) << "no such format";
    EXPECT_FALSE(Formats.LastError().empty());
    TKelGraphicsDocument& empty = NewDocument();
    EXPECT_FALSE(empty.SaveToFile(path, IF_PNG)) << "no image";
    EXPECT_FALSE(empty.SaveToFile(path, ExchangeFormatId)) << "no image";

    {
        // The limit lives only inside this block, so it cannot affect later steps.
        const TFileSizeLimit limit(64);
        EXPECT_FALSE(document.SaveToFile(path, IF_PNG));
    }
    EXPECT_FALSE(Formats.LastError().empty());
    EXPECT_FALSE(document.Saved);
    EXPECT_EQ(ReadAll(path), "old content");
}

// A 100 x 100 picture is 30000 bytes of BGR24 alone, far over the 4096-byte limit, so reserving
// the exchange file fails and the save reports false with a reason.
TEST_F(KelGraphicsFormats, AFailedExchangeReservationReportsFalse) {
    TKelGraphicsDocument& document = NewDocument();
    FillDocument(document, 100, 100);
    document.Saved = false;
    bool saved = true;
    {
        const TFileSizeLimit limit(4096);
        saved = document.SaveToFile(File("out.pspf"), ExchangeFormatId);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(Formats.LastError().empty());
    EXPECT_FALSE(document.Saved);
}

// The localizer supplies the four labels by string id. Each line appears only when its value
// exists. A plain JPEG shows format and size, and the fixture adds date and camera and reports its
// upright 32 x 48. The PPM has no format name, so its first line is blank. Junk still yields an
// info object, with an empty description, and a missing file or a folder yields none.
TEST_F(KelGraphicsFormats, FileInformationListsTheValuesThatExist) {
    const TKelTestFolder languages;
    languages.Write("English.ini", "[Language]\nLanguage=English\nLangId=1033\n[Strings]\n"
                                   "215=Format\n504=Size\n518=Camera\n519=Date\n");
    const TKelTestLocalizer localizer(std::make_unique<TKelLocalizer>(languages.Path(), 1033));
    const struct {
        std::string Path;
        std::string Text;
    } cases[] = {
        {WriteImage(Folder, "plain.jpg", IF_JPEG, 12, 7), "Format: JPEG\nSize: 12 x 7"},
        {MetadataFixture,
         "Format: JPEG\nSize: 32 x 48\nDate: 2024:05:06 07:08:09\nCamera: Verlome Test Camera"},
        {WriteImage(Folder, "b.bmp", IF_BMP, 3, 2), "Format: BMP\nSize: 3 x 2"},
        {Folder.Write("tiny.ppm", std::string("P6\n2 1\n255\n") + std::string(6, '\x7F')).string(),
         "\nSize: 2 x 1"},
        {Folder.Write("junk.jpg", "junk").string(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        std::unique_ptr<TKelFileInfo> info;
        ASSERT_TRUE(Formats.GetFileInfo(c.Path, info));
        EXPECT_EQ(info->GetDescription(), c.Text);
        EXPECT_EQ(info->FileName, c.Path);
    }
    std::unique_ptr<TKelFileInfo> none;
    EXPECT_FALSE(Formats.GetFileInfo(File("missing.jpg"), none));
    EXPECT_FALSE(Formats.GetFileInfo(Folder.Path().string(), none));
    EXPECT_EQ(none, nullptr);
}

// With no localizer every label is empty, so each line begins with ': '. A make is followed by a
// space even with no model after it, while a model alone has no leading space.
TEST_F(KelGraphicsFormats, FileInformationWithOnlyAModelOrAMake) {
    const TKelTestLocalizer none(nullptr);
    TKelPixelBuffer pixels;
    ASSERT_TRUE(pixels.SetFormat(PF_BGR24, Rect(0, 0, 2, 2)));
    std::string error;
    TKelCustomProperties properties;
    // Count 6 covers the five letters and one terminating zero.
    ASSERT_TRUE(properties.SetValue(272, 2, 6, "Model\0"));
    ASSERT_TRUE(
        SaveImageFile(File("model.jpg"), IF_JPEG, pixels, pixels.Bounds(), &properties, {}, error));
    properties.Clear();
    ASSERT_TRUE(properties.SetValue(271, 2, 5, "Make\0"));
    ASSERT_TRUE(
        SaveImageFile(File("make.jpg"), IF_JPEG, pixels, pixels.Bounds(), &properties, {}, error));

    EXPECT_EQ(TKelGraphicsFileInfo(File("model.jpg")).Text, ": JPEG\n: 2 x 2\n: Model");
    EXPECT_EQ(TKelGraphicsFileInfo(File("make.jpg")).Text, ": JPEG\n: 2 x 2\n: Make ");
}

// Records the last draw instead of painting: the destination, the size of the pixels handed in,
// and whether the whole image was drawn with no source or clip rectangle. Printing is not
// supported and reports false.
class TTestPainter : public IKelPainter {
public:
    bool DrawPixels(const TKelPixels& pixels, const TRect& destRect, const TRect* sourceRect,
                    const TRect* clipRect) override {
        Drawn = destRect;
        Size = Rect(0, 0, pixels.Width, pixels.Height);
        WholeImage = sourceRect == nullptr && clipRect == nullptr;
        return true;
    }
    bool PrintPixels(const TKelPixels&, const TRect&) override { return false; }

    TRect Drawn;
    TRect Size;
    bool WholeImage = false;
};

// Each thumbnail is scaled to fit its box, keeping the aspect, and centred with halves rounded
// down. 40 x 20 in a 10 x 10 box becomes 10 x 5, placed 2 rows down since (10 - 5) / 2 = 2.5. 64 x
// 128 in 40 x 40 becomes 20 x 40, placed 10 columns in. A 3 x 3 picture is enlarged to 5 x 5 to
// fill the 9 x 5 box, placed 2 columns in.
TEST_F(KelGraphicsFormats, ThumbnailsFitTheBoxAndDrawCentred) {
    const struct {
        std::string Path;
        int BoxWidth, BoxHeight;
        TRect Drawn; // in a box at (10, 20)
    } cases[] = {
        {WriteImage(Folder, "wide.png", IF_PNG, 40, 20), 10, 10, Rect(10, 22, 20, 27)},
        {WriteImage(Folder, "tall.jpg", IF_JPEG, 64, 128), 40, 40, Rect(20, 20, 40, 60)},
        {WriteImage(Folder, "small.bmp", IF_BMP, 3, 3), 9, 5, Rect(12, 20, 17, 25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        std::unique_ptr<TKelThumbnail> thumbnail;
        ASSERT_TRUE(Formats.GetThumbnail(c.Path, c.BoxWidth, thumbnail, c.BoxHeight));
        TTestPainter painter;
        TRect drawn;
        EXPECT_TRUE(
            thumbnail->Draw(painter, Rect(10, 20, 10 + c.BoxWidth, 20 + c.BoxHeight), drawn));
        EXPECT_EQ(drawn, c.Drawn);
        EXPECT_EQ(painter.Drawn, c.Drawn);
        // The thumbnail's pixels already have the drawn size, so the painter draws them without
        // scaling or clipping.
        EXPECT_EQ(painter.Size, Rect(0, 0, c.Drawn.Width(), c.Drawn.Height()));
        EXPECT_TRUE(painter.WholeImage);
    }
    std::unique_ptr<TKelThumbnail> none;
    // A junk file yields no thumbnail and leaves the pointer null.
    EXPECT_FALSE(Formats.GetThumbnail(Folder.Write("junk.png", "junk").string(), 10, none, 10));
    EXPECT_EQ(none, nullptr);
}

} // namespace

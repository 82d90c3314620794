/*
 * Tests the metadata layer: records read from a fixture photo with orientation 6 into a
 * TKelCustomProperties list, the numbering of Exif tags as record ids, and what SaveImageFile,
 * SaveLosslessJpeg and WriteMetadata write back. The helpers Text and Number read a record's raw
 * bytes. Files are compared with what the exiftool and date commands print, so both commands must
 * be available. Most tests load the fixture, edit its records, save in some format, and read the
 * result again with ReadImageInfo, ReadMetadata or exiftool.
 */
#include "imaging/codec/KelMetadata.h"

#include "CodecTestSupport.h"
#include "imaging/codec/KelImageFile.h"
#include "imaging/codec/KelMetadataIds.h"
#include "tests/imaging/codec/ExiftoolListing.h"
#include "tests/imaging/codec/JpegSegments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>
#include <sstream>

namespace {

// The fixture is stored 48 x 32 with Exif orientation 6, so it opens upright as 32 x 48.
const std::string Fixture =
    std::string(VERLOME_SOURCE_DIR) + "/tests/imaging/codec/data/full-metadata-orientation6.jpg";

// Returns a record's bytes as stored, any trailing NUL included, or an empty string when the id is
// absent; a missing record and an empty value therefore look alike.
std::string Text(const TKelCustomProperties& properties, uint32_t id) {
    const TKelPropertyRecord* record = properties.Items(properties.IndexOf(id));
    return record != nullptr
               ? std::string(reinterpret_cast<const char*>(record->Value()), record->Size)
               : std::string();
}

// Copies up to the first 4 bytes in host byte order and returns 0 when the id is absent. A type 3
// record, 16-bit values, keeps only its low 16 bits, which on a little-endian host is its first
// value.
uint32_t Number(const TKelCustomProperties& properties, uint32_t id) {
    const TKelPropertyRecord* record = properties.Items(properties.IndexOf(id));
    if (record == nullptr)
        return 0;
    uint32_t value = 0;
    std::memcpy(&value, record->Value(), std::min<size_t>(record->Size, 4));
    return record->Type == 3 ? value & 0xFFFF : value;
}

// What the image registry does before saving.
void RemoveThumbnailRecords(TKelCustomProperties& properties) {
    // Clears the thumbnail id ranges, all but 0x501A; ThumbnailIdsFallInsideTheRemovedRanges
    // checks that every thumbnail id lies within them.
    for (uint32_t id = 0x5012; id <= 0x503B; ++id)
        if (id != 0x501A)
            properties.Remove(id);
}

// The metadata exiftool lists for path.
std::multiset<std::string> ExiftoolLinesOf(const std::string& path) {
    // -a keeps duplicate tags, -G1 prefixes each line with its group such as [IFD0], and -s prints
    // short tag names; the multiset keeps repeated lines.
    return ExiftoolLines(ShellOutput("exiftool -a -G1 -s '" + path + "'"));
}

TEST(Metadata, FixtureReadsEveryDirectoryAndBlock) {
    TKelPixelBuffer image;
    TKelImageInfo info;
    TKelCustomProperties properties;
    std::string error;
    ASSERT_TRUE(LoadImageFile(Fixture, AllocateInto(image), info, &properties, error)) << error;
    EXPECT_EQ(Text(properties, 0x010F), std::string("Verlome\0", 8)); // IFD0 Make
    EXPECT_EQ(Number(properties, 0x0112), 6u);                  // as read; the pixels are upright
    EXPECT_EQ(Number(properties, 0x8827), 200u);                // Exif ISO
    EXPECT_EQ(Text(properties, 0x0001), std::string("N\0", 2)); // GPS latitude reference
    EXPECT_EQ(Text(properties, 0x40001), std::string("R98\0", 4)); // interoperability index
    EXPECT_EQ(Text(properties, 0x40002), "0100");                  // interoperability version
    EXPECT_EQ(Number(properties, 0x5017), 6u);                     // thumbnail compression
    // FF D8 is the JPEG start marker, so the thumbnail record holds a whole JPEG.
    EXPECT_EQ(Text(properties, MetadataIdThumbnail).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(Text(properties, MetadataIdExifByteOrder), "MM");
    EXPECT_NE(Text(properties, MetadataIdIptc).find("A tilted horizon"), std::string::npos);
    EXPECT_NE(Text(properties, MetadataIdXmp).find("Lake at dawn"), std::string::npos);
    // Bytes 36 to 39 of an ICC profile hold its file signature, so the record is a complete
    // profile.
    EXPECT_EQ(Text(properties, MetadataIdIcc).substr(36, 4), "acsp");
    // The Exif directory pointer is structure rather than data, so it must not appear as a record.
    for (const TKelPropertyRecord& record : properties.Records())
        EXPECT_NE(record.Id, 0x8769u) << "pointer to the Exif directory carried";
    EXPECT_EQ(info.ResolutionX, 300);
}

// jpeg without its APP2 ICC chunks, and with profile split into two
// chunks stored second first.
std::vector<uint8_t> WithSwappedIccChunks(const std::vector<uint8_t>& jpeg,
                                          const std::string& profile) {
    // Starts with the two-byte SOI marker and puts both ICC chunks directly after it, ahead of
    // every other segment.
    std::vector<uint8_t> result(jpeg.begin(), jpeg.begin() + 2);
    // For an odd size the second part gets the extra byte; the chunk stored first carries sequence
    // 2.
    const size_t half = profile.size() / 2;
    for (const auto& [sequence, part] :
         {std::pair{2, profile.substr(half)}, std::pair{1, profile.substr(0, half)}}) {
        // Each payload is the 12-byte identifier with its NUL, a sequence number, the chunk count
        // 2, then the profile part.
        std::string payload = std::string("ICC_PROFILE\0", 12) + char(sequence) + char(2) + part;
        // A segment length counts its own two bytes but not the marker, so a 1500-byte part gives
        // 12 + 2 + 1500 + 2 = 1516.
        const size_t length = payload.size() + 2;
        result.insert(result.end(), {0xFF, 0xE2, uint8_t(length >> 8), uint8_t(length & 0xFF)});
        result.insert(result.end(), payload.begin(), payload.end());
    }
    // Walks the original segments from byte 2, each a marker, a length and a body back to back.
    // Every APP2 is dropped and the rest are copied; at the start of scan the remaining bytes,
    // entropy data included, are copied whole.
    for (size_t pos = 2; pos + 4 <= jpeg.size();) {
        const size_t length = size_t{jpeg[pos + 2]} << 8 | jpeg[pos + 3];
        if (jpeg[pos + 1] == 0xDA) {
            result.insert(result.end(), jpeg.begin() + long(pos), jpeg.end());
            break;
        }
        if (jpeg[pos + 1] != 0xE2)
            result.insert(result.end(), jpeg.begin() + long(pos),
                          jpeg.begin() + long(pos + 2 + length));
        pos += 2 + length;
    }
    return result;
}

// A profile split into chunks is put together by their sequence numbers,
// whatever order a writer stored them in.
TEST(Metadata, IccChunksStoredOutOfOrderAreJoinedInOrder) {
    TKelCustomProperties fixture;
    const std::vector<uint8_t> bytes = ReadBytes(Fixture);
    ReadMetadata(bytes.data(), bytes.size(), fixture);
    const std::string profile = Text(fixture, MetadataIdIcc);
    ASSERT_GT(profile.size(), 100u);
    const std::vector<uint8_t> swapped = WithSwappedIccChunks(bytes, profile);
    TKelCustomProperties properties;
    // The rebuilt file is read from memory, and its joined profile must equal the fixture's.
    ReadMetadata(swapped.data(), swapped.size(), properties);
    EXPECT_EQ(Text(properties, MetadataIdIcc), profile);
    EXPECT_EQ(Text(properties, 0x010F), std::string("Verlome\0", 8)) << "the Exif items stay";
}

// Pictures are saved in red, green and blue: a CMYK or grey original's
// profile is left out, an RGB one kept.
TEST(Metadata, OnlyAnRgbProfileIsWrittenWithThePicture) {
    TKelCustomProperties fixture;
    const std::vector<uint8_t> bytes = ReadBytes(Fixture);
    ReadMetadata(bytes.data(), bytes.size(), fixture);
    const std::string rgb = Text(fixture, MetadataIdIcc);
    // Bytes 16 to 19 of an ICC header name the data colour space; only that field changes for the
    // CMYK and GRAY cases.
    ASSERT_EQ(rgb.substr(16, 4), "RGB ");
    const TScratchFolder folder;
    TKelPixelBuffer image;
    MakePattern(image, 16, 8);
    std::string error;
    for (const char* space : {"RGB ", "CMYK", "GRAY"}) {
        SCOPED_TRACE(space);
        std::string profile = rgb;
        profile.replace(16, 4, space);
        TKelCustomProperties properties;
        // Type 7 stores the profile as undefined bytes.
        properties.SetValue(MetadataIdIcc, 7, profile.size(), profile.data());
        for (const int format : {IF_JPEG, IF_TIFF, IF_PNG}) {
            // Each format gets its own file, named by its id.
            const std::string path = folder.File("out" + std::to_string(format));
            ASSERT_TRUE(SaveImageFile(path, format, image, image.Bounds(), &properties,
                                      TKelSaveOptions{}, error))
                << error;
            const std::vector<uint8_t> saved = ReadBytes(path);
            TKelCustomProperties reread;
            ReadMetadata(saved.data(), saved.size(), reread);
            // Only the RGB profile may come back. For the others the record must be absent, which
            // Text reads as an empty string.
            EXPECT_EQ(Text(reread, MetadataIdIcc), std::string(space) == "RGB " ? profile : "")
                << format;
        }
    }
}

// The end-to-end promise: open a turned photo, save it, and only the
// thumbnail, the orientation and the pixel size have changed.
TEST(Metadata, JpegRoundTripChangesOnlyThumbnailOrientationAndSize) {
    TKelPixelBuffer image;
    TKelImageInfo info;
    TKelCustomProperties properties;
    std::string error;
    ASSERT_TRUE(LoadImageFile(Fixture, AllocateInto(image), info, &properties, error)) << error;
    // The thumbnail records are dropped as before a real save, so the saved file has no IFD1 and
    // those lines are dropped from the fixture's listing below.
    RemoveThumbnailRecords(properties);
    TScratchFolder folder;
    const std::string saved = folder.File("saved.jpg");
    TKelSaveOptions options;
    // The resolution read is saved again, so the resolution lines match in both listings.
    options.ResolutionX = info.ResolutionX;
    options.ResolutionY = info.ResolutionY;
    ASSERT_TRUE(SaveImageFile(saved, IF_JPEG, image, image.Bounds(), &properties, options, error))
        << error;

    std::multiset<std::string> before = ExiftoolLinesOf(Fixture);
    ASSERT_GT(before.size(), 60u) << "exiftool missing?";
    // Erases every [IFD1] line, the thumbnail directory, from the fixture's listing because the
    // save writes none.
    for (auto it = before.begin(); it != before.end();)
        it = it->rfind("[IFD1]", 0) == 0 ? before.erase(it) : std::next(it);
    const std::multiset<std::string> after = ExiftoolLinesOf(saved);
    // Minus gives the lines of one listing missing from the other. The only changes allowed are
    // the stored 48 x 32 becoming the upright 32 x 48 and orientation 6 becoming 1.
    EXPECT_EQ(Minus(before, after), (std::multiset<std::string>{
                                        "[Composite] ImageSize : 48x32",
                                        "[ExifIFD] ExifImageHeight : 32",
                                        "[ExifIFD] ExifImageWidth : 48",
                                        "[File] ImageHeight : 32",
                                        "[File] ImageWidth : 48",
                                        "[IFD0] Orientation : Rotate 90 CW",
                                    }));
    EXPECT_EQ(Minus(after, before), (std::multiset<std::string>{
                                        "[Composite] ImageSize : 32x48",
                                        "[ExifIFD] ExifImageHeight : 48",
                                        "[ExifIFD] ExifImageWidth : 32",
                                        "[File] ImageHeight : 48",
                                        "[File] ImageWidth : 32",
                                        "[IFD0] Orientation : Horizontal (normal)",
                                    }));

    // Reopened: already upright, the red corner top-right, the blue bar left.
    TKelPixelBuffer reopened;
    ASSERT_TRUE(LoadImageFile(saved, AllocateInto(reopened), info, nullptr, error)) << error;
    ASSERT_EQ(reopened.Width, 32);
    ASSERT_EQ(reopened.Height, 48);
    // Pixels are blue, green, red, so red[2] is the red channel; the coordinates are in the
    // upright picture.
    const auto red = PixelAt(reopened, 28, 4);
    const auto blue = PixelAt(reopened, 2, 40);
    EXPECT_GT(red[2], 180);
    EXPECT_LT(red[0], 80);
    EXPECT_GT(blue[0], 180);
    EXPECT_LT(blue[2], 80);
}

TEST(Metadata, RemovedRecordsAreGoneFromTheSavedFile) {
    TKelPixelBuffer image;
    TKelImageInfo info;
    TKelCustomProperties properties;
    std::string error;
    ASSERT_TRUE(LoadImageFile(Fixture, AllocateInto(image), info, &properties, error)) << error;
    properties.Remove(0x010F);
    properties.Remove(MetadataIdXmp);
    properties.Remove(0x0002); // GPS latitude
    TScratchFolder folder;
    ASSERT_TRUE(SaveImageFile(folder.File("a.jpg"), IF_JPEG, image, image.Bounds(), &properties,
                              TKelSaveOptions{}, error))
        << error;
    TKelCustomProperties reread;
    ASSERT_TRUE(ReadImageInfo(folder.File("a.jpg"), info, &reread, error));
    // An absent record gives a negative index.
    EXPECT_LT(reread.IndexOf(0x010F), 0);
    EXPECT_LT(reread.IndexOf(MetadataIdXmp), 0);
    EXPECT_LT(reread.IndexOf(0x0002), 0);
    // The GPS latitude reference, 0x0001, was not removed and stays, so removing one GPS tag keeps
    // its neighbours.
    EXPECT_GE(reread.IndexOf(0x0001), 0);
    EXPECT_GE(reread.IndexOf(0x40002), 0); // the interoperability tag of the same number stays
    EXPECT_LT(reread.IndexOf(0x5017), 0);  // thumbnail tags are never written
}

// PNG and TIFF carry what exiv2 writes for them.
TEST(Metadata, PngAndTiffKeepExifIptcXmpAndProfile) {
    TKelPixelBuffer image;
    TKelImageInfo info;
    TKelCustomProperties properties;
    std::string error;
    ASSERT_TRUE(LoadImageFile(Fixture, AllocateInto(image), info, &properties, error)) << error;
    TScratchFolder folder;
    for (const int formatId : {IF_PNG, IF_TIFF}) {
        const std::string path = folder.File(formatId == IF_PNG ? "a.png" : "a.tif");
        ASSERT_TRUE(SaveImageFile(path, formatId, image, image.Bounds(), &properties,
                                  TKelSaveOptions{}, error))
            << error;
        TKelCustomProperties reread;
        TKelPixelBuffer reopened;
        ASSERT_TRUE(LoadImageFile(path, AllocateInto(reopened), info, &reread, error)) << error;
        // 32 is the upright width: the orientation was applied on load, so the saved file holds
        // upright pixels with orientation 1 and an Exif width of 32.
        EXPECT_EQ(reopened.Width, 32) << path;
        EXPECT_EQ(Text(reread, 0x010F), Text(properties, 0x010F)) << path;
        EXPECT_EQ(Number(reread, 0x0112), 1u) << path;
        EXPECT_EQ(Number(reread, 0xA002), 32u) << path;
        EXPECT_EQ(Text(reread, 0x0001), Text(properties, 0x0001)) << path;
        EXPECT_EQ(Text(reread, MetadataIdIptc), Text(properties, MetadataIdIptc)) << path;
        EXPECT_EQ(Text(reread, MetadataIdXmp), Text(properties, MetadataIdXmp)) << path;
        EXPECT_EQ(Text(reread, MetadataIdIcc), Text(properties, MetadataIdIcc)) << path;
    }
}

// Orientation 1 and the true size replace what the records say, in the type
// the record had (SHORT while the size fits).
TEST(Metadata, SavedFileTellsItsTrueSizeAndOrientation) {
    // The records claim a 4000 x 3000 picture with orientation 6, with the width as SHORT (type 3)
    // and the height as LONG (type 4).
    TKelCustomProperties properties;
    const uint16_t six = 6;
    const uint16_t width = 4000;
    const uint32_t height = 3000;
    properties.SetValue(0x0112, 3, 2, &six);
    properties.SetValue(0x0100, 3, 2, &width);
    properties.SetValue(0x0101, 4, 4, &height);
    properties.SetValue(0xA002, 3, 2, &width);
    properties.SetValue(0xA003, 4, 4, &height);
    TKelPixelBuffer image;
    MakePattern(image, 30, 20);
    TScratchFolder folder;
    std::string error;
    // The crop from (5, 5) to (25, 15) is 20 x 10, the size every size record must be corrected
    // to.
    ASSERT_TRUE(SaveImageFile(folder.File("a.jpg"), IF_JPEG, image, Rect(5, 5, 25, 15), &properties,
                              TKelSaveOptions{}, error))
        << error;
    TKelCustomProperties reread;
    TKelImageInfo info;
    ASSERT_TRUE(ReadImageInfo(folder.File("a.jpg"), info, &reread, error));
    EXPECT_EQ(Number(reread, 0x0112), 1u);
    EXPECT_EQ(Number(reread, 0x0100), 20u);
    EXPECT_EQ(Number(reread, 0x0101), 10u);
    EXPECT_EQ(Number(reread, 0xA002), 20u);
    EXPECT_EQ(Number(reread, 0xA003), 10u);
    // 20 fits in 16 bits, so the width record keeps its SHORT type.
    EXPECT_EQ(reread.Items(reread.IndexOf(0xA002))->Type, 3u);
    EXPECT_EQ(info.Width, 20);
}

// The same moment as date(1) writes it in local time.
std::string DateOutput(std::time_t time, const char* format) {
    // date -d @seconds formats a Unix time in the local time zone, matching a save that writes
    // local time; the trailing newline is cut.
    std::string text = ShellOutput("date -d @" + std::to_string(time) + " '+" + format + "'");
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// What exiftool reads of tags (-s3: values only, one line each).
std::string ExiftoolValues(const std::string& path, const std::string& tags) {
    // -s3 prints values only, one line for each tag present, in the order the tags are asked for.
    return ShellOutput("exiftool -s3 " + tags + " '" + path + "'");
}

// The comment of a JPEG (its licence or credit) stays on every JPEG save,
// encoded or moved; every format with Exif names the program and the time
// of the save, and the time the photo was taken stays.
TEST(Metadata, TheCommentStaysAndSavesNameTheProgramAndTheirTime) {
    const std::string comment = "Licence CC BY 4.0, photo by A. Tester";
    TScratchFolder folder;
    const std::string original = folder.File("commented.jpg");
    WriteBytes(original, WithComment(ReadBytes(Fixture), comment));
    TKelPixelBuffer image;
    TKelImageInfo info;
    TKelCustomProperties properties;
    std::string error;
    ASSERT_TRUE(LoadImageFile(original, AllocateInto(image), info, &properties, error)) << error;
    EXPECT_EQ(Text(properties, MetadataIdComment), comment);
    RemoveThumbnailRecords(properties);
    // sizeof counts the terminating NUL, so the record is 7 ASCII bytes of type 2.
    const char offset[] = "+09:00";
    properties.SetValue(0x9010, 2, sizeof offset, offset); // OffsetTime of DateTime

    TKelSaveOptions options;
    options.Stamp.Software = "Verlome 9.8.7";
    // A fixed save time makes the ModifyDate that is written predictable.
    options.Stamp.Time = 1700000000;
    const std::string savedAt = DateOutput(1700000000, "%Y:%m:%d %H:%M:%S");
    // %:z gives the local offset as +hh:mm. The saved OffsetTime must equal it rather than the
    // +09:00 set in the records.
    const std::string offsetAt = DateOutput(1700000000, "%:z");
    ASSERT_FALSE(savedAt.empty());
    // Expected lines: Software, then ModifyDate as the save time, then DateTimeOriginal kept from
    // the fixture.
    const std::string stamped = "Verlome 9.8.7\n" + savedAt + "\n2024:05:06 07:08:09\n";

    const std::string encoded = folder.File("encoded.jpg");
    ASSERT_TRUE(SaveImageFile(encoded, IF_JPEG, image, image.Bounds(), &properties, options, error))
        << error;
    EXPECT_EQ(ExiftoolValues(encoded, "-Comment -Software -ModifyDate -DateTimeOriginal "
                                      "-OffsetTime"),
              comment + "\n" + stamped + offsetAt + "\n");

    TKelFileStamp fileStamp;
    ASSERT_TRUE(ReadFileStamp(original, fileStamp));
    TKelLosslessJpeg moved;
    // The image is the file's own picture unchanged, so MakeLosslessJpeg can produce it without
    // re-encoding and without a trim.
    ASSERT_TRUE(MakeLosslessJpeg(original, fileStamp, image, false, moved, error)) << error;
    const std::string lossless = folder.File("lossless.jpg");
    ASSERT_TRUE(SaveLosslessJpeg(lossless, moved.Data, moved.Width, moved.Height, &properties,
                                 options, error))
        << error;
    // OffsetTime is not checked on the lossless save.
    EXPECT_EQ(ExiftoolValues(lossless, "-Comment -Software -ModifyDate -DateTimeOriginal"),
              comment + "\n" + stamped);

    for (const int formatId : {IF_PNG, IF_TIFF}) {
        const std::string path = folder.File(formatId == IF_PNG ? "a.png" : "a.tif");
        ASSERT_TRUE(
            SaveImageFile(path, formatId, image, image.Bounds(), &properties, options, error))
            << error;
        EXPECT_EQ(ExiftoolValues(path, "-Software -ModifyDate -DateTimeOriginal"), stamped) << path;
        // A picture that came without metadata gets the stamp alone.
        ASSERT_TRUE(SaveImageFile(path, formatId, image, image.Bounds(), nullptr, options, error))
            << error;
        // Without records, only Software and ModifyDate are written.
        EXPECT_EQ(ExiftoolValues(path, "-Software -ModifyDate"), "Verlome 9.8.7\n" + savedAt + "\n")
            << path;
    }
    // BMP has no Exif; the stamp asks for no metadata there.
    ASSERT_TRUE(SaveImageFile(folder.File("a.bmp"), IF_BMP, image, image.Bounds(), &properties,
                              options, error))
        << error;
}

TEST(Metadata, ItemsAreNamedAndReadAsExiftoolUsersKnowThem) {
    // The fixture with a comment added is described straight from memory.
    const std::vector<uint8_t> file = WithComment(ReadBytes(Fixture), "A credit");
    std::multiset<std::string> lines;
    // Each item becomes "Name: Value"; the multiset counts the two Keywords lines separately.
    for (const TKelMetadataItem& item : DescribeMetadata(file.data(), file.size()))
        lines.insert(item.Name + ": " + item.Value);
    for (const char* line : {
             "Make: Verlome",
             "Orientation: Rotate 90 CW",
             "ModifyDate: 2024:05:06 07:08:09",
             "DateTimeOriginal: 2024:05:06 07:08:09",
             "ISO: 200",
             "UserComment: straighten me",
             "ExifImageWidth: 48",
             "InteropIndex: R98",
             "GPSLatitudeRef: North",
             "GPSAltitude: 520 m",
             "ThumbnailImage: (Binary data 632 bytes)",
             "Keywords: horizon",
             "Keywords: lake",
             "By-line: Test Photographer",
             "Title: Lake at dawn",
             "Rating: 4",
             "ExifByteOrder: Big-endian (Motorola, MM)",
             "Comment: A credit",
         })
        EXPECT_EQ(lines.count(line), 1u) << line;
    // No directory pointer may appear as an item.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.rfind("ExifTag:", 0), std::string::npos) << "a pointer listed";
        EXPECT_EQ(line.rfind("GPSTag:", 0), std::string::npos) << "a pointer listed";
    }
    // A maker's private bytes are not spelt out.
    TKelCustomProperties properties;
    // 200 bytes of type 7, which DescribeMetadata must show only by their size.
    properties.SetValue(0xEA1C, 7, 200, std::string(200, '\x5A').data());
    TKelPixelBuffer image;
    MakePattern(image, 16, 16);
    std::vector<uint8_t> jpeg = MakeJpeg(image);
    std::string error;
    // Written into a fresh 16 x 16 JPEG with no stamp, so the only items are this tag and the byte
    // order.
    ASSERT_TRUE(WriteMetadata(jpeg, IF_JPEG, properties, {}, 16, 16, error)) << error;
    const std::vector<TKelMetadataItem> items = DescribeMetadata(jpeg.data(), jpeg.size());
    ASSERT_EQ(items.size(), 2u); // the tag and the byte order
    EXPECT_EQ(items[0].Value, "(Binary data 200 bytes)");
    // Only the first 10 bytes are given; a damaged file yields no items rather than an error.
    EXPECT_TRUE(DescribeMetadata(jpeg.data(), 10).empty()) << "damaged";
}

TEST(Metadata, OrientationAndResolutionFromRecords) {
    TKelCustomProperties properties;
    // With no records, orientation is 1 and no resolution is found.
    EXPECT_EQ(MetadataOrientation(properties), 1);
    double x = 0, y = 0;
    EXPECT_FALSE(MetadataResolution(properties, x, y));
    const uint16_t nine = 9;
    properties.SetValue(0x0112, 3, 2, &nine);
    EXPECT_EQ(MetadataOrientation(properties), 1) << "out of range";
    // The rational 600/2 is 300; both X and Y get it.
    const uint32_t resolution[2] = {600, 2};
    const uint16_t centimetres = 3;
    const uint16_t none = 1;
    properties.SetValue(0x011A, 5, 8, resolution);
    properties.SetValue(0x011B, 5, 8, resolution);
    // With no unit record the unit is inches, so x is 300.
    ASSERT_TRUE(MetadataResolution(properties, x, y)); // inches by default
    EXPECT_DOUBLE_EQ(x, 300);
    properties.SetValue(0x0128, 3, 2, &centimetres);
    ASSERT_TRUE(MetadataResolution(properties, x, y));
    // Unit 3 is centimetres: 300 per centimetre times 2.54 is 762 per inch.
    EXPECT_DOUBLE_EQ(y, 762);
    properties.SetValue(0x0128, 3, 2, &none);
    // Unit 1, no absolute unit, yields no resolution.
    EXPECT_FALSE(MetadataResolution(properties, x, y));
    const uint32_t zero[2] = {600, 0};
    properties.SetValue(0x0128, 3, 2, &centimetres);
    // A zero denominator in Y yields no resolution even though X is valid.
    properties.SetValue(0x011B, 5, 8, zero);
    EXPECT_FALSE(MetadataResolution(properties, x, y)) << "zero denominator";
}

TEST(MetadataIds, TagsKeepTheirNumbersUnlessTheyCollide) {
    using enum TKelExifDirectory;
    // Marks tags that have no id; for them MetadataIdOfTag must return false.
    constexpr uint32_t NotCarried = 0xFFFFFFFF;
    struct TCase {
        TKelExifDirectory Directory;
        uint16_t Tag;
        uint32_t Id;
    };
    // Ids that would collide carry a prefix above the 16-bit tag: 0x1 for primary, 0x2 for the
    // unknown Exif tag, 0x4 for interoperability. The table checks examples of each.
    const TCase cases[] = {
        {Primary, 0x010F, 0x010F},  // Make
        {Exif, 0x829A, 0x829A},     // ExposureTime
        {Gps, 0x0001, 0x0001},      // GPSLatitudeRef
        {Interop, 0x0001, 0x40001}, // InteropIndex: would collide with GPS
        {Interop, 0x1001, 0x41001}, // RelatedImageWidth: not an IFD0 tag
        {Primary, 0x000B, 0x1000B}, // ProcessingSoftware: would collide with GPSDOP
        {Primary, 0x829A, 0x1829A}, // ExposureTime where TIFF/EP puts it
        {Exif, 0xEA1C, 0x2EA1C},    // a private tag exiv2 does not know
        {Thumbnail, 0x0103, 0x5017},     {Gps, 0x0000, 0x0000}, // GPSVersionID
        {Thumbnail, 0x9000, NotCarried},
    };
    for (const TCase& c : cases) {
        // Preset to a value no case expects, so an id left unset cannot pass by chance.
        uint32_t id = 0xDEAD;
        EXPECT_EQ(MetadataIdOfTag(c.Directory, c.Tag, id), c.Id != NotCarried) << std::hex << c.Tag;
        if (c.Id == NotCarried)
            continue;
        EXPECT_EQ(id, c.Id) << std::hex << c.Tag;
        uint16_t tag = 0;
        // The reverse lookup must give back the same directory and tag.
        EXPECT_EQ(MetadataDirectoryOfId(c.Id, tag), c.Directory) << std::hex << c.Id;
        EXPECT_EQ(tag, c.Tag);
    }
    uint16_t tag = 0;
    // These block records are not Exif tags, so no directory owns them.
    for (const uint32_t block : {MetadataIdXmp, MetadataIdIptc, MetadataIdIcc,
                                 MetadataIdExifByteOrder, MetadataIdThumbnail, MetadataIdComment})
        EXPECT_EQ(MetadataDirectoryOfId(block, tag), TKelExifDirectory::None) << std::hex << block;
}

// Every thumbnail id lies in the ranges a save removes, 0x501A never.
TEST(MetadataIds, ThumbnailIdsFallInsideTheRemovedRanges) {
    // The set starts with MetadataIdThumbnail, so no tag may map to it, and it too must fall
    // inside the ranges.
    std::set<uint32_t> ids{MetadataIdThumbnail};
    // A 32-bit counter, because a 16-bit one would wrap after 0xFFFF and the loop would never end.
    for (uint32_t tag = 0; tag <= 0xFFFF; ++tag) {
        uint32_t id = 0;
        if (MetadataIdOfTag(TKelExifDirectory::Thumbnail, static_cast<uint16_t>(tag), id)) {
            EXPECT_TRUE(ids.insert(id).second) << "id used twice: " << std::hex << id;
        }
    }
    // At least 30 distinct ids, counting the whole-thumbnail record.
    EXPECT_GE(ids.size(), 30u);
    // These are the ranges RemoveThumbnailRecords clears: 0x5012 to 0x503B without 0x501A.
    for (const uint32_t id : ids)
        EXPECT_TRUE((id >= 0x5012 && id <= 0x5019) || (id >= 0x501B && id <= 0x503B))
            << std::hex << id;
}

} // namespace

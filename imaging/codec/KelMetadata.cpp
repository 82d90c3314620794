/*
 * Moves metadata between image files and a property bag through exiv2, and lists it for display.
 * ReadMetadata turns exiv2's Exif tags into records keyed by the ids of KelMetadataIds, then adds
 * the embedded thumbnail picture and the ICC, IPTC, XMP, byte-order and comment blocks. A JPEG's
 * ICC profile is gathered by this file's own segment walker, which also lets a file that exiv2
 * refuses over its ICC chunks be read again without them. WriteMetadata goes the other way:
 * BuildMetadata rebuilds exiv2 data from the records, and the result is written into an in-memory
 * copy of the file. Each entry that opens exiv2 calls SetUp first, and DescribeMetadata filters
 * tags the way the read does, so both cover the same tags.
 */
#include "imaging/codec/KelMetadata.h"

#include "imaging/codec/KelImageFormats.h"
#include "imaging/codec/KelMetadataIds.h"

// exiv2 0.27 hands out its objects as std::auto_ptr.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using enum TKelExifDirectory;

// exiv2's group name for each directory, searched in both directions by the two functions below; a
// directory missing here has no group.
constexpr std::array<std::pair<TKelExifDirectory, const char*>, 5> GroupNames{{
    {Primary, "Image"},
    {Exif, "Photo"},
    {Gps, "GPSInfo"},
    {Interop, "Iop"},
    {Thumbnail, "Thumbnail"},
}};

// Unknown groups, such as exiv2's maker-note groups, give None, which IsCarried then drops.
TKelExifDirectory DirectoryOfGroup(const std::string& group) {
    for (const auto& [directory, name] : GroupNames)
        if (group == name)
            return directory;
    return None;
}

const char* GroupOfDirectory(TKelExifDirectory directory) {
    for (const auto& [d, name] : GroupNames)
        if (d == directory)
            return name;
    return nullptr;
}

// Tags that point into the file itself (sub-directories, strips, an old-style
// embedded JPEG) mean nothing once copied to another file; ICC, IPTC and XMP
// travel as blocks of their own.
bool IsCarried(TKelExifDirectory directory, uint16_t tag, Exiv2::TypeId type) {
    // A tag typed as an IFD offset points at a sub-directory in the source file, whatever its
    // number or directory.
    if (type == Exiv2::tiffIfd || type == Exiv2::tiffIfd8)
        return false;
    switch (directory) {
    case Primary:
        switch (tag) {
        case 0x0111: // StripOffsets
        case 0x0117: // StripByteCounts
        case 0x0120: // FreeOffsets
        case 0x0121: // FreeByteCounts
        case 0x0144: // TileOffsets
        case 0x0145: // TileByteCounts
        case 0x014A: // SubIFDs
        case 0x0201: // JPEGInterchangeFormat
        case 0x0202: // JPEGInterchangeFormatLength
        case 0x8769: // Exif directory
        case 0x8825: // GPS directory
        case MetadataIdXmp:
        case MetadataIdIptc:
        case MetadataIdIcc:
            return false;
        default:
            return true;
        }
    // Only the pointer to the interoperability directory is dropped from the Exif directory; its
    // other tags all travel.
    case Exif:
        return tag != 0xA005; // interoperability directory
    default:
        // GPS, interoperability and thumbnail tags pass here; for the thumbnail, MetadataIdOfTag
        // then keeps only the tags in its own table.
        return directory != None;
    }
}

void SetUp() {
    static std::once_flag once;
    // std::call_once makes the logging and XMP parser set-up run a single time, even when several
    // threads reach it together.
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

// The record id of a tag that is read into the records; false for the
// others.
bool CarriedId(const Exiv2::Exifdatum& datum, uint32_t& id) {
    const TKelExifDirectory directory = DirectoryOfGroup(datum.groupName());
    // Both tests must pass: a tag that travels but has no id, or has an id but points into the
    // file, gives no record.
    return IsCarried(directory, datum.tag(), datum.typeId()) &&
           MetadataIdOfTag(directory, datum.tag(), id);
}

void ReadExif(Exiv2::Image& image, TKelCustomProperties& properties) {
    const Exiv2::ExifData& exif = image.exifData();
    std::vector<uint8_t> value;
    // The value buffer is reused for every tag and resized to each one's size before copying.
    for (const Exiv2::Exifdatum& datum : exif) {
        uint32_t id = 0;
        if (!CarriedId(datum, id))
            continue;
        value.resize(datum.size());
        // The value is copied out in little-endian order, whatever the file's byte order, which is
        // the order that RecordInteger and ValueOf expect later; a negative count is clamped to 0
        // below.
        const long written = datum.copy(value.data(), Exiv2::littleEndian);
        properties.SetValue(id, static_cast<uint32_t>(datum.typeId()),
                            static_cast<size_t>(std::max(written, 0L)), value.data());
    }
    // With no Exif there is no thumbnail directory, so the thumbnail lookup is skipped.
    if (exif.empty())
        return;
    const Exiv2::DataBuf thumbnail = Exiv2::ExifThumbC(exif).copy();
    if (thumbnail.size_ > 0)
        properties.SetValue(MetadataIdThumbnail, Exiv2::undefined,
                            static_cast<size_t>(thumbnail.size_), thumbnail.pData_);
}

constexpr char IccTag[] = "ICC_PROFILE";
// The tag with its terminator is 12 bytes; a chunk's sequence number and chunk count follow it,
// then its share of the profile.
constexpr size_t IccTagBytes = sizeof(IccTag); // with its zero byte

// Calls visit(position, marker, payload, payload bytes) for each segment of
// a JPEG up to its first scan.
template <class TVisit> void ForEachJpegSegment(const uint8_t* data, size_t size, TVisit visit) {
    // Walking starts after the two-byte start-of-image marker and stops at the first byte that is
    // not 0xFF.
    for (size_t pos = 2; pos + 4 <= size && data[pos] == 0xFF;) {
        const uint8_t marker = data[pos + 1];
        // The big-endian length counts its own two bytes but not the marker, so a segment takes 2
        // + length bytes and its payload length - 2.
        const size_t length = size_t{data[pos + 2]} << 8 | data[pos + 3];
        // The scan's entropy-coded data has no segment lengths, so walking stops there, at the end
        // marker, or at a length that cannot be right or runs past the end.
        if (marker == 0xDA || marker == 0xD9 || length < 2 || pos + 2 + length > size)
            return;
        visit(pos, marker, data + pos + 4, length - 2);
        pos += 2 + length;
    }
}

bool IsIccChunk(uint8_t marker, const uint8_t* payload, size_t bytes) {
    // bytes must exceed the tag and the two counters, so each chunk brings at least one byte of
    // profile.
    return marker == 0xE2 && bytes > IccTagBytes + 2 &&
           std::memcmp(payload, IccTag, IccTagBytes) == 0;
}

// The ICC profile of a JPEG, gathered from its APP2 "ICC_PROFILE" chunks in
// the order of their sequence numbers, as the format asks, not in the order
// they are stored. Empty when a chunk is missing, repeated or inconsistent.
std::vector<uint8_t> JpegIccProfile(const uint8_t* data, size_t size) {
    // A map keyed by sequence number gives the chunks back in ascending order, whatever the order
    // in the file.
    std::map<int, std::pair<const uint8_t*, size_t>> chunks;
    int count = 0;
    bool consistent = true;
    ForEachJpegSegment(
        data, size, [&](size_t, uint8_t marker, const uint8_t* payload, size_t bytes) {
            if (!IsIccChunk(marker, payload, bytes))
                return;
            const int sequence = payload[IccTagBytes];
            const int total = payload[IccTagBytes + 1];
            // A zero counter, a chunk count that differs from the first chunk's, or a repeated
            // sequence number (emplace returns false) clears consistent for good.
            consistent =
                consistent && sequence != 0 && total != 0 && (count == 0 || total == count) &&
                chunks
                    .emplace(sequence,
                             std::make_pair(payload + IccTagBytes + 2, bytes - IccTagBytes - 2))
                    .second;
            count = total;
        });
    // Equal sizes and a last key equal to the count mean the keys are exactly 1..count: chunks
    // stored as 2, 1, 3 of 3 are joined as 1, 2, 3, while 1, 2, 4 of 3 fail.
    if (!consistent || chunks.empty() || static_cast<int>(chunks.size()) != count ||
        chunks.rbegin()->first != count)
        return {};
    std::vector<uint8_t> profile;
    for (const auto& [sequence, chunk] : chunks)
        profile.insert(profile.end(), chunk.first, chunk.first + chunk.second);
    return profile;
}

// A copy of a JPEG without its ICC chunks: exiv2 refuses a whole file whose
// chunks are out of order, and would take its Exif, IPTC and XMP with it.
std::vector<uint8_t> WithoutIccChunks(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    size_t removed = 0;
    ForEachJpegSegment(data, size,
                       [&](size_t pos, uint8_t marker, const uint8_t* payload, size_t bytes) {
                           if (!IsIccChunk(marker, payload, bytes))
                               return;
                           // Positions come from the original data, so each one moves back by the
                           // bytes already erased from the copy.
                           const auto at = copy.begin() + static_cast<ptrdiff_t>(pos - removed);
                           // Removes the marker (2 bytes), the length field (2) and the payload.
                           copy.erase(at, at + static_cast<ptrdiff_t>(bytes + 4));
                           removed += bytes + 4;
                       });
    return copy;
}

// Our pixels are always red, green and blue: a profile of another colour
// space (a CMYK or grey original's) would describe them wrongly, and colour
// managed programs refuse such a file.
bool IsRgbProfile(const uint8_t* bytes, size_t size) {
    // Bytes 16..19 of an ICC header name the profile's data colour space; a profile shorter than
    // its header is refused too.
    return size >= 20 && std::memcmp(bytes + 16, "RGB ", 4) == 0;
}

void ReadBlocks(Exiv2::Image& image, TKelCustomProperties& properties) {
    if (image.iccProfileDefined()) {
        const Exiv2::DataBuf* icc = image.iccProfile();
        properties.SetValue(MetadataIdIcc, Exiv2::undefined, static_cast<size_t>(icc->size_),
                            icc->pData_);
    }
    if (!image.iptcData().empty()) {
        // The datasets are re-encoded from exiv2's parsed IPTC, so BuildMetadata can decode them
        // again with IptcParser.
        const Exiv2::DataBuf iptc = Exiv2::IptcParser::encode(image.iptcData());
        properties.SetValue(MetadataIdIptc, Exiv2::undefined, static_cast<size_t>(iptc.size_),
                            iptc.pData_);
    }
    // The packet as stored, not exiv2's re-serialisation of it: a TIFF keeps
    // it in a tag of the primary image, the other formats in a block exiv2
    // hands over as it is.
    const Exiv2::ExifData::const_iterator tag =
        image.exifData().findKey(Exiv2::ExifKey("Exif.Image.XMLPacket"));
    if (tag != image.exifData().end()) {
        std::vector<uint8_t> xmp(tag->size());
        tag->copy(xmp.data(), Exiv2::littleEndian);
        properties.SetValue(MetadataIdXmp, Exiv2::unsignedByte, xmp.size(), xmp.data());
    } else {
        // Asks exiv2 to keep the packet as read rather than rebuild it from the parsed XMP
        // properties.
        image.writeXmpFromPacket(true);
        const std::string& xmp = image.xmpPacket();
        if (!xmp.empty())
            properties.SetValue(MetadataIdXmp, Exiv2::unsignedByte, xmp.size(), xmp.data());
    }
    // The order is stored as the two letters "MM" or "II"; BuildMetadata takes 'M' for big-endian
    // and anything else for little-endian.
    if (!image.exifData().empty() && image.byteOrder() != Exiv2::invalidByteOrder) {
        const char* order = image.byteOrder() == Exiv2::bigEndian ? "MM" : "II";
        properties.SetValue(MetadataIdExifByteOrder, Exiv2::undefined, 2, order);
    }
    // exiv2 takes other formats' descriptions for comments too; only a
    // JPEG's COM segment is one.
    if (image.imageType() == Exiv2::ImageType::jpeg && !image.comment().empty())
        properties.SetValue(MetadataIdComment, Exiv2::undefined, image.comment().size(),
                            image.comment().data());
}

// Bytes are taken from the last to the first, so 34 12 gives 0x1234.
uint32_t ReadLittleEndian(const uint8_t* p, size_t size) {
    uint32_t value = 0;
    for (size_t i = size; i-- > 0;)
        value = value << 8 | p[i];
    return value;
}

// An unsigned SHORT or LONG value of the record with id; false when absent.
bool RecordInteger(const TKelCustomProperties& properties, uint32_t id, uint32_t& value) {
    // Items returns null when IndexOf finds no record with that id.
    const TKelPropertyRecord* record = properties.Items(properties.IndexOf(id));
    if (record == nullptr)
        return false;
    // A record too short for its type is treated as absent.
    if (record->Type == Exiv2::unsignedShort && record->Size >= 2)
        value = ReadLittleEndian(record->Value(), 2);
    else if (record->Type == Exiv2::unsignedLong && record->Size >= 4)
        value = ReadLittleEndian(record->Value(), 4);
    else
        return false;
    return true;
}

// The first rational of the record: numerator in bytes 0..3, denominator in 4..7, both
// little-endian; 300/1 gives 300.0 and a zero denominator gives false.
bool RecordRational(const TKelCustomProperties& properties, uint32_t id, double& value) {
    const TKelPropertyRecord* record = properties.Items(properties.IndexOf(id));
    if (record == nullptr || record->Type != Exiv2::unsignedRational || record->Size < 8)
        return false;
    const uint32_t denominator = ReadLittleEndian(record->Value() + 4, 4);
    if (denominator == 0)
        return false;
    value = static_cast<double>(ReadLittleEndian(record->Value(), 4)) / denominator;
    return true;
}

// The record as an exiv2 value; null for types that are no TIFF field types.
Exiv2::Value::AutoPtr ValueOf(const TKelPropertyRecord& record) {
    // exiv2's TIFF field types run from unsignedByte to tiffDouble; the records' other types, such
    // as undefined, fall inside that range.
    if (record.Type < Exiv2::unsignedByte || record.Type > Exiv2::tiffDouble)
        return Exiv2::Value::AutoPtr();
    Exiv2::Value::AutoPtr value = Exiv2::Value::create(static_cast<Exiv2::TypeId>(record.Type));
    // read returns non-zero when the bytes do not fit the type, and the record is then left out.
    if (value->read(record.Value(), static_cast<long>(record.Size), Exiv2::littleEndian) != 0)
        return Exiv2::Value::AutoPtr();
    return value;
}

// Pixel dimensions as they are now, keeping a SHORT where the size fits.
void SetDimension(Exiv2::ExifData& exif, const char* key, int value) {
    const Exiv2::ExifData::iterator pos = exif.findKey(Exiv2::ExifKey(key));
    // A dimension tag is only updated, never added.
    if (pos == exif.end())
        return;
    // A SHORT tag stays SHORT up to 65535 pixels; 70000 turns it into a LONG.
    if (pos->typeId() == Exiv2::unsignedShort && value <= 0xFFFF)
        *pos = static_cast<uint16_t>(value);
    else
        *pos = static_cast<uint32_t>(value);
}

// Exif's form of a moment in local time, and the offset of that time from
// UTC ("+02:00").
void LocalExifTime(std::time_t time, std::string& dateTime, std::string& offset) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    dateTime = text;
    // tm_gmtoff is seconds east of UTC: 7200 gives 120 minutes and "+02:00", -16200 gives -270 and
    // "-04:30".
    const long minutes = local.tm_gmtoff / 60;
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", minutes < 0 ? '-' : '+',
                  std::labs(minutes) / 60, std::labs(minutes) % 60);
    offset = text;
}

// The program and the moment of the save. DateTimeOriginal and
// DateTimeDigitized, when the picture was taken, stay as they are.
void StampExif(Exiv2::ExifData& exif, const TKelSaveStamp& stamp) {
    // As ASCII whatever type the record had.
    const auto set = [](Exiv2::Exifdatum& datum, const std::string& text) {
        // An AsciiValue replaces the datum's value and type, so an old record of another type
        // cannot keep its type.
        const Exiv2::AsciiValue value(text);
        datum.setValue(&value);
    };
    // Indexing the ExifData adds the key when it is missing, so Software and DateTime are written
    // even when the records had none.
    if (!stamp.Software.empty())
        set(exif["Exif.Image.Software"], stamp.Software);
    if (!stamp.Time)
        return;
    std::string dateTime;
    std::string offset;
    LocalExifTime(*stamp.Time, dateTime, offset);
    set(exif["Exif.Image.DateTime"], dateTime);
    // OffsetTime is only replaced where the records already had it, never added.
    const Exiv2::ExifData::iterator offsetTime =
        exif.findKey(Exiv2::ExifKey("Exif.Photo.OffsetTime"));
    if (offsetTime != exif.end())
        set(*offsetTime, offset);
}

void BuildMetadata(Exiv2::Image& image, int formatId, const TKelCustomProperties& properties,
                   const TKelSaveStamp& stamp, int width, int height) {
    Exiv2::ExifData exif;
    // Records are taken in their stored order; the block records configure the image directly, and
    // all others become Exif tags.
    for (const TKelPropertyRecord& record : properties.Records()) {
        const uint8_t* bytes = record.Value();
        switch (record.Id) {
        case MetadataIdIcc: {
            // A profile that is not RGB is dropped and the file is saved without one.
            if (IsRgbProfile(bytes, record.Size)) {
                Exiv2::DataBuf icc(bytes, static_cast<long>(record.Size));
                image.setIccProfile(icc, false);
            }
            continue;
        }
        case MetadataIdIptc: {
            Exiv2::IptcData iptc;
            // A return of 0 means the datasets decoded; otherwise IPTC is left out.
            if (Exiv2::IptcParser::decode(iptc, bytes, record.Size) == 0)
                image.setIptcData(iptc);
            continue;
        }
        case MetadataIdXmp:
            // A packet exiv2 cannot parse is left out rather than failing
            // the save.
            try {
                image.setXmpPacket(std::string(reinterpret_cast<const char*>(bytes), record.Size));
                image.writeXmpFromPacket(true);
            } catch (const Exiv2::AnyError&) {
                // Leaves no half-set packet behind after exiv2 throws.
                image.clearXmpPacket();
            }
            continue;
        case MetadataIdExifByteOrder:
            // Only a JPEG's Exif byte order is set from the records; other formats keep exiv2's
            // own choice.
            if (formatId == IF_JPEG && record.Size == 2)
                image.setByteOrder(bytes[0] == 'M' ? Exiv2::bigEndian : Exiv2::littleEndian);
            continue;
        case MetadataIdComment:
            if (formatId == IF_JPEG)
                image.setComment(std::string(reinterpret_cast<const char*>(bytes), record.Size));
            continue;
        default:
            break;
        }
        uint16_t tag = 0;
        // The record id is turned back into its directory and tag number; the block ids map to
        // None.
        const TKelExifDirectory directory = MetadataDirectoryOfId(record.Id, tag);
        // Thumbnail tags and the thumbnail picture are never written, and unmapped ids are
        // skipped.
        if (directory == None || directory == Thumbnail)
            continue;
        const Exiv2::Value::AutoPtr value = ValueOf(record);
        if (value.get() != nullptr)
            exif.add(Exiv2::ExifKey(tag, GroupOfDirectory(directory)), value.get());
    }
    const Exiv2::ExifData::iterator orientation =
        exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    // Only an orientation that the records carry is reset to 1.
    if (orientation != exif.end())
        *orientation = static_cast<uint16_t>(1);
    SetDimension(exif, "Exif.Photo.PixelXDimension", width);
    SetDimension(exif, "Exif.Photo.PixelYDimension", height);
    SetDimension(exif, "Exif.Image.ImageWidth", width);
    SetDimension(exif, "Exif.Image.ImageLength", height);
    // The stamp comes after the copied records, so its Software and DateTime replace theirs.
    StampExif(exif, stamp);
    // Replaces all Exif in the image with the tags built here.
    image.setExifData(exif);
}

// exiftool's names where exiv2 names a tag or dataset otherwise.
constexpr std::array<std::pair<const char*, const char*>, 25> ExiftoolNames{{
    {"Exif.Image.DateTime", "ModifyDate"},
    {"Exif.Image.ImageLength", "ImageHeight"},
    {"Exif.Photo.DateTimeDigitized", "CreateDate"},
    {"Exif.Photo.ISOSpeedRatings", "ISO"},
    {"Exif.Photo.ExposureBiasValue", "ExposureCompensation"},
    {"Exif.Photo.PixelXDimension", "ExifImageWidth"},
    {"Exif.Photo.PixelYDimension", "ExifImageHeight"},
    {"Exif.Photo.FocalLengthIn35mmFilm", "FocalLengthIn35mmFormat"},
    {"Exif.Photo.LensSpecification", "LensInfo"},
    {"Exif.Photo.BodySerialNumber", "SerialNumber"},
    {"Exif.Photo.CameraOwnerName", "OwnerName"},
    {"Exif.Iop.InteroperabilityIndex", "InteropIndex"},
    {"Exif.Iop.InteroperabilityVersion", "InteropVersion"},
    {"Exif.Thumbnail.JPEGInterchangeFormat", "ThumbnailOffset"},
    {"Exif.Thumbnail.JPEGInterchangeFormatLength", "ThumbnailLength"},
    {"Iptc.Envelope.CharacterSet", "CodedCharacterSet"},
    {"Iptc.Application2.RecordVersion", "ApplicationRecordVersion"},
    {"Iptc.Application2.Byline", "By-line"},
    {"Iptc.Application2.BylineTitle", "By-lineTitle"},
    {"Iptc.Application2.Caption", "Caption-Abstract"},
    {"Iptc.Application2.Copyright", "CopyrightNotice"},
    {"Iptc.Application2.CountryName", "Country-PrimaryLocationName"},
    {"Iptc.Application2.ProvinceState", "Province-State"},
    {"Iptc.Application2.SubLocation", "Sub-location"},
    {"Iptc.Application2.Writer", "Writer-Editor"},
}};

std::string ExiftoolName(const std::string& key, const std::string& name) {
    for (const auto& [exiv2Key, exiftoolName] : ExiftoolNames)
        if (key == exiv2Key)
            return exiftoolName;
    // Keys missing from the table keep exiv2's tag name.
    return name;
}

// exiftool's readings of the orientation, by value.
constexpr std::array<const char*, 9> OrientationNames{
    "",
    "Horizontal (normal)",
    "Mirror horizontal",
    "Rotate 180",
    "Mirror vertical",
    "Mirror horizontal and rotate 270 CW",
    "Rotate 90 CW",
    "Mirror horizontal and rotate 90 CW",
    "Rotate 270 CW",
};

std::string BinaryData(long size) {
    return "(Binary data " + std::to_string(size) + " bytes)";
}

std::string ExifValue(const Exiv2::Exifdatum& datum, const Exiv2::ExifData& exif) {
    // Tag 0x0112 with one value, in any directory, is printed with exiftool's text for 1..8; other
    // values fall through to exiv2's print.
    if (datum.tag() == 0x0112 && datum.count() == 1) {
        const long orientation = datum.toLong(0);
        if (orientation >= 1 && orientation <= 8)
            return OrientationNames[static_cast<size_t>(orientation)];
    }
    // The text alone, without exiv2's "charset=Ascii".
    if (const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&datum.value()))
        return comment->comment();
    const std::string text = datum.print(&exif);
    // A run of bytes exiv2 has no reading for, such as a maker's own data.
    if (dynamic_cast<const Exiv2::DataValue*>(&datum.value()) != nullptr && datum.size() > 16 &&
        text == datum.value().toString())
        return BinaryData(datum.size());
    return text;
}

void DescribeImage(Exiv2::Image& image, std::vector<TKelMetadataItem>& items) {
    const Exiv2::ExifData& exif = image.exifData();
    // Uses the same CarriedId filter as ReadExif, so only tags that become records are listed.
    for (const Exiv2::Exifdatum& datum : exif) {
        uint32_t id = 0;
        if (CarriedId(datum, id))
            items.push_back({ExiftoolName(datum.key(), datum.tagName()), ExifValue(datum, exif)});
    }
    if (!exif.empty()) {
        const Exiv2::DataBuf thumbnail = Exiv2::ExifThumbC(exif).copy();
        if (thumbnail.size_ > 0)
            items.push_back({"ThumbnailImage", BinaryData(thumbnail.size_)});
    }
    if (image.iccProfileDefined())
        items.push_back({"ICC_Profile", BinaryData(image.iccProfile()->size_)});
    for (const Exiv2::Iptcdatum& datum : image.iptcData())
        items.push_back({ExiftoolName(datum.key(), datum.tagName()), datum.print()});
    for (const Exiv2::Xmpdatum& datum : image.xmpData()) {
        std::string name = datum.tagName();
        // Capitalises exiv2's XMP property name, so "creator" becomes "Creator".
        if (!name.empty())
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        // The default language's text, without the language.
        items.push_back(
            {name, datum.typeId() == Exiv2::langAlt ? datum.toString(0) : datum.print()});
    }
    if (!exif.empty() && image.byteOrder() != Exiv2::invalidByteOrder)
        items.push_back({"ExifByteOrder", image.byteOrder() == Exiv2::bigEndian
                                              ? "Big-endian (Motorola, MM)"
                                              : "Little-endian (Intel, II)"});
    if (image.imageType() == Exiv2::ImageType::jpeg && !image.comment().empty())
        items.push_back({"Comment", image.comment()});
}

} // namespace

namespace {

// Reads into properties and returns true, or leaves them empty and returns false when exiv2 throws
// while opening or reading.
bool ReadWithExiv2(const uint8_t* data, size_t size, TKelCustomProperties& properties) {
    try {
        const Exiv2::Image::AutoPtr image =
            Exiv2::ImageFactory::open(data, static_cast<long>(size));
        image->readMetadata();
        ReadExif(*image, properties);
        ReadBlocks(*image, properties);
        return true;
    } catch (const std::exception&) {
        // exiv2's own errors derive from std::exception too.
        properties.Clear();
        return false;
    }
}

} // namespace

void ReadMetadata(const uint8_t* data, size_t size, TKelCustomProperties& properties) {
    // Starts from an empty bag, so no record survives from an earlier file.
    properties.Clear();
    SetUp();
    // A JPEG is recognised by its start-of-image marker FF D8.
    const bool jpeg = size > 2 && data[0] == 0xFF && data[1] == 0xD8;
    const std::vector<uint8_t> icc = jpeg ? JpegIccProfile(data, size) : std::vector<uint8_t>{};
    // The retry without ICC chunks happens only for a JPEG that has a profile and that exiv2
    // refused; the profile itself was already gathered from the original bytes.
    if (!ReadWithExiv2(data, size, properties) && !icc.empty()) {
        const std::vector<uint8_t> rest = WithoutIccChunks(data, size);
        ReadWithExiv2(rest.data(), rest.size(), properties);
    }
    // The profile read here is set after exiv2's reading, and even when both exiv2 reads failed,
    // in which case it is the bag's only record.
    if (!icc.empty())
        properties.SetValue(MetadataIdIcc, Exiv2::undefined, icc.size(), icc.data());
}

bool WriteMetadata(std::vector<uint8_t>& file, int formatId, const TKelCustomProperties& properties,
                   const TKelSaveStamp& stamp, int width, int height, std::string& error) {
    // With no records and no stamp there is nothing to write; BMP files are always returned as
    // they were.
    if ((properties.Count() == 0 && stamp.Software.empty() && !stamp.Time) || formatId == IF_BMP)
        return true;
    SetUp();
    try {
        const Exiv2::Image::AutoPtr image =
            Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
        BuildMetadata(*image, formatId, properties, stamp, width, height);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        // The memory io must be opened again before its new contents can be read back.
        if (io.open() != 0)
            throw Exiv2::Error(Exiv2::kerDataSourceOpenFailed, "memory");
        const Exiv2::DataBuf written = io.read(io.size());
        io.close();
        file.assign(written.pData_, written.pData_ + written.size_);
    } catch (const std::exception& e) {
        error = std::string("The metadata cannot be written: ") + e.what();
        return false;
    }
    return true;
}

int MetadataOrientation(const TKelCustomProperties& properties) {
    uint32_t orientation = 1;
    // Reads the primary orientation tag; its id is the bare tag number because 0x0112 belongs to
    // the primary directory.
    if (!RecordInteger(properties, 0x0112, orientation) || orientation < 1 || orientation > 8)
        return 1;
    return static_cast<int>(orientation);
}

bool MetadataResolution(const TKelCustomProperties& properties, double& x, double& y) {
    // A missing unit tag counts as 2 (inches); 1 (no unit) or any other value gives false.
    uint32_t unit = 2; // inches unless the file says otherwise
    RecordInteger(properties, 0x0128, unit);
    if ((unit != 2 && unit != 3) || !RecordRational(properties, 0x011A, x) ||
        !RecordRational(properties, 0x011B, y))
        return false;
    // Unit 3 is per centimetre: 118.11 dots per cm times 2.54 gives about 300 dots per inch.
    if (unit == 3) {
        x *= 2.54;
        y *= 2.54;
    }
    return x > 0 && y > 0;
}

std::vector<TKelMetadataItem> DescribeMetadata(const uint8_t* data, size_t size) {
    std::vector<TKelMetadataItem> items;
    SetUp();
    try {
        // Opens and reads the file anew rather than using ReadMetadata's records, so exiv2 can
        // print its own values.
        const Exiv2::Image::AutoPtr image =
            Exiv2::ImageFactory::open(data, static_cast<long>(size));
        image->readMetadata();
        DescribeImage(*image, items);
    } catch (const std::exception&) {
        items.clear();
    }
    return items;
}

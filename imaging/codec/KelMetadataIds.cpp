/*
 * Maps Exif tags to the record ids of the metadata property bag and back. A tag in its natural
 * directory uses its bare number as id; a tag found in another directory gets that directory's
 * code in the upper 16 bits; thumbnail tags and the thumbnail picture use fixed ids from a table.
 * The natural directory is derived from the tag number and exiv2's list of Exif-directory tags.
 */
#include "imaging/codec/KelMetadataIds.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <array>
#include <bitset>

namespace {

using enum TKelExifDirectory;

struct TKelMetadataIdRow {
    uint32_t Id;
    TKelExifDirectory Directory;
    uint16_t Tag;
};

// Ours: the picture first, then the thumbnail directory's tags by number.
constexpr std::array<TKelMetadataIdRow, 32> MetadataIds{{
    {0x5013, Thumbnail, 0x00FE}, // NewSubfileType
    {0x5014, Thumbnail, 0x0100}, // ImageWidth
    {0x5015, Thumbnail, 0x0101}, // ImageLength
    {0x5016, Thumbnail, 0x0102}, // BitsPerSample
    {0x5017, Thumbnail, 0x0103}, // Compression
    {0x5018, Thumbnail, 0x0106}, // PhotometricInterpretation
    {0x5019, Thumbnail, 0x010E}, // ImageDescription
    {0x501B, Thumbnail, 0x010F}, // Make
    {0x501C, Thumbnail, 0x0110}, // Model
    {0x501D, Thumbnail, 0x0111}, // StripOffsets
    {0x501E, Thumbnail, 0x0112}, // Orientation
    {0x501F, Thumbnail, 0x0115}, // SamplesPerPixel
    {0x5020, Thumbnail, 0x0116}, // RowsPerStrip
    {0x5021, Thumbnail, 0x0117}, // StripByteCounts
    {0x5022, Thumbnail, 0x011A}, // XResolution
    {0x5023, Thumbnail, 0x011B}, // YResolution
    {0x5024, Thumbnail, 0x011C}, // PlanarConfiguration
    {0x5025, Thumbnail, 0x0128}, // ResolutionUnit
    {0x5026, Thumbnail, 0x012D}, // TransferFunction
    {0x5027, Thumbnail, 0x0131}, // Software
    {0x5028, Thumbnail, 0x0132}, // DateTime
    {0x5029, Thumbnail, 0x013B}, // Artist
    {0x502A, Thumbnail, 0x013E}, // WhitePoint
    {0x502B, Thumbnail, 0x013F}, // PrimaryChromaticities
    {0x502C, Thumbnail, 0x0201}, // JPEGInterchangeFormat
    {0x502D, Thumbnail, 0x0202}, // JPEGInterchangeFormatLength
    {0x502E, Thumbnail, 0x0211}, // YCbCrCoefficients
    {0x502F, Thumbnail, 0x0212}, // YCbCrSubSampling
    {0x5030, Thumbnail, 0x0213}, // YCbCrPositioning
    {0x5031, Thumbnail, 0x0214}, // ReferenceBlackWhite
    {0x5032, Thumbnail, 0x8298}, // Copyright
    {MetadataIdThumbnail, None, 0},
}};

// The tag numbers exiv2 knows in the Exif directory.
const std::bitset<0x10000>& ExifTagNumbers() {
    // Built once from exiv2's tag list for the Exif ("Photo") group, which ends with tag 0xFFFF.
    static const std::bitset<0x10000> numbers = [] {
        std::bitset<0x10000> set;
        for (const Exiv2::TagInfo* info = Exiv2::ExifTags::tagList("Photo"); info->tag_ != 0xFFFF;
             ++info)
            set.set(info->tag_);
        return set;
    }();
    return numbers;
}

// The directory a bare tag number stands for.
TKelExifDirectory NaturalDirectory(uint16_t tag) {
    // Numbers 0x00..0x1F are taken as GPS before the Exif list is consulted; any other number is
    // Exif when exiv2 lists it there, else primary.
    if (tag <= 0x001F)
        return Gps;
    return ExifTagNumbers().test(tag) ? Exif : Primary;
}

} // namespace

bool MetadataIdOfTag(TKelExifDirectory directory, uint16_t tag, uint32_t& id) {
    // Thumbnail tags map only through the table; a thumbnail tag missing from it gets no id.
    if (directory == Thumbnail) {
        const auto row = std::find_if(MetadataIds.begin(), MetadataIds.end(), [&](const auto& r) {
            return r.Directory == Thumbnail && r.Tag == tag;
        });
        if (row == MetadataIds.end())
            return false;
        id = row->Id;
        return true;
    }
    if (directory == None)
        return false;
    // A primary 0x010F gives id 0x010F, while an interoperability tag 0x0001, whose natural
    // directory is GPS, gives Interop << 16 | 0x0001.
    id = NaturalDirectory(tag) == directory ? tag : static_cast<uint32_t>(directory) << 16 | tag;
    return true;
}

TKelExifDirectory MetadataDirectoryOfId(uint32_t id, uint16_t& tag) {
    const auto row = std::find_if(MetadataIds.begin(), MetadataIds.end(),
                                  [&](const auto& r) { return r.Id == id; });
    if (row != MetadataIds.end()) {
        tag = row->Tag;
        return row->Directory;
    }
    tag = static_cast<uint16_t>(id & 0xFFFF);
    // The block ids are not Exif tags, so they map to None even though they fit in 16 bits.
    if (id == MetadataIdXmp || id == MetadataIdIptc || id == MetadataIdIcc)
        return None;
    if (id <= 0xFFFF)
        return NaturalDirectory(tag);
    const uint32_t code = id >> 16;
    // Only directory codes from Primary to Interop are accepted in the upper bits; any other code
    // gives None.
    if (code >= static_cast<uint32_t>(Primary) && code <= static_cast<uint32_t>(Interop))
        return static_cast<TKelExifDirectory>(code);
    return None;
}

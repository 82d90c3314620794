// How Exif tags and the other metadata blocks become record ids in one
// property bag, and back.
//
// Tags of the primary image (IFD0), Exif and GPS directories keep their tag
// numbers. The thumbnail directory (IFD1) and the blocks that are not tags
// use the fixed table in MetadataIds. A tag whose number belongs to another
// directory (the interoperability tags 0x0001/0x0002 beside GPS 0x0001/0x0002,
// an unknown tag in the Exif directory) gets (directory << 16) | tag.
#pragma once

#include <cstdint>

enum class TKelExifDirectory : uint8_t {
    None = 0,
    Primary = 1, // IFD0
    Exif = 2,
    Gps = 3,
    Interop = 4,
    Thumbnail = 5, // IFD1, never written back: its picture is out of date
};

// Records that are not Exif tags.
constexpr uint32_t MetadataIdXmp = 0x02BC;       // the XMP packet, as the TIFF tag numbers it
constexpr uint32_t MetadataIdIptc = 0x83BB;      // IPTC-IIM datasets
constexpr uint32_t MetadataIdIcc = 0x8773;       // ICC colour profile
constexpr uint32_t MetadataIdThumbnail = 0x5012; // the embedded thumbnail picture
// "II" or "MM": the byte order the Exif block was stored in, kept so that
// maker notes, which follow it, stay readable.
constexpr uint32_t MetadataIdExifByteOrder = 0x00FF0000;
// The comment of a JPEG file (its COM segment: often a licence or a credit),
// the text as stored.
constexpr uint32_t MetadataIdComment = 0x00FF0001;

// The thumbnail directory's tags and picture lie in 0x5012-0x5019 and
// 0x501B-0x503B, the ranges a save removes; 0x501A is not used.

// The record id of a tag read from directory; false when the tag is not
// carried (an unknown thumbnail tag). Id 0 is GPSVersionID.
bool MetadataIdOfTag(TKelExifDirectory directory, uint16_t tag, uint32_t& id);
// Where an id's tag is written; None for the blocks that are not tags.
TKelExifDirectory MetadataDirectoryOfId(uint32_t id, uint16_t& tag);

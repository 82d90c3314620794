// Exif, IPTC, XMP and ICC metadata through exiv2, as the records of a
// property bag (tag id, type, size, value bytes in little-endian order).
#pragma once

#include "core/KelCustomProperties.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

// What a save writes into the Exif of its own: the program that saved the
// file (Software) and when (DateTime in local time; OffsetTime too where the
// records have one). Empty Software and no Time add nothing.
struct TKelSaveStamp {
    std::string Software;
    std::optional<std::time_t> Time;
};

// One item of a file's metadata, named and read as exiftool's users know it.
struct TKelMetadataItem {
    std::string Name;
    std::string Value;
};

// Replaces the records of properties with the metadata of the image file in
// data, in the order exiv2 reads them, then the thumbnail picture, ICC, IPTC,
// XMP, the Exif byte order and a JPEG's comment. Damaged metadata leaves the
// bag empty: the pixels may still be fine.
void ReadMetadata(const uint8_t* data, size_t size, TKelCustomProperties& properties);

// Writes the records and stamp into file, an encoded JPEG, PNG or TIFF of
// width x height pixels. The thumbnail directory is never written (its
// picture shows the image before editing); the orientation becomes 1 and
// the pixel dimension tags get the true size. The comment goes into JPEG
// files only. False with a reason when exiv2 refuses.
bool WriteMetadata(std::vector<uint8_t>& file, int formatId, const TKelCustomProperties& properties,
                   const TKelSaveStamp& stamp, int width, int height, std::string& error);

// The metadata ReadMetadata reads from the image file in data, in its
// order: the Exif tags it carries, the embedded thumbnail's and the
// profile's sizes, the IPTC datasets and XMP properties one by one, the Exif
// byte order and the comment. Values as exiv2 reads them (the orientation
// as exiftool does), under exiftool's names. Empty for damaged metadata.
std::vector<TKelMetadataItem> DescribeMetadata(const uint8_t* data, size_t size);

// Orientation 1..8 of the primary image; 1 when absent or out of range.
int MetadataOrientation(const TKelCustomProperties& properties);
// Dots per inch of the primary image; false when the records give none or
// no absolute unit.
bool MetadataResolution(const TKelCustomProperties& properties, double& x, double& y);

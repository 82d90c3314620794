// Exif, IPTC, XMP and ICC metadata through exiv2, as the records of a
// property bag (tag id, type, size, value bytes in little-endian order).
#pragma once

#include "core/KelCustomProperties.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Replaces the records of properties with the metadata of the image file in
// data, in the order exiv2 reads them, then the thumbnail picture, ICC, IPTC,
// XMP and the Exif byte order. Damaged metadata leaves the bag empty: the
// pixels may still be fine.
void ReadMetadata(const uint8_t* data, size_t size, TKelCustomProperties& properties);

// Writes the records into file, an encoded JPEG, PNG or TIFF of width x
// height pixels. The thumbnail directory is never written (its picture shows
// the image before editing); the orientation becomes 1 and the pixel
// dimension tags get the true size. False with a reason when exiv2 refuses.
bool WriteMetadata(std::vector<uint8_t>& file, int formatId, const TKelCustomProperties& properties,
                   int width, int height, std::string& error);

// Orientation 1..8 of the primary image; 1 when absent or out of range.
int MetadataOrientation(const TKelCustomProperties& properties);
// Dots per inch of the primary image; false when the records give none or
// no absolute unit.
bool MetadataResolution(const TKelCustomProperties& properties, double& x, double& y);

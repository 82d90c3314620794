// Reading and writing image files: the entry points of the codec layer.
#pragma once

#include "core/KelCustomProperties.h"
#include "imaging/KelPixels.h"
#include "imaging/codec/KelImageFormats.h"
#include "imaging/codec/KelMetadata.h"

#include <cstdint>
#include <functional>
#include <string>

// Hands the decoder the memory to fill: 24-bit pixels of width x height, the
// upright size, usually the document's own image. nullptr refuses.
using TKelPixelAllocator = std::function<TKelPixels*(int width, int height)>;

struct TKelImageInfo {
    // IF_JPEG, IF_TIFF, IF_PNG, IF_BMP, or IF_OTHER for another format Qt
    // reads; always from the content, never from the file name.
    int FormatId = IF_OTHER;
    // Upright size in image pixels: the stored picture turned as its Exif
    // orientation says.
    int Width = 0;
    int Height = 0;
    // Dots per inch, rounded; 96 when the file gives none.
    int ResolutionX = 96;
    int ResolutionY = 96;
    // The file lacked its end (a JPEG without its end marker) but held the
    // whole picture, which was decoded: worth a warning, not a refusal.
    bool Incomplete = false;
};

struct TKelSaveOptions {
    // JPEG quality 0..100.
    int Quality = 80;
    // Dots per inch for the format's own header (JFIF, pHYs, TIFF, BMP);
    // 0 writes none.
    int ResolutionX = 0;
    int ResolutionY = 0;
    // The program and time written into the Exif of JPEG, PNG and TIFF files.
    TKelSaveStamp Stamp;
};

// Decodes the file upright into the pixels allocate returns, B,G,R rows with
// transparent parts over white, and reads its metadata records into
// properties (when given; damaged metadata leaves it empty). False with a
// reason when the file cannot be decoded; pixels already allocated then hold
// no picture, and info's Width and Height hold the stored size the header
// claims (0 when no header was read).
bool LoadImageFile(const std::string& path, const TKelPixelAllocator& allocate, TKelImageInfo& info,
                   TKelCustomProperties* properties, std::string& error);

// Decodes a preview for a box of boxWidth x boxHeight: the picture is
// reduced while decoding (JPEG) as far as it still covers its own size fitted
// into the box; other formats decode at full size. allocate gets the size
// decoded; info has the file's full size.
bool LoadImageThumbnail(const std::string& path, int boxWidth, int boxHeight,
                        const TKelPixelAllocator& allocate, TKelImageInfo& info,
                        std::string& error);

// Format, upright size, resolution (as far as the header tells) and metadata
// records, without decoding the pixels.
bool ReadImageInfo(const std::string& path, TKelImageInfo& info, TKelCustomProperties* properties,
                   std::string& error);

// The metadata of the file as exiftool's users know it: names and values
// (see DescribeMetadata); none for BMP.
bool ReadMetadataItems(const std::string& path, std::vector<TKelMetadataItem>& items,
                       std::string& error);

// Writes the part rect (in the pixels' coordinates) of 24-bit pixels as
// IF_JPEG, IF_TIFF, IF_PNG or IF_BMP, read in place, with the metadata records
// and options' stamp (for JPEG, PNG and TIFF). The file at path is replaced
// only when all of it was written; on failure it is untouched and error says
// why.
bool SaveImageFile(const std::string& path, int formatId, const TKelPixels& pixels,
                   const TRect& rect, const TKelCustomProperties* properties,
                   const TKelSaveOptions& options, std::string& error);

// Size and modification time of a file: whether it changed since it was read.
struct TKelFileStamp {
    uintmax_t Size = 0;
    int64_t ModifiedNanoseconds = 0;
    bool operator==(const TKelFileStamp&) const = default;
};
bool ReadFileStamp(const std::string& path, TKelFileStamp& stamp);

// A JPEG file's compressed data moved to show a picture.
struct TKelLosslessJpeg {
    std::vector<uint8_t> Data;
    // The picture the data shows.
    int Width = 0;
    int Height = 0;
    // The move cuts off the partial blocks along one or two edges: Width x
    // Height is a few pixels short of the picture.
    bool Trimmed = false;
};

// The compressed data of the JPEG file at sourcePath, moved without decoding
// so that it shows picture: when picture is exactly a quarter or half turn or
// a mirror of the file's stored picture (the Exif orientation applied on
// opening included) and the move is perfect for the file's blocks. When the
// move would have to cut partial blocks at the edges, it is made only with
// trim (cutting them; see TransformJpegLossless); without trim it gives false
// with result.Trimmed set and the size trimming would leave, so that the
// caller can offer it. The file is read again only when it still has stamp.
// False with the reason otherwise; the caller then encodes the picture as
// usual.
bool MakeLosslessJpeg(const std::string& sourcePath, const TKelFileStamp& stamp,
                      const TKelPixels& picture, bool trim, TKelLosslessJpeg& result,
                      std::string& why);
// Writes a JPEG made by MakeLosslessJpeg as SaveImageFile writes an encoded
// one: the resolution into its JFIF header, the metadata records and stamp
// for a picture of width x height, and the same safe replace of the file.
bool SaveLosslessJpeg(const std::string& path, std::vector<uint8_t>& jpeg, int width, int height,
                      const TKelCustomProperties* properties, const TKelSaveOptions& options,
                      std::string& error);

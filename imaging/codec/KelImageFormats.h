// Image file formats the codec layer knows, recognised from the content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Format ids as the image registry numbers them. Any other raster format that
// Qt's image readers accept is IF_OTHER; -1 is never used here: it marks the
// plug-in exchange file, which is not an image file.
constexpr int IF_JPEG = 0;
constexpr int IF_TIFF = 1;
constexpr int IF_PNG = 2;
constexpr int IF_BMP = 3;
constexpr int IF_OTHER = 4;

// The most pixels one decoded image may have (half a gigapixel, 1.5 GB of
// 24-bit rows): a hostile header cannot make us allocate more.
constexpr int64_t MaxImagePixels = 500'000'000;

// IF_JPEG, IF_TIFF, IF_PNG or IF_BMP from the first bytes of a file, else
// IF_OTHER (which may still be a format Qt can read, or no image at all).
int DetectImageFormat(const uint8_t* data, size_t size);

// True when width x height is a usable image size within MaxImagePixels;
// otherwise false with a reason for the user.
bool CheckImageSize(int64_t width, int64_t height, std::string& error);

// Decoded 24-bit pixels that any file may make; beyond this a picture must
// come from a file at least 1/MaxDecodedRatio of its decoded size. Real
// photos stay under 50:1 and deflate cannot pass about 1032:1, so 500:1 lets
// every genuine picture through and stops small files that claim gigabytes.
constexpr uint64_t DecodedBytesFloor = uint64_t{256} << 20;
constexpr uint64_t MaxDecodedRatio = 500;

// True when a width x height picture may be decoded from a file of
// fileBytes; otherwise false with a reason for the user.
bool CheckDecodedSize(int64_t width, int64_t height, uint64_t fileBytes, std::string& error);

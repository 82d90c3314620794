/*
 * Recognises the supported formats by their leading signature bytes, and checks a claimed picture
 * size before pixel memory is allocated. CheckImageSize bounds the dimensions by MaxImagePixels;
 * CheckDecodedSize bounds the decoded bytes by the file's size. Both give a reason for the user
 * when they refuse.
 */
#include "imaging/codec/KelImageFormats.h"

#include <cstring>

int DetectImageFormat(const uint8_t* data, size_t size) {
    auto startsWith = [&](const char* magic, size_t length) {
        // The size test comes first, so a buffer shorter than a signature fails the match without
        // being read past its end.
        return size >= length && std::memcmp(data, magic, length) == 0;
    };
    if (startsWith("\xFF\xD8\xFF", 3))
        return IF_JPEG;
    if (startsWith("\x89PNG\r\n\x1A\n", 8))
        return IF_PNG;
    // Classic and big TIFF, either byte order.
    if (startsWith("II*\0", 4) || startsWith("MM\0*", 4) || startsWith("II+\0", 4) ||
        startsWith("MM\0+", 4))
        return IF_TIFF;
    if (startsWith("BM", 2))
        return IF_BMP;
    return IF_OTHER;
}

bool CheckImageSize(int64_t width, int64_t height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "The image has no pixels (" + std::to_string(width) + " x " +
                std::to_string(height) + ").";
        return false;
    }
    // Each side is already at most 500,000,000 here, so the product is at most 2.5e17 and fits in
    // int64_t.
    if (width > MaxImagePixels || height > MaxImagePixels || width * height > MaxImagePixels) {
        error = "The image is too large: " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels exceeds the limit of 500 megapixels.";
        return false;
    }
    return true;
}

bool CheckDecodedSize(int64_t width, int64_t height, uint64_t fileBytes, std::string& error) {
    const uint64_t decoded = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3;
    const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    // For example, 20000 x 20000 decodes to 1.2e9 bytes, which is above the floor; 1.2e9 / 500 =
    // 2.4e6, so a file under 2.4 MB is refused.
    if (decoded > DecodedBytesFloor && decoded / MaxDecodedRatio > fileBytes) {
        error = "The image is too large for its file: " + size + " from " +
                std::to_string(fileBytes) + " bytes exceeds the limit of " +
                std::to_string(MaxDecodedRatio) + " times the file's size.";
        return false;
    }
    return true;
}

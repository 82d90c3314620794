// BMP and every other raster format Qt's image readers know, through QtGui's
// image I/O (usable without a GUI application object).
#pragma once

#include "imaging/codec/KelImageDecoder.h"

#include <memory>
#include <vector>

class TKelQtDecoder : public TKelImageDecoder {
public:
    // format: Qt's name of the format ("bmp", "jpeg"), or nullptr to let Qt
    // decide from the content.
    TKelQtDecoder(const uint8_t* data, size_t size, const char* format);
    ~TKelQtDecoder() override;

    bool ReadHeader(std::string& error) override;
    // Sets the resolution as well: Qt tells it only with the pixels.
    bool Decode(const TKelDecodeTarget& target, std::string& error) override;

private:
    // False, with a reason, for a BMP whose header is damaged or cut short,
    // or whose uncompressed rows the file cannot hold.
    bool CheckBmp(std::string& error) const;

    struct TReader;
    std::unique_ptr<TReader> Reader;
};

// Encodes the rect of pixels (24-bit) as a BMP; resolutions in dots per inch,
// 0 for none.
bool EncodeBmp(const TKelPixels& pixels, const TRect& rect, int resolutionX, int resolutionY,
               std::vector<uint8_t>& output, std::string& error);

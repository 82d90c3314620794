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

// Saves the rect of pixels (24-bit) as an uncompressed BMP at path, replacing
// the file safely; resolutions in dots per inch, 0 for none.
bool SaveBmpFile(const std::string& path, const TKelPixels& pixels, const TRect& rect,
                 int resolutionX, int resolutionY, std::string& error);

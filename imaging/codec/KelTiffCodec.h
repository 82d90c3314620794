// TIFF through libtiff: the first page in any photometric and bit depth that
// libtiff's RGBA reader handles, reduced to 8-bit B,G,R rows; 8-bit RGB
// encoding with LZW compression.
#pragma once

#include "imaging/codec/KelImageDecoder.h"

#include <memory>
#include <vector>

class TKelTiffDecoder : public TKelImageDecoder {
public:
    TKelTiffDecoder(const uint8_t* data, size_t size);
    ~TKelTiffDecoder() override;

    // Sets Orientation from the file's own tag.
    bool ReadHeader(std::string& error) override;
    bool Decode(const TKelDecodeTarget& target, std::string& error) override;

    // The library's handles, also used by the encoder; opaque here.
    struct TState;

private:
    std::unique_ptr<TState> State;
};

// Encodes the rect of pixels (24-bit) as an LZW-compressed RGB TIFF with the
// horizontal predictor; resolutions in dots per inch, 0 for none.
bool EncodeTiff(const TKelPixels& pixels, const TRect& rect, int resolutionX, int resolutionY,
                std::vector<uint8_t>& output, std::string& error);

// PNG through libpng: every bit depth and colour type, interlaced or not,
// reduced to 8-bit B,G,R rows; 8-bit RGB encoding.
#pragma once

#include "imaging/codec/KelImageDecoder.h"

#include <memory>
#include <vector>

class TKelPngDecoder : public TKelImageDecoder {
public:
    TKelPngDecoder(const uint8_t* data, size_t size);
    ~TKelPngDecoder() override;

    bool ReadHeader(std::string& error) override;
    bool Decode(const TKelDecodeTarget& target, std::string& error) override;

    // The library's handles, also used by the encoder; opaque here.
    struct TState;

private:
    std::unique_ptr<TState> State;
};

// Encodes the rect of pixels (24-bit) as an 8-bit RGB PNG; resolutions in
// dots per inch go into the pHYs chunk, 0 for none.
bool EncodePng(const TKelPixels& pixels, const TRect& rect, int resolutionX, int resolutionY,
               std::vector<uint8_t>& output, std::string& error);

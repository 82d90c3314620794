// JPEG through TurboJPEG: decoding straight into B,G,R rows, with DCT
// scaling for previews, baseline encoding, and lossless turns and mirrors of
// the compressed data.
#pragma once

#include "imaging/codec/KelImageDecoder.h"

#include <memory>
#include <vector>

class TKelJpegDecoder : public TKelImageDecoder {
public:
    TKelJpegDecoder(const uint8_t* data, size_t size);
    ~TKelJpegDecoder() override;

    bool ReadHeader(std::string& error) override;
    // Picks the smallest DCT scaling (1/8 ... 1) that still covers the box.
    void ReduceTo(int minWidth, int minHeight) override;
    bool Decode(const TKelDecodeTarget& target, std::string& error) override;

private:
    void* Handle;
    // CMYK and YCCK files, which TurboJPEG cannot turn into B,G,R, go to Qt's
    // reader, which knows the Adobe conventions.
    std::unique_ptr<TKelImageDecoder> Fallback;
};

// Encodes the rect of pixels (24-bit) as a baseline JPEG: quality 0..100,
// chroma 4:2:0 below quality 90 and 4:4:4 from 90 on. Resolutions in dots per
// inch go into the JFIF header; 0 leaves it without a unit.
bool EncodeJpeg(const TKelPixels& pixels, const TRect& rect, int quality, int resolutionX,
                int resolutionY, std::vector<uint8_t>& output, std::string& error);
// Writes the density into a JFIF header right after the start marker; a file
// without one, or a resolution of 0, is left as it is.
void WriteJfifDensity(std::vector<uint8_t>& jpeg, int resolutionX, int resolutionY);

// The exact moves of a picture that a JPEG's compressed data can make
// without decoding: the identity, the quarter and half turns (clockwise) and
// the four mirrors.
enum class TKelJpegTransform {
    None,
    Rotate90,
    Rotate180,
    Rotate270,
    FlipHorizontal,
    FlipVertical,
    Transpose,
    Transverse
};

// The stored size of the JPEG in data that transform can move whole: its
// own size when the move is perfect for it; otherwise without the partial
// blocks along the right or bottom edge that the move would have to carry
// into the picture (0 in a side shorter than one block). False when the
// header cannot be read.
bool JpegMovableSize(const uint8_t* data, size_t size, TKelJpegTransform transform, int& width,
                     int& height);

// Moves the blocks of a JPEG's compressed data (libjpeg-turbo's lossless
// transform); markers other than the picture's are left out, as the save
// writes the metadata afresh. A move that is not perfect for the picture's
// size (partial blocks at an edge that it would have to drop or leave in
// place) fails with a reason, unless trim is given: then those partial
// blocks are cut off and the result shows JpegMovableSize's picture, moved.
// False with a reason, too, when a side holds no whole block to keep or the
// data is damaged.
bool TransformJpegLossless(const uint8_t* data, size_t size, TKelJpegTransform transform, bool trim,
                           std::vector<uint8_t>& output, std::string& error);

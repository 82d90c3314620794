#include "imaging/codec/KelJpegCodec.h"

#include "imaging/codec/KelQtCodec.h"

#include <turbojpeg.h>

#include <algorithm>

namespace {

uint32_t ReadBigEndian16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

// Dots per inch from the JFIF header (units 1: per inch, 2: per centimetre);
// false when there is no such header or it gives only an aspect ratio.
bool ReadJfifDensity(const uint8_t* data, size_t size, double& x, double& y) {
    size_t pos = 2;
    while (pos + 4 <= size && data[pos] == 0xFF) {
        const uint8_t marker = data[pos + 1];
        if (marker == 0xDA || marker == 0xD9)
            break;
        const size_t length = ReadBigEndian16(data + pos + 2);
        if (length < 2 || pos + 2 + length > size)
            break;
        const uint8_t* segment = data + pos + 4;
        if (marker == 0xE0 && length >= 16 && std::equal(segment, segment + 5, "JFIF")) {
            const uint8_t units = segment[7];
            const double perInch = units == 1 ? 1.0 : units == 2 ? 2.54 : 0.0;
            x = ReadBigEndian16(segment + 8) * perInch;
            y = ReadBigEndian16(segment + 10) * perInch;
            return x > 0 && y > 0;
        }
        pos += 2 + length;
    }
    return false;
}

// Writes the density into the JFIF header TurboJPEG puts right after the
// start marker.
void WriteJfifDensity(std::vector<uint8_t>& jpeg, int resolutionX, int resolutionY) {
    if (resolutionX <= 0 || resolutionY <= 0 || jpeg.size() < 20 || jpeg[2] != 0xFF ||
        jpeg[3] != 0xE0 || !std::equal(jpeg.begin() + 6, jpeg.begin() + 11, "JFIF"))
        return;
    const int x = std::min(resolutionX, 0xFFFF);
    const int y = std::min(resolutionY, 0xFFFF);
    jpeg[13] = 1;
    jpeg[14] = static_cast<uint8_t>(x >> 8);
    jpeg[15] = static_cast<uint8_t>(x);
    jpeg[16] = static_cast<uint8_t>(y >> 8);
    jpeg[17] = static_cast<uint8_t>(y);
}

struct TTurboJpegHandle {
    explicit TTurboJpegHandle(tjhandle handle) : Handle(handle) {}
    ~TTurboJpegHandle() {
        if (Handle != nullptr)
            tjDestroy(Handle);
    }
    TTurboJpegHandle(const TTurboJpegHandle&) = delete;
    TTurboJpegHandle& operator=(const TTurboJpegHandle&) = delete;
    tjhandle Handle;
};

} // namespace

TKelJpegDecoder::TKelJpegDecoder(const uint8_t* data, size_t size)
    : TKelImageDecoder(data, size), Handle(tjInitDecompress()) {}

TKelJpegDecoder::~TKelJpegDecoder() {
    if (Handle != nullptr)
        tjDestroy(Handle);
}

bool TKelJpegDecoder::ReadHeader(std::string& error) {
    if (Handle == nullptr) {
        error = "The JPEG decoder could not be started.";
        return false;
    }
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(Handle, Data, Size, &Width, &Height, &subsampling, &colorspace) != 0) {
        error = std::string("The JPEG file cannot be read: ") + tjGetErrorStr2(Handle);
        return false;
    }
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
        Fallback = std::make_unique<TKelQtDecoder>(Data, Size, "jpeg");
        if (!Fallback->ReadHeader(error))
            return false;
    }
    DecodeWidth = Width;
    DecodeHeight = Height;
    if (!ReadJfifDensity(Data, Size, ResolutionX, ResolutionY))
        ResolutionX = ResolutionY = 0;
    return true;
}

void TKelJpegDecoder::ReduceTo(int minWidth, int minHeight) {
    if (Fallback != nullptr)
        return;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors != nullptr && i < count; ++i) {
        const tjscalingfactor factor = factors[i];
        if (factor.num > factor.denom)
            continue;
        const int width = TJSCALED(Width, factor);
        const int height = TJSCALED(Height, factor);
        if (width >= std::min(minWidth, Width) && height >= std::min(minHeight, Height) &&
            width < DecodeWidth) {
            DecodeWidth = width;
            DecodeHeight = height;
        }
    }
}

bool TKelJpegDecoder::Decode(const TKelDecodeTarget& target, std::string& error) {
    if (Fallback != nullptr)
        return Fallback->Decode(target, error);
    const TKelPixels& pixels = *target.Pixels;
    const int flags = target.BottomUp ? TJFLAG_BOTTOMUP : 0;
    if (tjDecompress2(Handle, Data, Size, pixels.Bits, DecodeWidth, pixels.Stride, DecodeHeight,
                      TJPF_BGR, flags) != 0) {
        // A warning means missing or damaged data was filled in: refuse the
        // picture rather than open a patched one.
        error = std::string("The JPEG data is damaged: ") + tjGetErrorStr2(Handle);
        return false;
    }
    return true;
}

bool EncodeJpeg(const TKelPixels& pixels, const TRect& rect, int quality, int resolutionX,
                int resolutionY, std::vector<uint8_t>& output, std::string& error) {
    TTurboJpegHandle encoder(tjInitCompress());
    if (encoder.Handle == nullptr) {
        error = "The JPEG encoder could not be started.";
        return false;
    }
    quality = std::clamp(quality, 1, 100);
    const int subsampling = quality >= 90 ? TJSAMP_444 : TJSAMP_420;
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    if (tjCompress2(encoder.Handle, pixels.PixelAddress(rect.Left, rect.Top), rect.Width(),
                    pixels.Stride, rect.Height(), TJPF_BGR, &jpeg, &jpegSize, subsampling, quality,
                    0) != 0) {
        error = std::string("The JPEG encoder failed: ") + tjGetErrorStr2(encoder.Handle);
        tjFree(jpeg);
        return false;
    }
    output.assign(jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    WriteJfifDensity(output, resolutionX, resolutionY);
    return true;
}

#include "imaging/codec/KelJpegCodec.h"

#include "imaging/codec/KelQtCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

struct TJpegComponent {
    uint8_t Id;
    uint8_t Horizontal; // sampling factors
    uint8_t Vertical;
    bool Covered = false; // its DC coefficients are in some scan
};

// What the frame header says, as far as the check of the scans needs it.
struct TJpegFrame {
    bool Progressive = false;
    bool Arithmetic = false;
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<TJpegComponent> Components;

    uint64_t Blocks(const TJpegComponent& component) const {
        uint8_t maxH = 1, maxV = 1;
        for (const TJpegComponent& c : Components) {
            maxH = std::max(maxH, c.Horizontal);
            maxV = std::max(maxV, c.Vertical);
        }
        const uint64_t width = (uint64_t{Width} * component.Horizontal + maxH - 1) / maxH;
        const uint64_t height = (uint64_t{Height} * component.Vertical + maxV - 1) / maxV;
        return ((width + 7) / 8) * ((height + 7) / 8);
    }
};

bool IsFrameMarker(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsRestartMarker(uint8_t marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

void ReadFrame(const uint8_t* segment, size_t length, uint8_t marker, TJpegFrame& frame) {
    if (length < 6)
        return;
    frame.Progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    frame.Arithmetic = marker >= 0xC9;
    frame.Height = ReadBigEndian16(segment + 1);
    frame.Width = ReadBigEndian16(segment + 3);
    const size_t count = segment[5];
    frame.Components.clear();
    for (size_t i = 0; i < count && 6 + 3 * i + 3 <= length; ++i) {
        const uint8_t* c = segment + 6 + 3 * i;
        frame.Components.push_back(TJpegComponent{c[0],
                                                  static_cast<uint8_t>(std::max(c[1] >> 4, 1)),
                                                  static_cast<uint8_t>(std::max(c[1] & 15, 1))});
    }
}

// The position of the marker that ends the entropy-coded data starting at
// pos (stuffed zero bytes and restart markers belong to the data); size
// when the data runs to the end.
size_t EndOfScan(const uint8_t* data, size_t size, size_t pos) {
    while (pos + 1 < size) {
        const void* mark = std::memchr(data + pos, 0xFF, size - pos);
        if (mark == nullptr)
            return size;
        pos = static_cast<size_t>(static_cast<const uint8_t*>(mark) - data);
        size_t next = pos + 1;
        while (next < size && data[next] == 0xFF)
            ++next;
        if (next == size)
            return size;
        if (data[next] != 0 && !IsRestartMarker(data[next]))
            return next - 1;
        pos = next + 1;
    }
    return size;
}

// Refuses, before any picture memory is touched, a file that ends before
// its end marker (cut short) and one whose scans are too short for the size
// its header claims, so that a tiny file cannot make the decoder fill a
// huge picture with made-up rows. A file whose last scan runs to its end
// passes with missingEnd set: it may lack only its end marker (cameras and
// transfers make such files), which decoding then tells.
bool CheckJpegData(const uint8_t* data, size_t size, bool& missingEnd, std::string& error) {
    missingEnd = false;
    TJpegFrame frame;
    size_t pos = 2;
    while (pos < size) {
        if (data[pos] != 0xFF) {
            ++pos; // stray bytes: the decoder warns about them itself
            continue;
        }
        while (pos + 1 < size && data[pos + 1] == 0xFF)
            ++pos;
        if (pos + 1 >= size)
            break;
        const uint8_t marker = data[pos + 1];
        if (marker == 0xD9) {
            for (const TJpegComponent& component : frame.Components)
                if (!component.Covered) {
                    error = "The JPEG file is incomplete: a colour channel has no data.";
                    return false;
                }
            return true;
        }
        if (marker == 0x01 || marker == 0x00 || IsRestartMarker(marker)) {
            pos += 2;
            continue;
        }
        if (pos + 4 > size)
            break;
        const size_t length = ReadBigEndian16(data + pos + 2);
        if (length < 2 || pos + 2 + length > size)
            break;
        const uint8_t* segment = data + pos + 4;
        pos += 2 + length;
        if (IsFrameMarker(marker)) {
            ReadFrame(segment, length - 2, marker, frame);
            continue;
        }
        if (marker != 0xDA)
            continue;
        const size_t end = EndOfScan(data, size, pos);
        if (length < 3 || length - 3 < size_t{segment[0]} * 2 + 3)
            return true; // a malformed scan header: the decoder says why
        const size_t count = segment[0];
        const uint8_t spectralStart = segment[1 + 2 * count];
        const uint8_t approximationHigh = segment[3 + 2 * count] >> 4;
        const bool carriesDc = spectralStart == 0 && approximationHigh == 0;
        // Every 8 x 8 block of a Huffman-coded scan that carries DC
        // coefficients costs at least one bit for the DC difference, and in
        // a sequential scan one more for the end of the block (one-code
        // tables, all-zero blocks). Arithmetic coding has no such floor; the
        // stop at the first warning bounds what its data can make.
        const uint64_t bitsPerBlock = frame.Arithmetic || !carriesDc ? 0
                                      : frame.Progressive            ? 1
                                                                     : 2;
        uint64_t blocks = 0;
        for (size_t i = 0; i < count; ++i)
            for (TJpegComponent& component : frame.Components)
                if (component.Id == segment[1 + 2 * i]) {
                    blocks += frame.Blocks(component);
                    component.Covered = component.Covered || carriesDc;
                }
        const bool tooShort = static_cast<uint64_t>(end - pos) < (blocks * bitsPerBlock + 7) / 8;
        if (tooShort && end < size) {
            error = "The JPEG data is too short for a picture of " + std::to_string(frame.Width) +
                    " x " + std::to_string(frame.Height) + " pixels.";
            return false;
        }
        if (end == size) {
            missingEnd =
                !tooShort && std::all_of(frame.Components.begin(), frame.Components.end(),
                                         [](const TJpegComponent& c) { return c.Covered; });
            break;
        }
        pos = end;
    }
    if (missingEnd)
        return true;
    error = "The JPEG file is incomplete: it ends before its picture does.";
    return false;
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
    bool missingEnd = false;
    if (!CheckJpegData(Data, Size, missingEnd, error))
        return false;
    // Without its end marker the data is decoded with one added: a file that
    // lacks nothing else then decodes without a warning, one cut short in
    // its data still warns and is refused below.
    std::vector<uint8_t> ended;
    const uint8_t* data = Data;
    size_t size = Size;
    if (missingEnd) {
        ended.reserve(Size + 2);
        ended.assign(Data, Data + Size);
        ended.insert(ended.end(), {0xFF, 0xD9});
        data = ended.data();
        size = ended.size();
        Incomplete = true;
    }
    if (Fallback != nullptr) {
        TKelQtDecoder fallback(data, size, "jpeg");
        return fallback.ReadHeader(error) && fallback.Decode(target, error);
    }
    const TKelPixels& pixels = *target.Pixels;
    // Stopping at the first warning keeps the decoder from filling the rest
    // of a damaged picture; the limit on progressive scans bounds the time a
    // crafted file can take.
    const int flags =
        (target.BottomUp ? TJFLAG_BOTTOMUP : 0) | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(Handle, data, size, pixels.Bits, DecodeWidth, pixels.Stride, DecodeHeight,
                      TJPF_BGR, flags) != 0) {
        // A warning means missing or damaged data was filled in: refuse the
        // picture rather than open a patched one.
        error = std::string("The JPEG data is damaged: ") + tjGetErrorStr2(Handle);
        return false;
    }
    return true;
}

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

bool JpegMovableSize(const uint8_t* data, size_t size, TKelJpegTransform transform, int& width,
                     int& height) {
    TTurboJpegHandle decoder(tjInitDecompress());
    int subsampling = 0;
    int colorspace = 0;
    if (decoder.Handle == nullptr ||
        tjDecompressHeader3(decoder.Handle, data, size, &width, &height, &subsampling,
                            &colorspace) != 0 ||
        subsampling < 0 || subsampling >= TJ_NUMSAMP)
        return false;
    // The moves that take the right or the bottom edge away from where it
    // is, as libjpeg-turbo's perfect-transform check has them.
    using enum TKelJpegTransform;
    const bool wholeColumns = transform == Rotate180 || transform == Rotate270 ||
                              transform == FlipHorizontal || transform == Transverse;
    const bool wholeRows = transform == Rotate90 || transform == Rotate180 ||
                           transform == FlipVertical || transform == Transverse;
    if (wholeColumns)
        width -= width % tjMCUWidth[subsampling];
    if (wholeRows)
        height -= height % tjMCUHeight[subsampling];
    return true;
}

bool TransformJpegLossless(const uint8_t* data, size_t size, TKelJpegTransform transform, bool trim,
                           std::vector<uint8_t>& output, std::string& error) {
    TTurboJpegHandle transformer(tjInitTransform());
    if (transformer.Handle == nullptr) {
        error = "The JPEG transformer could not be started.";
        return false;
    }
    static constexpr int Operations[] = {TJXOP_NONE,      TJXOP_ROT90,     TJXOP_ROT180,
                                         TJXOP_ROT270,    TJXOP_HFLIP,     TJXOP_VFLIP,
                                         TJXOP_TRANSPOSE, TJXOP_TRANSVERSE};
    tjtransform operation{};
    operation.op = Operations[static_cast<int>(transform)];
    operation.options = TJXOPT_PERFECT | TJXOPT_COPYNONE;
    if (trim) {
        // Trimming cannot make a move perfect for a side shorter than one
        // block: the library would leave that block where it is.
        int width = 0;
        int height = 0;
        if (JpegMovableSize(data, size, transform, width, height) && (width == 0 || height == 0)) {
            error = "The JPEG data cannot be turned without re-encoding: the picture is smaller "
                    "than one block.";
            return false;
        }
        operation.options = TJXOPT_TRIM | TJXOPT_COPYNONE;
    }
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    if (tjTransform(transformer.Handle, data, size, 1, &jpeg, &jpegSize, &operation, 0) != 0) {
        error = std::string("The JPEG data cannot be turned without re-encoding: ") +
                tjGetErrorStr2(transformer.Handle);
        tjFree(jpeg);
        return false;
    }
    output.assign(jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    return true;
}

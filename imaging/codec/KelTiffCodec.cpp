/*
 * Decodes TIFF files held in memory through libtiff into 8-bit B,G,R rows laid over white, and
 * encodes 24-bit pixels as LZW-compressed RGB TIFF. A TState is the client file libtiff sees: the
 * callbacks below read from Data, or grow Output when writing, and share one Position that Seek
 * moves. Decoding needs ReadHeader first, which opens the file and reads the size, orientation and
 * resolution. Decode then reads whole strips or tile rows at a time through libtiff's RGBA
 * interface. The first error libtiff reports is kept in Message and becomes the reason given.
 */
#include "imaging/codec/KelTiffCodec.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

// A TIFF in memory: the whole file for reading, a growing buffer for writing.
struct TKelTiffDecoder::TState {
    TState(const uint8_t* data, size_t size, std::vector<uint8_t>* output);
    ~TState() {
        // Closing goes through CloseNothing, so the memory itself is left to its owner.
        if (Tiff != nullptr)
            TIFFClose(Tiff);
    }

    TIFF* Tiff = nullptr;
    const uint8_t* Data;
    size_t Size;
    size_t Position = 0;
    std::vector<uint8_t>* Output;
    std::string Message;
};

namespace {

using TState = TKelTiffDecoder::TState;

constexpr double CentimetresPerInch = 2.54;

// No single allocation of libtiff's beyond this (bytes): strips and tiles of
// real images are far smaller; hostile sizes are refused.
constexpr tmsize_t MaxSingleAllocation = tmsize_t{1} << 30;

// Keeps only the first error, with the module name in front; the text is cut to 511 characters.
int KeepError(TIFF*, void* userData, const char* module, const char* format, va_list arguments) {
    TState* state = static_cast<TState*>(userData);
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    if (state->Message.empty())
        state->Message = std::string(module != nullptr ? module : "") + ": " + text;
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Returns 0 while writing, for a negative length, or at the end of the data; otherwise copies
// whatever is left, up to length.
tmsize_t ReadBytes(thandle_t handle, void* to, tmsize_t length) {
    TState* state = static_cast<TState*>(handle);
    if (state->Output != nullptr || length < 0 || state->Position >= state->Size)
        return 0;
    const size_t count = std::min(static_cast<size_t>(length), state->Size - state->Position);
    std::memcpy(to, state->Data + state->Position, count);
    state->Position += count;
    return static_cast<tmsize_t>(count);
}

// Grows output to cover Position plus length, overwriting earlier bytes when libtiff has seeked
// back; a failed allocation returns 0, a failed write.
tmsize_t WriteBytes(thandle_t handle, void* from, tmsize_t length) {
    TState* state = static_cast<TState*>(handle);
    if (state->Output == nullptr || length < 0)
        return 0;
    std::vector<uint8_t>& output = *state->Output;
    const size_t count = static_cast<size_t>(length);
    try {
        if (state->Position + count > output.size())
            output.resize(state->Position + count);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::memcpy(output.data() + state->Position, from, count);
    state->Position += count;
    return length;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    TState* state = static_cast<TState*>(handle);
    const size_t size = state->Output != nullptr ? state->Output->size() : state->Size;
    // Offsets count from the start, the current position or the end (the buffer's size while
    // writing); for example, SEEK_END with offset 0 gives the size.
    const size_t base = whence == SEEK_CUR ? state->Position : whence == SEEK_END ? size : 0;
    state->Position = base + static_cast<size_t>(offset);
    return static_cast<toff_t>(state->Position);
}

int CloseNothing(thandle_t) {
    return 0;
}

toff_t FileSize(thandle_t handle) {
    TState* state = static_cast<TState*>(handle);
    return static_cast<toff_t>(state->Output != nullptr ? state->Output->size() : state->Size);
}

// Lets libtiff read strips straight from our copy of the file.
int MapFile(thandle_t handle, void** base, toff_t* size) {
    TState* state = static_cast<TState*>(handle);
    // Only a reading state offers a mapping; a writing state returns 0.
    if (state->Output != nullptr)
        return 0;
    *base = const_cast<uint8_t*>(state->Data);
    *size = static_cast<toff_t>(state->Size);
    return 1;
}

void UnmapFile(thandle_t, void*, toff_t) {}

TIFF* Open(TState& state, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxSingleAllocation);
    // Both handlers receive the state as user data, so KeepError writes into this state's Message.
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &state);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, &state);
    TIFF* tiff = TIFFClientOpenExt("memory", mode, &state, ReadBytes, WriteBytes, Seek,
                                   CloseNothing, FileSize, MapFile, UnmapFile, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

std::string Reason(const TState& state) {
    return state.Message.empty() ? std::string("unknown error") : state.Message;
}

} // namespace

TKelTiffDecoder::TState::TState(const uint8_t* data, size_t size, std::vector<uint8_t>* output)
    : Data(data), Size(size), Output(output) {}

TKelTiffDecoder::TKelTiffDecoder(const uint8_t* data, size_t size)
    : TKelImageDecoder(data, size), State(std::make_unique<TState>(data, size, nullptr)) {}

TKelTiffDecoder::~TKelTiffDecoder() = default;

bool TKelTiffDecoder::ReadHeader(std::string& error) {
    State->Tiff = Open(*State, "r");
    if (State->Tiff == nullptr) {
        error = "The TIFF file cannot be read: " + Reason(*State);
        return false;
    }
    TIFF* tiff = State->Tiff;
    uint32_t width = 0;
    uint32_t height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1) {
        error = "The TIFF file gives no image size.";
        return false;
    }
    // Sizes beyond the int range fail the size check as 0.
    Width = DecodeWidth = width <= INT32_MAX ? static_cast<int>(width) : 0;
    Height = DecodeHeight = height <= INT32_MAX ? static_cast<int>(height) : 0;

    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    Orientation = orientation;

    float x = 0;
    float y = 0;
    uint16_t unit = RESUNIT_INCH;
    // A resolution is set only when both values are present and the unit is not none. A missing
    // unit counts as inches. Centimetres are turned into inches: 118.11 per cm × 2.54 = 300 dpi.
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) == 1 &&
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) == 1 &&
        TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit) == 1 && unit != RESUNIT_NONE) {
        const double perInch = unit == RESUNIT_CENTIMETER ? CentimetresPerInch : 1.0;
        ResolutionX = x * perInch;
        ResolutionY = y * perInch;
    }
    return true;
}

bool TKelTiffDecoder::Decode(const TKelDecodeTarget& target, std::string& error) {
    TIFF* tiff = State->Tiff;
    char message[1024] = "";
    TIFFRGBAImage image;
    // When libtiff cannot convert this layout to RGBA, the OK check and Begin write the reason
    // into message. Stop-on-error is 1, so a damaged strip ends the read.
    if (TIFFRGBAImageOK(tiff, message) != 1 || TIFFRGBAImageBegin(&image, tiff, 1, message) != 1) {
        error = std::string("The TIFF file has a layout this program cannot read: ") + message;
        return false;
    }
    // Rows in the order stored; orientation is applied afterwards, exactly.
    image.req_orientation = image.orientation;

    // Whole strips or tile rows per call, so none is decoded twice.
    uint32_t band = 0;
    // Tile length or rows per strip. The default for strips can exceed the height, and the clamp
    // below brings the band to between 1 and the height.
    if (TIFFIsTiled(tiff) != 0)
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &band);
    else
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &band);
    const uint32_t width = static_cast<uint32_t>(DecodeWidth);
    const uint32_t height = static_cast<uint32_t>(DecodeHeight);
    band = std::clamp<uint32_t>(band, 1, height);

    bool ok = true;
    try {
        // One band of packed pixels, reused for every band; row_offset tells libtiff which band to
        // fill.
        std::vector<uint32_t> raster(static_cast<size_t>(width) * band);
        // For example, a height of 1000 with 16 rows per strip takes 63 calls, the last one for 8
        // rows.
        for (uint32_t row = 0; ok && row < height; row += band) {
            const uint32_t rows = std::min(band, height - row);
            image.row_offset = static_cast<int>(row);
            image.col_offset = 0;
            ok = TIFFRGBAImageGet(&image, raster.data(), width, rows) == 1;
            for (uint32_t r = 0; ok && r < rows; ++r) {
                const uint32_t* from = raster.data() + static_cast<size_t>(r) * width;
                uint8_t* to = target.Row(static_cast<int32_t>(row + r));
                for (uint32_t x = 0; x < width; ++x, to += 3) {
                    // Premultiplied: over white is colour plus the uncovered part.
                    const uint32_t pixel = from[x];
                    // Red 100 at alpha 128 gives 100 + 127 = 227; the min keeps larger sums at
                    // 255.
                    const uint32_t uncovered = 255 - TIFFGetA(pixel);
                    to[0] =
                        static_cast<uint8_t>(std::min<uint32_t>(TIFFGetB(pixel) + uncovered, 255));
                    to[1] =
                        static_cast<uint8_t>(std::min<uint32_t>(TIFFGetG(pixel) + uncovered, 255));
                    to[2] =
                        static_cast<uint8_t>(std::min<uint32_t>(TIFFGetR(pixel) + uncovered, 255));
                }
            }
        }
    } catch (const std::bad_alloc&) {
        State->Message = "out of memory";
        ok = false;
    }
    // Reached on every path, failures and out of memory included, so whatever Begin set up is
    // released.
    TIFFRGBAImageEnd(&image);
    if (!ok)
        error = "The TIFF data is damaged: " + Reason(*State);
    return ok;
}

bool EncodeTiff(const TKelPixels& pixels, const TRect& rect, int resolutionX, int resolutionY,
                std::vector<uint8_t>& output, std::string& error) {
    output.clear();
    // A non-null output makes a writing state; TIFFClose runs in its destructor when the function
    // returns.
    TState state(nullptr, 0, &output);
    state.Tiff = Open(state, "w");
    TIFF* tiff = state.Tiff;
    if (tiff == nullptr) {
        error = "The TIFF encoder could not be started: " + Reason(state);
        return false;
    }
    const uint32_t width = static_cast<uint32_t>(rect.Width());
    const uint32_t height = static_cast<uint32_t>(rect.Height());
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Rows are written top-down, compressed with LZW after horizontal differencing, in strips of
    // libtiff's default height for this width.
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    if (resolutionX > 0 && resolutionY > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(resolutionX));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(resolutionY));
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    // TIFF wants R,G,B; the predictor also works in place on the row given.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    bool ok = true;
    for (uint32_t y = 0; ok && y < height; ++y) {
        const uint8_t* from = pixels.PixelAddress(rect.Left, rect.Top + static_cast<int32_t>(y));
        for (size_t i = 0; i < row.size(); i += 3) {
            row[i] = from[i + 2];
            row[i + 1] = from[i + 1];
            row[i + 2] = from[i];
        }
        // Scanlines go in order from 0; the sample index is 0 because the samples are interleaved.
        ok = TIFFWriteScanline(tiff, row.data(), y, 0) == 1;
    }
    // The directory is written after every row. An error that libtiff reported without a failing
    // return still fails the encode through Message.
    ok = ok && TIFFWriteDirectory(tiff) == 1 && state.Message.empty();
    if (!ok)
        error = "The TIFF encoder failed: " + Reason(state);
    return ok;
}

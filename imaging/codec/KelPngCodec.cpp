/*
 * Decodes PNG files held in memory into 8-bit B,G,R rows, and encodes 24-bit pixels as 8-bit RGB
 * PNG, both through libpng. A TState holds the libpng handles together with the memory that the
 * read and write callbacks consume or fill. One built with an output vector is a write state; one
 * built without is a read state. Decoding takes two calls in order: ReadHeader installs the reader
 * and reads the size and pHYs resolution, then Decode sets the transforms and reads every row
 * straight into the target. Each libpng call that may fail runs in a helper that turns its longjmp
 * into false and leaves the text in TState::Message.
 */
#include "imaging/codec/KelPngCodec.h"

#include <png.h>

#include <cmath>
#include <cstring>

// libpng reports errors by longjmp. Every call that may fail runs inside one
// of the small functions below, which hold no C++ object that a jump could
// skip; they turn the jump into a false result and leave the message here.
struct TKelPngDecoder::TState {
    // A null output makes a read state over data and size; a non-null output makes a write state
    // that appends to output.
    TState(const uint8_t* data, size_t size, std::vector<uint8_t>* output);
    ~TState();

    // Both stay null when libpng cannot create them; callers test only Info, which is null
    // whenever Png is.
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    const uint8_t* Data;
    size_t Size;
    size_t Position = 0;
    std::vector<uint8_t>* Output;
    char Message[256] = "";
};

namespace {

using TState = TKelPngDecoder::TState;

constexpr double MetresPerInch = 0.0254;

// Jumps back to the setjmp of whichever helper is running; a message longer than 255 characters is
// cut to fit Message.
void HandleError(png_structp png, png_const_charp message) {
    TState* state = static_cast<TState*>(png_get_error_ptr(png));
    std::snprintf(state->Message, sizeof state->Message, "%s", message);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Copies from the in-memory file; a request past its end raises a libpng error, which the running
// helper returns as false. Comparing length with the bytes left, rather than adding it to
// Position, keeps the test from overflowing.
void ReadBytes(png_structp png, png_bytep to, size_t length) {
    TState* state = static_cast<TState*>(png_get_io_ptr(png));
    if (length > state->Size - state->Position)
        png_error(png, "the file ends early");
    std::memcpy(to, state->Data + state->Position, length);
    state->Position += length;
}

void WriteBytes(png_structp png, png_bytep from, size_t length) {
    TState* state = static_cast<TState*>(png_get_io_ptr(png));
    bool full = false;
    // The jump is made only after the catch block has ended, so longjmp never leaves a live
    // exception object behind.
    try {
        state->Output->insert(state->Output->end(), from, from + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full)
        png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

struct THeader {
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
    int BitDepth = 0;
    int ColorType = 0;
    png_uint_32 ResolutionX = 0;
    png_uint_32 ResolutionY = 0;
    int ResolutionUnit = 0;
};

// Reads the chunks up to the image data; the pHYs fields stay 0 when the file has no such chunk.
bool ReadInfo(TState& state, THeader& header) {
    if (setjmp(png_jmpbuf(state.Png)))
        return false;
    png_read_info(state.Png, state.Info);
    png_get_IHDR(state.Png, state.Info, &header.Width, &header.Height, &header.BitDepth,
                 &header.ColorType, nullptr, nullptr, nullptr);
    png_get_pHYs(state.Png, state.Info, &header.ResolutionX, &header.ResolutionY,
                 &header.ResolutionUnit);
    return true;
}

// Asks for 8-bit B,G,R rows with transparency laid over white.
bool SetTransforms(TState& state, size_t& rowBytes) {
    if (setjmp(png_jmpbuf(state.Png)))
        return false;
    png_structp png = state.Png;
    const int colorType = png_get_color_type(png, state.Info);
    const int bitDepth = png_get_bit_depth(png, state.Info);
    // Decided before the tRNS expansion below, so palette and grey files with a transparent colour
    // also get the white background.
    const bool transparent = (colorType & PNG_COLOR_MASK_ALPHA) != 0 ||
                             png_get_valid(png, state.Info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, state.Info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_scale_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    if (transparent) {
        // In 8-bit terms: libpng widens it itself for 16-bit files. No
        // gamma is set, so the blend is a plain mix of the stored values.
        png_color_16 white{0, 255, 255, 255, 255};
        png_set_background_fixed(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, PNG_FP_1);
    }
    png_set_bgr(png);
    // Needed for interlaced files, so that png_read_image runs every pass and leaves complete
    // rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, state.Info);
    // The row size after every transform; Decode accepts only 3 bytes a pixel, for example 300 for
    // a width of 100.
    rowBytes = png_get_rowbytes(png, state.Info);
    return true;
}

bool ReadRows(TState& state, png_bytepp rows) {
    if (setjmp(png_jmpbuf(state.Png)))
        return false;
    png_read_image(state.Png, rows);
    return true;
}

struct TWriteJob {
    const TKelPixels* Pixels;
    TRect Rect;
    png_uint_32 ResolutionX;
    png_uint_32 ResolutionY;
};

bool WriteImage(TState& state, const TWriteJob& job) {
    if (setjmp(png_jmpbuf(state.Png)))
        return false;
    png_structp png = state.Png;
    png_set_write_fn(png, &state, WriteBytes, FlushNothing);
    png_set_IHDR(png, state.Info, static_cast<png_uint_32>(job.Rect.Width()),
                 static_cast<png_uint_32>(job.Rect.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.ResolutionX > 0 && job.ResolutionY > 0)
        png_set_pHYs(png, state.Info, job.ResolutionX, job.ResolutionY, PNG_RESOLUTION_METER);
    png_write_info(png, state.Info);
    // Set after the header is written: the pixels are held B,G,R, and this swaps them to the R,G,B
    // order the file stores.
    png_set_bgr(png);
    for (int32_t y = job.Rect.Top; y < job.Rect.Bottom; ++y)
        png_write_row(png, job.Pixels->PixelAddress(job.Rect.Left, y));
    png_write_end(png, state.Info);
    return true;
}

png_uint_32 DotsPerMetre(int dotsPerInch) {
    // For example, 72 dpi gives 72 / 0.0254 = 2834.6, rounded to 2835; a value of 0 or less gives
    // 0, which leaves out pHYs.
    return dotsPerInch > 0 ? static_cast<png_uint_32>(std::lround(dotsPerInch / MetresPerInch)) : 0;
}

} // namespace

TKelPngDecoder::TState::TState(const uint8_t* data, size_t size, std::vector<uint8_t>* output)
    : Data(data), Size(size), Output(output) {
    // The destructor chooses the same branch from Output, so a state is destroyed by the kind of
    // call that created it.
    if (output == nullptr)
        Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, HandleError, IgnoreWarning);
    else
        Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, HandleError, IgnoreWarning);
    if (Png != nullptr)
        Info = png_create_info_struct(Png);
}

TKelPngDecoder::TState::~TState() {
    if (Output == nullptr)
        png_destroy_read_struct(&Png, &Info, nullptr);
    else
        png_destroy_write_struct(&Png, &Info);
}

TKelPngDecoder::TKelPngDecoder(const uint8_t* data, size_t size)
    : TKelImageDecoder(data, size), State(std::make_unique<TState>(data, size, nullptr)) {}

TKelPngDecoder::~TKelPngDecoder() = default;

bool TKelPngDecoder::ReadHeader(std::string& error) {
    if (State->Info == nullptr) {
        error = "The PNG decoder could not be started.";
        return false;
    }
    // Text and profile chunks are bounded; the metadata reader sees them
    // on its own.
    png_set_chunk_malloc_max(State->Png, 16 * 1024 * 1024);
    // At most 1000 ancillary chunks are kept; together with the 16 MiB cap on each chunk
    // allocation, this bounds what a file can make libpng spend on metadata.
    png_set_chunk_cache_max(State->Png, 1000);
    png_set_read_fn(State->Png, State.get(), ReadBytes);
    THeader header;
    if (!ReadInfo(*State, header)) {
        error = std::string("The PNG file cannot be read: ") + State->Message;
        return false;
    }
    Width = DecodeWidth = static_cast<int>(header.Width);
    Height = DecodeHeight = static_cast<int>(header.Height);
    if (header.ResolutionUnit == PNG_RESOLUTION_METER && header.ResolutionX > 0 &&
        header.ResolutionY > 0) {
        // Dots per metre times 0.0254 gives dots per inch: 2835 gives 72.009. Any other unit, or a
        // zero value, leaves the resolution unset.
        ResolutionX = header.ResolutionX * MetresPerInch;
        ResolutionY = header.ResolutionY * MetresPerInch;
    }
    return true;
}

bool TKelPngDecoder::Decode(const TKelDecodeTarget& target, std::string& error) {
    size_t rowBytes = 0;
    // Must follow ReadHeader, which installed the reader and consumed every chunk up to the image
    // data.
    if (!SetTransforms(*State, rowBytes)) {
        error = std::string("The PNG file cannot be read: ") + State->Message;
        return false;
    }
    // Any layout other than 3 bytes a pixel is refused before a single row is written.
    if (rowBytes != static_cast<size_t>(DecodeWidth) * 3) {
        error = "The PNG file has a pixel layout this program cannot read.";
        return false;
    }
    // The pointers lead into the target's own rows, so libpng decodes in place with no
    // intermediate image.
    std::vector<png_bytep> rows(static_cast<size_t>(DecodeHeight));
    for (int y = 0; y < DecodeHeight; ++y)
        rows[static_cast<size_t>(y)] = target.Row(y);
    if (!ReadRows(*State, rows.data())) {
        error = std::string("The PNG data is damaged: ") + State->Message;
        return false;
    }
    return true;
}

bool EncodePng(const TKelPixels& pixels, const TRect& rect, int resolutionX, int resolutionY,
               std::vector<uint8_t>& output, std::string& error) {
    // Emptied first; a failed encode leaves only the bytes written before the failure.
    output.clear();
    TState state(nullptr, 0, &output);
    if (state.Info == nullptr) {
        error = "The PNG encoder could not be started.";
        return false;
    }
    const TWriteJob job{&pixels, rect, DotsPerMetre(resolutionX), DotsPerMetre(resolutionY)};
    if (!WriteImage(state, job)) {
        error = std::string("The PNG encoder failed: ") + state.Message;
        return false;
    }
    return true;
}

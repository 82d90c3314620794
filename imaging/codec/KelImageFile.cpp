/*
 * Loads, inspects and saves image files, and rewrites JPEGs losslessly. OpenImage is the shared
 * first step: it reads the file whole, detects the format, creates a decoder, reads its header,
 * checks the size limits, gathers metadata and settles the orientation from the decoder or else
 * the Exif metadata. DecodeUpright then decodes into pixels from the caller's allocator, reaching
 * the upright picture by decoding bottom-up plus at most one permutation. MakeLosslessJpeg decodes
 * the stored JPEG as is and tries the eight moves to find the one that yields the edited picture
 * before the codec moves the file's blocks.
 */
#include "imaging/codec/KelImageFile.h"

#include "core/KelSafeFile.h"
#include "imaging/KelMemoryBudget.h"
#include "imaging/KelPixelBuffer.h"
#include "imaging/KelPixelPermute.h"
#include "imaging/codec/KelFileBytes.h"
#include "imaging/codec/KelJpegCodec.h"
#include "imaging/codec/KelMetadata.h"
#include "imaging/codec/KelPngCodec.h"
#include "imaging/codec/KelQtCodec.h"
#include "imaging/codec/KelTiffCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <sys/stat.h>

namespace {

// Dots per inch used for both axes when neither the format header nor Exif gives a pair that
// rounds to a positive whole number.
constexpr int DefaultResolution = 96;

// How a stored picture becomes upright: decode (bottom-up or not), then at
// most one exact permutation. Bottom-up decoding is a free vertical mirror.
struct TOrientationStep {
    bool BottomUp;
    enum { None, MirrorHorizontal, Turn } Permutation;
    int TurnKind; // TurnPixels: 1 anticlockwise, 2 half, 3 clockwise
};

// Indexed by the orientation 1..8, with a filler at 0. For example, 5 decodes bottom-up, then
// turns clockwise (TurnKind 3); 7 decodes bottom-up, then turns anticlockwise.
constexpr TOrientationStep OrientationSteps[9] = {
    {false, TOrientationStep::None, 0},             // (unused)
    {false, TOrientationStep::None, 0},             // 1 upright
    {false, TOrientationStep::MirrorHorizontal, 0}, // 2 mirrored left-right
    {false, TOrientationStep::Turn, 2},             // 3 upside down
    {true, TOrientationStep::None, 0},              // 4 mirrored top-bottom
    {true, TOrientationStep::Turn, 3},              // 5 transposed
    {false, TOrientationStep::Turn, 3},             // 6 needs a clockwise turn
    {true, TOrientationStep::Turn, 1},              // 7 transversed
    {false, TOrientationStep::Turn, 1},             // 8 needs an anticlockwise turn
};

// Orientations 5 to 8 exchange width and height between the stored and the upright picture.
bool SwapsAxes(int orientation) {
    return orientation >= 5;
}

// A file read whole, its decoder with the header read, and its metadata.
struct TOpenedImage {
    std::vector<uint8_t> Bytes;
    int FormatId = IF_OTHER;
    // Points into Bytes; being declared after it, it is destroyed first, so the decoder never
    // outlives the data it reads.
    std::unique_ptr<TKelImageDecoder> Decoder;
    int Orientation = 1;
};

// JPEG, PNG and TIFF get their own decoders; BMP and every other id go to TKelQtDecoder, BMP with
// the "bmp" hint and the rest with nullptr. Every id yields a decoder.
std::unique_ptr<TKelImageDecoder> CreateDecoder(int formatId, const uint8_t* data, size_t size) {
    switch (formatId) {
    case IF_JPEG:
        return std::make_unique<TKelJpegDecoder>(data, size);
    case IF_PNG:
        return std::make_unique<TKelPngDecoder>(data, size);
    case IF_TIFF:
        return std::make_unique<TKelTiffDecoder>(data, size);
    case IF_BMP:
        return std::make_unique<TKelQtDecoder>(data, size, "bmp");
    default:
        return std::make_unique<TKelQtDecoder>(data, size, nullptr);
    }
}

// The header is read and its size checked against the limits and the file's byte count before any
// metadata is parsed; metadata is skipped for BMP. A decoder orientation outside 1..8 defers to
// the metadata.
bool OpenImage(const std::string& path, TOpenedImage& image, TKelCustomProperties& metadata,
               std::string& error) {
    if (!ReadFileBytes(path, image.Bytes, error))
        return false;
    const uint8_t* data = image.Bytes.data();
    const size_t size = image.Bytes.size();
    image.FormatId = DetectImageFormat(data, size);
    image.Decoder = CreateDecoder(image.FormatId, data, size);
    if (!image.Decoder->ReadHeader(error) ||
        !CheckImageSize(image.Decoder->Width, image.Decoder->Height, error) ||
        !CheckDecodedSize(image.Decoder->Width, image.Decoder->Height, size, error))
        return false;
    if (image.FormatId != IF_BMP)
        ReadMetadata(data, size, metadata);
    image.Orientation = image.Decoder->Orientation;
    if (image.Orientation < 1 || image.Orientation > 8)
        image.Orientation = MetadataOrientation(metadata);
    return true;
}

// Returns 0 for values that are not finite, below 0.5 (which would round to 0) or beyond int;
// otherwise rounds with nearbyint, so 71.6 gives 72.
int RoundResolution(double dotsPerInch) {
    if (!std::isfinite(dotsPerInch) || dotsPerInch < 0.5 ||
        dotsPerInch > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(std::nearbyint(dotsPerInch));
}

// The format's own header first, then Exif, then the default.
void FillInfo(const TOpenedImage& image, const TKelCustomProperties& metadata,
              TKelImageInfo& info) {
    const TKelImageDecoder& decoder = *image.Decoder;
    const bool swap = SwapsAxes(image.Orientation);
    info.FormatId = image.FormatId;
    info.Width = swap ? decoder.Height : decoder.Width;
    info.Height = swap ? decoder.Width : decoder.Height;
    double x = decoder.ResolutionX;
    double y = decoder.ResolutionY;
    if (RoundResolution(x) == 0 || RoundResolution(y) == 0)
        if (!MetadataResolution(metadata, x, y))
            x = y = 0;
    if (RoundResolution(x) == 0 || RoundResolution(y) == 0)
        x = y = DefaultResolution;
    info.ResolutionX = RoundResolution(swap ? y : x);
    info.ResolutionY = RoundResolution(swap ? x : y);
}

// Refused before the pixels are asked for, so that a picture the machine
// cannot hold fails with a reason instead of taking the memory others need.
bool DecodedPixelsFit(const TKelImageDecoder& decoder, std::string& error) {
    // Uses the stored size: three bytes per pixel. Two int factors below 2^31 times 3 stay below
    // 2^64.
    if (MemoryFits(static_cast<uint64_t>(decoder.Width) * static_cast<uint64_t>(decoder.Height) *
                   3))
        return true;
    error = "There is not enough memory for an image of " + std::to_string(decoder.Width) + " x " +
            std::to_string(decoder.Height) + " pixels.";
    return false;
}

// Sizes come from DecodeWidth and DecodeHeight, so a JPEG reduced by ReduceTo is allocated at its
// reduced size, swapped for orientations 5 to 8.
bool DecodeUpright(TKelImageDecoder& decoder, int orientation, const TKelPixelAllocator& allocate,
                   std::string& error) {
    const int width = decoder.DecodeWidth;
    const int height = decoder.DecodeHeight;
    const bool swap = SwapsAxes(orientation);
    const int uprightWidth = swap ? height : width;
    const int uprightHeight = swap ? width : height;
    TKelPixels* target = allocate(uprightWidth, uprightHeight);
    // Any result the decoder cannot write into safely (no bits, another format, another size, rows
    // shorter than 3 bytes per pixel) is reported as a lack of memory.
    if (target == nullptr || target->Bits == nullptr || target->PixelFormat != PF_BGR24 ||
        target->Width != uprightWidth || target->Height != uprightHeight ||
        target->Stride < static_cast<int64_t>(uprightWidth) * 3) {
        error = "There is not enough memory for an image of " + std::to_string(uprightWidth) +
                " x " + std::to_string(uprightHeight) + " pixels.";
        return false;
    }
    const TOrientationStep& step = OrientationSteps[orientation];
    if (step.Permutation == TOrientationStep::None)
        return decoder.Decode(TKelDecodeTarget{target, step.BottomUp}, error);

    // A permutation needs the stored picture in a second buffer, so the stored and upright copies
    // exist together until TurnPixels or MirrorPixelsHorizontal has filled the target.
    TKelPixelBuffer stored;
    if (!stored.SetFormat(PF_BGR24, Rect(0, 0, width, height))) {
        error = "There is not enough memory to turn the image upright.";
        return false;
    }
    if (!decoder.Decode(TKelDecodeTarget{&stored, step.BottomUp}, error))
        return false;
    // For orientation 6, a 400 x 300 stored picture decodes top-down into stored, and TurnPixels
    // kind 3 turns it clockwise into a 300 x 400 target.
    const bool permuted = step.Permutation == TOrientationStep::MirrorHorizontal
                              ? MirrorPixelsHorizontal(stored, *target)
                              : TurnPixels(stored, *target, step.TurnKind);
    if (!permuted)
        error = "The image could not be turned upright.";
    return permuted;
}

} // namespace

// Metadata goes to the caller's properties when given, else to a local set that is discarded. Only
// this path checks DecodedPixelsFit before decoding.
bool LoadImageFile(const std::string& path, const TKelPixelAllocator& allocate, TKelImageInfo& info,
                   TKelCustomProperties* properties, std::string& error) {
    TKelCustomProperties local;
    TKelCustomProperties& metadata = properties != nullptr ? *properties : local;
    TOpenedImage image;
    if (!OpenImage(path, image, metadata, error) || !DecodedPixelsFit(*image.Decoder, error) ||
        !DecodeUpright(*image.Decoder, image.Orientation, allocate, error)) {
        // The size the header claims, when it was read, tells a picture too
        // large for the limits from a damaged one.
        if (image.Decoder) {
            info.Width = image.Decoder->Width;
            info.Height = image.Decoder->Height;
        }
        return false;
    }
    FillInfo(image, metadata, info);
    // Incomplete reports that the file lacked its end though the whole picture was decoded.
    info.Incomplete = image.Decoder->Incomplete;
    return true;
}

// The box fit is computed on the upright size from FillInfo, then swapped back for orientations 5
// to 8, because ReduceTo takes the stored orientation. info keeps the full upright size, not the
// thumbnail's.
bool LoadImageThumbnail(const std::string& path, int boxWidth, int boxHeight,
                        const TKelPixelAllocator& allocate, TKelImageInfo& info,
                        std::string& error) {
    TKelCustomProperties metadata;
    TOpenedImage image;
    if (!OpenImage(path, image, metadata, error))
        return false;
    FillInfo(image, metadata, info);
    // The picture fitted into the box, never enlarged, in stored orientation.
    const int64_t width = info.Width;
    const int64_t height = info.Height;
    const int64_t boxW = std::max(boxWidth, 1);
    const int64_t boxH = std::max(boxHeight, 1);
    int64_t fitWidth = boxW;
    // Ceiling division keeps the fitted side at least as large as the exact ratio. For 4000 x 3000
    // in a 200 x 200 box: 200 x 150. For 3000 x 4000, height first comes to 267, the test below
    // holds, and the fit becomes 150 x 200.
    int64_t fitHeight = (boxW * height + width - 1) / width;
    if (width * boxH < height * boxW) {
        fitHeight = boxH;
        fitWidth = (boxH * width + height - 1) / height;
    }
    // Never larger than the picture and never below one pixel.
    fitWidth = std::clamp<int64_t>(fitWidth, 1, width);
    fitHeight = std::clamp<int64_t>(fitHeight, 1, height);
    if (SwapsAxes(image.Orientation))
        std::swap(fitWidth, fitHeight);
    image.Decoder->ReduceTo(static_cast<int>(fitWidth), static_cast<int>(fitHeight));
    const bool decoded = DecodeUpright(*image.Decoder, image.Orientation, allocate, error);
    // Copied even when decoding fails.
    info.Incomplete = image.Decoder->Incomplete;
    return decoded;
}

// Header and metadata only; no pixels are decoded.
bool ReadImageInfo(const std::string& path, TKelImageInfo& info, TKelCustomProperties* properties,
                   std::string& error) {
    TKelCustomProperties local;
    TKelCustomProperties& metadata = properties != nullptr ? *properties : local;
    TOpenedImage image;
    if (!OpenImage(path, image, metadata, error))
        return false;
    FillInfo(image, metadata, info);
    return true;
}

// Only the part of rect inside the pixels is saved; an empty intersection fails. JPEG, PNG and
// TIFF are encoded into memory, given metadata, then written by SaveFileSafely. BMP returns early
// through SaveBmpFile and never reaches WriteMetadata.
bool SaveImageFile(const std::string& path, int formatId, const TKelPixels& pixels,
                   const TRect& rect, const TKelCustomProperties* properties,
                   const TKelSaveOptions& options, std::string& error) {
    TRect part;
    if (pixels.Bits == nullptr || pixels.PixelFormat != PF_BGR24 ||
        !IntersectRect(part, rect, pixels.Bounds())) {
        error = "There is no image to save.";
        return false;
    }
    std::vector<uint8_t> file;
    bool ok;
    switch (formatId) {
    case IF_JPEG:
        ok = EncodeJpeg(pixels, part, options.Quality, options.ResolutionX, options.ResolutionY,
                        file, error);
        break;
    case IF_PNG:
        ok = EncodePng(pixels, part, options.ResolutionX, options.ResolutionY, file, error);
        break;
    case IF_TIFF:
        ok = EncodeTiff(pixels, part, options.ResolutionX, options.ResolutionY, file, error);
        break;
    case IF_BMP:
        // Written straight from the picture's rows; BMP carries no metadata.
        return SaveBmpFile(path, pixels, part, options.ResolutionX, options.ResolutionY, error);
    default:
        error = "Images cannot be saved in this format.";
        return false;
    }
    // An empty set when the caller gives none, so the stamp and size are still written.
    const TKelCustomProperties none;
    ok = ok && WriteMetadata(file, formatId, properties != nullptr ? *properties : none,
                             options.Stamp, part.Width(), part.Height(), error);
    return ok && SaveFileSafely(path, file.data(), file.size(), error);
}

// A BMP yields an empty list and success.
bool ReadMetadataItems(const std::string& path, std::vector<TKelMetadataItem>& items,
                       std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error))
        return false;
    items.clear();
    if (DetectImageFormat(bytes.data(), bytes.size()) != IF_BMP)
        items = DescribeMetadata(bytes.data(), bytes.size());
    return true;
}

// The modification time is taken in nanoseconds, for example 10 s and 5 ns give 10000000005.
// Anything other than a regular file fails.
bool ReadFileStamp(const std::string& path, TKelFileStamp& stamp) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    stamp.Size = static_cast<uintmax_t>(status.st_size);
    stamp.ModifiedNanoseconds =
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

namespace {

// Compared row by row through PixelAddress, because strides may differ; only Width * 3 bytes of
// each row take part, so row padding is ignored.
bool SamePicture(const TKelPixels& a, const TKelPixels& b) {
    if (a.Width != b.Width || a.Height != b.Height)
        return false;
    const size_t rowBytes = static_cast<size_t>(a.Width) * 3;
    for (int y = 0; y < a.Height; ++y)
        if (std::memcmp(a.PixelAddress(0, y), b.PixelAddress(0, y), rowBytes) != 0)
            return false;
    return true;
}

// The four moves that exchange width and height.
bool SwapsSides(TKelJpegTransform transform) {
    return transform == TKelJpegTransform::Rotate90 || transform == TKelJpegTransform::Rotate270 ||
           transform == TKelJpegTransform::Transpose || transform == TKelJpegTransform::Transverse;
}

// The bounds of the stored picture once transform has moved it.
TRect MovedBounds(const TKelPixels& stored, TKelJpegTransform transform) {
    return SwapsSides(transform) ? Rect(0, 0, stored.Height, stored.Width) : stored.Bounds();
}

// The stored picture moved as transform moves a JPEG's blocks, into moved.
bool MovePixels(const TKelPixels& stored, TKelJpegTransform transform, TKelPixelBuffer& moved) {
    const TRect bounds = MovedBounds(stored, transform);
    if (!moved.SetFormat(PF_BGR24, bounds))
        return false;
    // A transpose is a clockwise turn mirrored, a transverse an anticlockwise one.
    const auto turnThenMirror = [&](int kind) {
        TKelPixelBuffer turned;
        return turned.SetFormat(PF_BGR24, bounds) && TurnPixels(stored, turned, kind) &&
               MirrorPixelsHorizontal(turned, moved);
    };
    switch (transform) {
    case TKelJpegTransform::None:
        moved.CopyFrom(stored);
        return true;
    case TKelJpegTransform::Rotate90:
        return TurnPixels(stored, moved, TurnClockwise);
    case TKelJpegTransform::Rotate180:
        return TurnPixels(stored, moved, TurnHalf);
    case TKelJpegTransform::Rotate270:
        return TurnPixels(stored, moved, TurnAnticlockwise);
    case TKelJpegTransform::FlipHorizontal:
        return MirrorPixelsHorizontal(stored, moved);
    case TKelJpegTransform::FlipVertical:
        return MirrorPixelsVertical(stored, moved);
    case TKelJpegTransform::Transpose:
        return turnThenMirror(TurnClockwise);
    case TKelJpegTransform::Transverse:
        return turnThenMirror(TurnAnticlockwise);
    }
    return false;
}

constexpr const char* NotAMove = "The picture is no longer a turn or mirror of the original file.";

} // namespace

// The stamp is checked before opening and again after the bytes are read, so the file decoded
// matches the one the picture came from at both checks. The first move whose pixels equal the
// picture exactly is the one the file is transformed by.
bool MakeLosslessJpeg(const std::string& sourcePath, const TKelFileStamp& stamp,
                      const TKelPixels& picture, bool trim, TKelLosslessJpeg& result,
                      std::string& why) {
    result = TKelLosslessJpeg{};
    TKelFileStamp now;
    if (!ReadFileStamp(sourcePath, now) || !(now == stamp)) {
        why = "The original file has changed since it was opened.";
        return false;
    }
    TOpenedImage image;
    TKelCustomProperties metadata;
    TKelPixelBuffer stored;
    if (!OpenImage(sourcePath, image, metadata, why))
        return false;
    // Also rejects a file that is no longer a JPEG.
    if (image.FormatId != IF_JPEG || !ReadFileStamp(sourcePath, now) || !(now == stamp)) {
        why = "The original file has changed since it was opened.";
        return false;
    }
    // Every move keeps the sides or swaps them: a picture of another size
    // (straightened, resized, cropped) is told from the header, before
    // decoding.
    const int storedWidth = image.Decoder->DecodeWidth;
    const int storedHeight = image.Decoder->DecodeHeight;
    // Compared with the stored size, either way round.
    if (!(picture.Width == storedWidth && picture.Height == storedHeight) &&
        !(picture.Width == storedHeight && picture.Height == storedWidth)) {
        why = NotAMove;
        return false;
    }
    // Orientation 1 never permutes, so DecodeUpright decodes straight into stored through this
    // allocator.
    const auto allocate = [&](int width, int height) -> TKelPixels* {
        return stored.SetFormat(PF_BGR24, Rect(0, 0, width, height)) ? &stored : nullptr;
    };
    // As stored: the Exif orientation is one of the moves looked for.
    if (!DecodeUpright(*image.Decoder, 1, allocate, why))
        return false;
    // The order matters when several moves fit the size: a square picture that several moves
    // reproduce, for example one of a single colour, takes the first, None.
    for (const TKelJpegTransform transform :
         {TKelJpegTransform::None, TKelJpegTransform::Rotate90, TKelJpegTransform::Rotate180,
          TKelJpegTransform::Rotate270, TKelJpegTransform::FlipHorizontal,
          TKelJpegTransform::FlipVertical, TKelJpegTransform::Transpose,
          TKelJpegTransform::Transverse}) {
        const TRect bounds = MovedBounds(stored, transform);
        if (bounds.Width() != picture.Width || bounds.Height() != picture.Height)
            continue;
        TKelPixelBuffer moved;
        if (!MovePixels(stored, transform, moved)) {
            why = "There is not enough memory to compare the picture with the original file.";
            return false;
        }
        if (!SamePicture(moved, picture))
            continue;
        int width = 0;
        int height = 0;
        if (!JpegMovableSize(image.Bytes.data(), image.Bytes.size(), transform, width, height)) {
            why = "The original file cannot be read again.";
            return false;
        }
        // JpegMovableSize reports the size in stored orientation; it is swapped for moves that
        // swap sides. For instance, 100 x 80 stored, Rotate90, movable 96 x 80 gives a result of
        // 80 x 96, trimmed.
        result.Width = SwapsSides(transform) ? height : width;
        result.Height = SwapsSides(transform) ? width : height;
        result.Trimmed = width != storedWidth || height != storedHeight;
        if (result.Trimmed && (width == 0 || height == 0)) {
            why = "The picture is too small to be turned without re-encoding.";
            // Reset so that a failed result does not claim a trim.
            result.Trimmed = false;
            return false;
        }
        if (result.Trimmed && !trim) {
            why = "The picture cannot be turned without loss: the edge blocks would be cut.";
            return false;
        }
        return TransformJpegLossless(image.Bytes.data(), image.Bytes.size(), transform, trim,
                                     result.Data, why);
    }
    // No move of the stored picture equals the given pixels.
    why = NotAMove;
    return false;
}

// jpeg is changed in place: the JFIF density is written first, then the metadata with the given
// size; the file is written only if both succeed.
bool SaveLosslessJpeg(const std::string& path, std::vector<uint8_t>& jpeg, int width, int height,
                      const TKelCustomProperties* properties, const TKelSaveOptions& options,
                      std::string& error) {
    WriteJfifDensity(jpeg, options.ResolutionX, options.ResolutionY);
    const TKelCustomProperties none;
    if (!WriteMetadata(jpeg, IF_JPEG, properties != nullptr ? *properties : none, options.Stamp,
                       width, height, error))
        return false;
    return SaveFileSafely(path, jpeg.data(), jpeg.size(), error);
}

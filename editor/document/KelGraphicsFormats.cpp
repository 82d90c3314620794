/*
 * Implements the image format list and the load and save paths of image documents. LoadDocument
 * checks that the path can be opened, tries the plug-in exchange file and falls back to the codecs
 * through LoadImage; a failure empties the document with Unfill, and success shares
 * CommittedPixels with Image. SaveDocument writes exchange files directly. For other formats it
 * removes embedded thumbnail tags and stamps the software and time; for JPEG it tries a lossless
 * save from the source file first. FLastError, FLastOpenFailure and the LastOpen and LastSave
 * flags report the latest call.
 */
#include "editor/document/KelGraphicsFormats.h"

#include "editor/document/KelDocumentHost.h"
#include "editor/document/KelExchangeFile.h"
#include "editor/document/KelGraphicsDocument.h"
#include "editor/document/KelGraphicsFileInfo.h"
#include "editor/document/KelGraphicsThumbnail.h"
#include "editor/document/KelOpenFailure.h"
#include "imaging/codec/KelImageFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace {

// Items returns entries by their position in this table.
const std::array<TKelFileFormatInfo, 4> FormatTable{{
    {IF_JPEG, "JPEG", "*.JPG;*.JPEG", ".jpg"},
    {IF_TIFF, "TIFF", "*.TIF;*.TIFF", ".tif"},
    {IF_PNG, "PNG", "*.PNG", ".png"},
    {IF_BMP, "BMP", "*.BMP;*.RLE;*.DIB", ".bmp"},
}};

// The embedded thumbnail's picture and directory; 0x501A is not one of them.
bool IsThumbnailTag(uint32_t id) {
    return (id >= 0x5012 && id <= 0x5019) || (id >= 0x501B && id <= 0x503B);
}

void RemoveThumbnailTags(TKelCustomProperties& properties) {
    // Ids are collected first and removed afterwards, so no record is removed while Records() is
    // being walked.
    std::vector<uint32_t> ids;
    for (const TKelPropertyRecord& record : properties.Records())
        if (IsThumbnailTag(record.Id))
            ids.push_back(record.Id);
    for (const uint32_t id : ids)
        properties.Remove(id);
}

// SourceStamp, CropRect and the resolution fields are left as they are.
void Unfill(TKelGraphicsDocument& document) {
    document.Image.Release();
    document.OriginalImage.Release();
    document.CommittedPixels.Release();
    document.Properties.Clear();
    document.SourceJpeg.clear();
}

bool IsFolderOrMissing(const std::string& fileName) {
    std::error_code error;
    const auto status = std::filesystem::status(fileName, error);
    // A status error, such as a path that cannot be reached, counts as missing, so no info is
    // made.
    return error || !std::filesystem::exists(status) || std::filesystem::is_directory(status);
}

constexpr const char* NoMemory = "There is not enough memory for this image.";

// Now, or the moment SOURCE_DATE_EPOCH gives in seconds: the convention for
// outputs that come out the same byte for byte whenever they are made.
std::time_t SaveTime() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    const std::string_view digits = epoch != nullptr ? epoch : "";
    std::time_t seconds = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    // Example: "12abc" is refused because parsing stops before the end, and "-5" is refused
    // because it is negative; both fall back to the current time, as does an unset variable.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        seconds < 0)
        return std::time(nullptr);
    return seconds;
}

} // namespace

TKelFileFormatInfo TKelGraphicsFormats::Items(int index) const {
    // An index out of range gives a default-constructed entry.
    if (index < 0 || index >= Count())
        return {};
    return FormatTable[static_cast<size_t>(index)];
}

bool TKelGraphicsFormats::GetFileInfo(const std::string& fileName,
                                      std::unique_ptr<TKelFileInfo>& info) const {
    if (IsFolderOrMissing(fileName))
        return false;
    // True even when the file turns out to be unreadable, in which case the info's Text is empty.
    info = std::make_unique<TKelGraphicsFileInfo>(fileName);
    return true;
}

bool TKelGraphicsFormats::GetThumbnail(const std::string& fileName, int width,
                                       std::unique_ptr<TKelThumbnail>& thumbnail,
                                       int height) const {
    TKelPixelBuffer decoded;
    TKelImageInfo info;
    std::string error;
    // The loader decides the size and asks for pixels through this allocator, which decodes into
    // decoded. thumbnail is assigned only after every step has succeeded.
    const TKelPixelAllocator allocate = [&decoded](int w, int h) -> TKelPixels* {
        return decoded.SetFormat(PF_BGR24, Rect(0, 0, w, h)) ? &decoded : nullptr;
    };
    if (!LoadImageThumbnail(fileName, width, height, allocate, info, error))
        return false;
    std::unique_ptr<TKelGraphicsThumbnail> made =
        TKelGraphicsThumbnail::Create(decoded, width, height);
    if (!made)
        return false;
    thumbnail = std::move(made);
    return true;
}

bool TKelGraphicsFormats::LoadDocument(TKelDocument& document, const std::string& fileName,
                                       int32_t& formatId) {
    // The outcome fields are reset first, so nothing is left over from an earlier open.
    FLastError.clear();
    FLastOpenFailure = TKelOpenFailure::None;
    LastOpenIncomplete = false;
    auto* graphics = dynamic_cast<TKelGraphicsDocument*>(&document);
    if (graphics == nullptr) {
        FLastError = "This document cannot hold an image.";
        FLastOpenFailure = TKelOpenFailure::NotAnImage;
        return false;
    }
    // Nothing that is not a readable file is opened at all: a FIFO would
    // block the reads below.
    FLastOpenFailure = CheckOpenable(fileName, &FLastError);
    if (FLastOpenFailure != TKelOpenFailure::None) {
        Unfill(*graphics);
        return false;
    }
    // id keeps ExchangeFormatId on the exchange path, and only LoadImage replaces it with a
    // codec's format.
    int32_t id = ExchangeFormatId;
    bool loaded = false;
    switch (ReadExchangeFile(fileName, graphics->Image, FLastError)) {
    case TKelExchangeResult::Loaded:
        loaded = graphics->OriginalImage.AssignPixels(*graphics->Image.Pixels());
        if (!loaded) {
            FLastError = NoMemory;
            FLastOpenFailure = TKelOpenFailure::TooLarge;
        }
        break;
    case TKelExchangeResult::Failed:
        // A complete header whose picture is beyond the limit or memory.
        FLastOpenFailure = TKelOpenFailure::TooLarge;
        break;
    case TKelExchangeResult::CutShort:
        FLastOpenFailure = TKelOpenFailure::Damaged;
        break;
    case TKelExchangeResult::NotExchangeFile:
        loaded = LoadImage(*graphics, fileName, id);
        break;
    }
    if (!loaded) {
        Unfill(*graphics);
        return false;
    }
    // CommittedPixels is shared only once both images hold the loaded picture.
    graphics->ResetCommittedPixels();
    formatId = id;
    return true;
}

bool TKelGraphicsFormats::LoadImage(TKelGraphicsDocument& document, const std::string& fileName,
                                    int32_t& formatId) {
    document.Properties.Clear();
    bool memoryRefused = false;
    // memoryRefused lets ClassifyDecodeFailure tell an allocation that was refused from a file
    // that could not be decoded.
    const TKelPixelAllocator allocate = [&document, &memoryRefused](int width,
                                                                    int height) -> TKelPixels* {
        memoryRefused = !document.Image.Allocate(width, height, PF_BGR24);
        return memoryRefused ? nullptr : document.Image.Pixels();
    };
    TKelImageInfo info;
    // Zeroed so that ClassifyDecodeFailure gets 0 x 0 unless the decoder filled in a size.
    info.Width = info.Height = 0;
    document.SourceJpeg.clear();
    // Before reading: a change while it is read shows at save time.
    const bool stamped = ReadFileStamp(fileName, document.SourceStamp);
    if (!LoadImageFile(fileName, allocate, info, &document.Properties, FLastError)) {
        FLastOpenFailure = ClassifyDecodeFailure(fileName, info.Width, info.Height, memoryRefused);
        return false;
    }
    if (!document.OriginalImage.AssignPixels(*document.Image.Pixels())) {
        FLastError = NoMemory;
        FLastOpenFailure = TKelOpenFailure::TooLarge;
        return false;
    }
    document.Properties.ResolutionX = info.ResolutionX;
    document.Properties.ResolutionY = info.ResolutionY;
    LastOpenIncomplete = info.Incomplete;
    // SourceJpeg is set only when the stamp was read beforehand and the file is JPEG, and
    // MakeLossless needs both.
    if (stamped && info.FormatId == IF_JPEG)
        document.SourceJpeg = fileName;
    formatId = info.FormatId;
    return true;
}

bool TKelGraphicsFormats::SaveDocument(TKelDocument& document, const std::string& fileName,
                                       int32_t formatId) {
    FLastError.clear();
    auto* graphics = dynamic_cast<TKelGraphicsDocument*>(&document);
    if (graphics == nullptr) {
        FLastError = "This document holds no image.";
        return false;
    }
    // The exchange format is accepted although it is not in FormatTable.
    if (formatId != ExchangeFormatId && IndexOf(formatId) < 0) {
        FLastError = "Images cannot be saved in this format.";
        return false;
    }
    LastSaveLossless = false;
    LastSaveTrimmed = false;
    bool trim = TrimPartialBlocks;
    // Without an Editor, a JPEG save uses the stored JPEGQuality and TrimPartialBlocks without
    // asking.
    if (formatId == IF_JPEG && Editor != nullptr) {
        int quality = JPEGQuality;
        TKelJpegSaveChoice choice = JpegChoice(*graphics);
        // Declining the options abandons the save; no error to show.
        if (!Editor->AskJpegQuality(quality, choice))
            return false;
        JPEGQuality = std::clamp(quality, 0, 100);
        trim = choice.TrimOffered && choice.Trim;
    }
    // The tools hear of the save before the pixels are fetched, since they may render anew.
    graphics->NotifySaving();
    const TKelPixels* pixels = graphics->GetImageBuffer();
    if (pixels == nullptr) {
        FLastError = "There is no image to save.";
        return false;
    }
    // An exchange file skips thumbnail removal, save options and the lossless path.
    // ExchangeInPlace chooses between overwriting in place and replacing the file safely.
    if (formatId == ExchangeFormatId)
        return ExchangeInPlace ? WriteExchangeFile(fileName, *pixels, FLastError)
                               : SaveExchangeFile(fileName, *pixels, FLastError);
    RemoveThumbnailTags(graphics->Properties);
    TKelSaveOptions options;
    options.Quality = JPEGQuality;
    options.ResolutionX = graphics->Properties.ResolutionX;
    options.ResolutionY = graphics->Properties.ResolutionY;
    options.Stamp.Software = SavingSoftware();
    options.Stamp.Time = SaveTime();
    // The tools may have rendered anew on hearing of the save: decide on the
    // pixels that are written.
    bool saved;
    TKelLosslessJpeg lossless;
    // LastSaveLossless is true only when the lossless write itself succeeded.
    if (formatId == IF_JPEG && MakeLossless(*graphics, trim, lossless)) {
        saved = LastSaveLossless =
            SaveLosslessJpeg(fileName, lossless.Data, lossless.Width, lossless.Height,
                             &graphics->Properties, options, FLastError);
        LastSaveTrimmed = saved && lossless.Trimmed;
    } else {
        // Only this path passes the crop, because MakeLossless refuses any document with a crop.
        saved = SaveImageFile(fileName, formatId, *pixels, graphics->GetCropRect(),
                              &graphics->Properties, options, FLastError);
    }
    // Written over the original, the new file is where a later lossless save
    // starts (its decoded picture need not equal ours, which the comparison
    // then tells).
    if (saved && formatId == IF_JPEG && !graphics->SourceJpeg.empty()) {
        std::error_code error;
        // If the saved file is the source and its stamp cannot be read again, SourceJpeg is
        // cleared, so later JPEG saves encode instead.
        if (std::filesystem::weakly_canonical(fileName, error) ==
                std::filesystem::weakly_canonical(graphics->SourceJpeg, error) &&
            !ReadFileStamp(graphics->SourceJpeg, graphics->SourceStamp))
            graphics->SourceJpeg.clear();
    }
    return saved;
}

bool TKelGraphicsFormats::MakeLossless(TKelGraphicsDocument& document, bool trim,
                                       TKelLosslessJpeg& jpeg) const {
    const TKelPixels* pixels = document.GetImageBuffer();
    // Any of these conditions means encoding instead, and the reason MakeLosslessJpeg gives is
    // discarded.
    if (Recompress || document.SourceJpeg.empty() || pixels == nullptr || document.HasCropRect())
        return false;
    std::string why;
    return MakeLosslessJpeg(document.SourceJpeg, document.SourceStamp, *pixels, trim, jpeg, why);
}

TKelJpegSaveChoice TKelGraphicsFormats::JpegChoice(TKelGraphicsDocument& document) const {
    TKelJpegSaveChoice choice;
    TKelLosslessJpeg lossless;
    // This attempt is made without trimming. Trimming is offered only when it failed but reported
    // Trimmed, with the size that attempt gave and TrimPartialBlocks as the default.
    choice.Lossless = MakeLossless(document, false, lossless);
    choice.TrimOffered = !choice.Lossless && lossless.Trimmed;
    if (choice.TrimOffered) {
        choice.TrimmedWidth = lossless.Width;
        choice.TrimmedHeight = lossless.Height;
        choice.Trim = TrimPartialBlocks;
    }
    return choice;
}

// Goes into the software stamp of every file saved through SaveImageFile or SaveLosslessJpeg.
std::string SavingSoftware() {
    return "Verlome " VERLOME_VERSION;
}

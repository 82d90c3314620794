/*
 * Builds the preview text for an image file from ReadImageInfo's header data and metadata records,
 * without decoding pixels. Lines for format, size, date and camera are added in that order, each
 * only when its value is not empty. Make and model come from their tags, and the date prefers the
 * original-date tag over the plain one. A failed read leaves Text empty.
 */
#include "editor/document/KelGraphicsFileInfo.h"

#include "core/KelLocalizer.h"
#include "core/KelStringNumbers.h"
#include "imaging/codec/KelImageFile.h"

#include <algorithm>

namespace {

constexpr uint32_t TagMake = 271;
constexpr uint32_t TagModel = 272;
constexpr uint32_t TagDateTime = 306;
constexpr uint32_t TagDateTimeOriginal = 0x9003;

// Any id not listed gives an empty name, and then no format line is written.
std::string FormatName(int formatId) {
    switch (formatId) {
    case IF_JPEG:
        return "JPEG";
    case IF_TIFF:
        return "TIFF";
    case IF_PNG:
        return "PNG";
    case IF_BMP:
        return "BMP";
    default:
        return {};
    }
}

// The tag's value up to its first zero byte; empty when the tag is absent.
std::string TagText(const TKelCustomProperties& properties, uint32_t id) {
    const TKelPropertyRecord* record = properties.Items(properties.IndexOf(id));
    if (record == nullptr)
        return {};
    const auto bytes = record->Bytes();
    // Reading stops at the first zero byte, so the terminating zero and anything after it are
    // dropped; a value without one is taken whole.
    return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), uint8_t{0}));
}

} // namespace

TKelGraphicsFileInfo::TKelGraphicsFileInfo(const std::string& fileName) : TKelFileInfo(fileName) {
    TKelImageInfo info;
    TKelCustomProperties metadata;
    std::string error;
    if (!ReadImageInfo(fileName, info, &metadata, error))
        return;
    const std::string format = FormatName(info.FormatId);
    const std::string make = TagText(metadata, TagMake);
    // A make and a model are joined by one space, and a missing make gives the model alone.
    const std::string camera = make + (make.empty() ? "" : " ") + TagText(metadata, TagModel);
    if (!format.empty())
        Text = GetLocalString(FormatLabelString) + ": " + format;
    const auto addLine = [this](int label, const std::string& value) {
        if (!value.empty())
            Text += '\n' + GetLocalString(label) + ": " + value;
    };
    // The size line always has a value, so it is written whenever the file's information was read.
    addLine(SizeLabelString, std::to_string(info.Width) + " x " + std::to_string(info.Height));
    // When the photo was taken; a save sets the other date to its own time.
    std::string date = TagText(metadata, TagDateTimeOriginal);
    if (date.empty())
        date = TagText(metadata, TagDateTime);
    addLine(DateLabelString, date);
    addLine(CameraLabelString, camera);
}

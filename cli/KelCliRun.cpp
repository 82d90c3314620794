/*
 * Does one file's run within this process. It installs a command-line host as the editor, picks
 * the output format, loads the input, applies each operation in order through the rotation, resize
 * and flip tool cores, and saves. With filtered rendering, any-angle turns are only accumulated
 * and rendered once, before writing or before a resize. TStageTimes reports each stage's
 * milliseconds, and TSavingClock lets the save be split into rendering and encoding. PrintFileInfo
 * and PrintLevel are separate entry points that read a file and print about it.
 */
#include "cli/KelCliRun.h"

#include "cli/KelCliHost.h"
#include "core/KelLocalizer.h"
#include "editor/document/KelExchangeFile.h"
#include "editor/document/KelGraphicsDocument.h"
#include "imaging/codec/KelImageFile.h"
#include "tools/engine/KelRotationGeometry.h"
#include "tools/logic/KelFlipToolCore.h"
#include "tools/logic/KelGraphicsToolCore.h"
#include "tools/logic/KelResizeToolCore.h"
#include "tools/logic/KelRotationToolCore.h"
#include "tools/logic/KelSnapshotCompressor.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>

namespace {

using TClock = std::chrono::steady_clock;

// Hears DocumentSaving after every tool, so a save splits into the tools'
// work (the filtered rendering) and the encoding.
class TSavingClock : public TKelGraphicsToolCore {
public:
    TSavingClock() : TKelGraphicsToolCore(nullptr) {}
    // Stays empty if the save never reaches the tools' saving event.
    void DocumentSaving(TKelGraphicsDocument&) override { ToolsDone = TClock::now(); }
    std::optional<TClock::time_point> ToolsDone;
};

// Milliseconds between two moments, one line per stage.
class TStageTimes {
public:
    explicit TStageTimes(std::ostream* out) : Out(out), Last(TClock::now()) {}
    // Each stage is measured from the previous Done or from construction; an end given here
    // becomes the start of the next stage, and a null Out only moves the time on.
    void Done(const std::string& stage, TClock::time_point end = TClock::now()) {
        if (Out != nullptr)
            *Out << stage << ": " << std::fixed << std::setprecision(1)
                 << std::chrono::duration<double, std::milli>(end - Last).count() << " ms\n";
        Last = end;
    }

private:
    std::ostream* Out;
    TClock::time_point Last;
};

// "what: reason", or what alone when there is no reason.
std::string WithReason(const std::string& what, const std::string& reason) {
    return reason.empty() ? what : what + ": " + reason;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The format the output is written in: --format, else the registry's row
// whose masks take the output's extension.
bool OutputFormat(const TKelCommandLine& line, const TKelGraphicsFormats& formats,
                  int32_t& formatId, std::string& error) {
    if (line.FormatId) {
        formatId = *line.FormatId;
        return true;
    }
    // As the masks write it: "*.JPG".
    std::string pattern = Upper(std::filesystem::path(line.Output).extension().string());
    pattern.insert(pattern.begin(), '*');
    if (pattern == "*.PSPF") {
        formatId = ExchangeFormatId;
        return true;
    }
    for (int i = 0; i < formats.Count(); ++i) {
        std::istringstream masks(formats.Items(i).Mask);
        for (std::string mask; std::getline(masks, mask, ';');)
            if (mask == pattern) {
                formatId = formats.Items(i).Id;
                return true;
            }
    }
    error = "cannot tell the format of " + ShownName(line.Output) + " from its name; give --format";
    return false;
}

// The size --resize asks for, checked against what a file may hold.
bool ResizeTarget(const TKelCliOperation& operation, const TKelGraphicsDocument& document,
                  int& width, int& height, std::string& error) {
    // Without Percent the given size is only checked. With Percent, 3000 x 2000 at 33.3 gives 999
    // x 666, and a side that rounds to 0 becomes 1; long double holds an oversized result so it
    // can be refused before the cast to int.
    width = operation.Width;
    height = operation.Height;
    if (operation.Percent) {
        const auto scaled = [&](int size) {
            return std::max(1.0L, std::nearbyint(size * *operation.Percent / 100));
        };
        const long double w = scaled(document.Image.Width());
        const long double h = scaled(document.Image.Height());
        constexpr long double Largest = std::numeric_limits<int>::max();
        if (w > Largest || h > Largest) {
            error = operation.Text + ": the picture would be too large";
            return false;
        }
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
    if (!CheckImageSize(width, height, error)) {
        error = WithReason(operation.Text, error);
        return false;
    }
    return true;
}

// The picture's lines of an exchange file for --info, the labels as the
// open dialog's.
void PrintExchangeInfo(const TKelExchangeHeader& header, std::ostream& out) {
    constexpr int FormatLabelString = 215;
    constexpr int SizeLabelString = 504;
    out << GetLocalString(FormatLabelString) << ": PSPF\n"
        << GetLocalString(SizeLabelString) << ": " << header.Width << " x " << header.Height
        << '\n';
}

struct TTools {
    TKelRotationToolCore& Rotation;
    TKelResizeToolCore& Resize;
    TKelFlipToolCore& Flip;
};

// An any-angle turn that is not rendered yet: the filtered rendering before
// writing starts from the original at the accumulated angle anyway, so
// a rendering now would be thrown away.
void DeferRotation(TKelRotationToolCore& rotation, long double delta) {
    // Only the angle changes; the two flags mark the picture as still to be rendered before
    // writing.
    rotation.SetAngle(rotation.Engine.Angle + delta);
    rotation.Engine.NeedsRender = true;
    rotation.RenderedResampled = false;
}

// unrendered carries a deferred turn from one call to the next; defer is true unless --nearest was
// given. It returns false with error set.
bool RunOperation(const TKelCliOperation& operation, TKelGraphicsDocument& document,
                  const TTools& tools, double leastConfidence, bool defer, bool& unrendered,
                  std::ostream& notes, std::string& error) {
    bool done = true;
    // Quarter turns and flips carry the accumulated angle along; a resize
    // needs the turned picture itself.
    if (unrendered && operation.Kind == TKelCliOperationKind::Resize) {
        unrendered = false;
        if (!tools.Rotation.RenderStep(document, 0)) {
            error = operation.Text + ": there is not enough memory for this picture";
            return false;
        }
    }
    switch (operation.Kind) {
    case TKelCliOperationKind::Rotate:
    case TKelCliOperationKind::AutoLevel: {
        long double delta = ClockwiseDegreesToAngle(operation.Degrees);
        if (operation.Kind == TKelCliOperationKind::AutoLevel) {
            TKelLevelSuggestion suggestion;
            const std::optional<long double> level =
                tools.Rotation.LevelAngle(document, &suggestion, leastConfidence);
            if (!level) {
                // RunBatch counts the file as unturned by this start. The break leaves done true,
                // so a picture with no level is not an error.
                notes << "verlome-cli: " << UnturnedNote;
                if (suggestion.Found)
                    notes << std::fixed << std::setprecision(2) << " (confidence "
                          << suggestion.Confidence << ", below " << leastConfidence << ')';
                else
                    notes << " found";
                notes << "; the picture is not turned\n";
                break;
            }
            // The delta brings the total angle to the level angle, whatever turns came before,
            // instead of adding to them.
            delta = ClockwiseDegreesToAngle(*level) - tools.Rotation.Engine.Angle;
        }
        if (defer) {
            DeferRotation(tools.Rotation, delta);
            unrendered = true;
            break;
        }
        done = tools.Rotation.RenderStep(document, delta);
        break;
    }
    case TKelCliOperationKind::TurnClockwise:
        done = tools.Rotation.ClockwiseClick(document);
        break;
    case TKelCliOperationKind::TurnAnticlockwise:
        done = tools.Rotation.AntiClockwiseClick(document);
        break;
    case TKelCliOperationKind::HalfTurn:
        done = tools.Rotation.HalfTurnClick(document);
        break;
    case TKelCliOperationKind::AutoCrop:
        // Set before the first operation.
        break;
    case TKelCliOperationKind::Resize: {
        int width = 0;
        int height = 0;
        if (!ResizeTarget(operation, document, width, height, error))
            return false;
        done = tools.Resize.Perform(document, width, height);
        break;
    }
    case TKelCliOperationKind::FlipHorizontal:
        done = tools.Flip.Flip(document, FlipKindHorizontal);
        break;
    case TKelCliOperationKind::FlipVertical:
        done = tools.Flip.Flip(document, FlipKindVertical);
        break;
    }
    // Any tool returning false is reported as a memory failure.
    if (!done)
        error = operation.Text + ": there is not enough memory for this picture";
    return done;
}

} // namespace

bool PrintFileInfo(const std::string& fileName, std::ostream& out, std::string& error) {
    std::error_code statusError;
    // The error code is ignored, so a missing path is also reported as "not a file".
    if (!std::filesystem::is_regular_file(fileName, statusError)) {
        error = "cannot read " + ShownName(fileName) + ": this is not a file";
        return false;
    }
    TKelExchangeHeader header;
    // An exchange file shows only its format and size; anything else needs image info, a file
    // description and its metadata, each of which can fail the call.
    if (ReadExchangeFileHeader(fileName, header)) {
        PrintExchangeInfo(header, out);
        return true;
    }
    TKelImageInfo image;
    std::unique_ptr<TKelFileInfo> info;
    if (!ReadImageInfo(fileName, image, nullptr, error) ||
        !TKelGraphicsFormats().GetFileInfo(fileName, info)) {
        error = WithReason("cannot read " + ShownName(fileName), error);
        return false;
    }
    std::vector<TKelMetadataItem> items;
    if (!ReadMetadataItems(fileName, items, error)) {
        error = WithReason("cannot read " + ShownName(fileName), error);
        return false;
    }
    out << info->GetDescription() << '\n';
    for (TKelMetadataItem& item : items) {
        // One line each: control characters show as dots, as exiftool shows them.
        std::replace_if(
            item.Value.begin(), item.Value.end(),
            [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '.');
        out << item.Name << ": " << item.Value << '\n';
    }
    return true;
}

bool PrintLevel(const std::string& fileName, double leastConfidence, std::ostream& out,
                std::string& error) {
    // The host is the global Editor during the load; its Formats give the load error.
    TKelCliHost host(80);
    TKelGraphicsDocument document;
    if (!document.LoadFromFile(fileName)) {
        error = WithReason("cannot open " + ShownName(fileName), host.Formats.LastError());
        return false;
    }
    TKelRotationToolCore rotation;
    TKelLevelSuggestion suggestion;
    const std::optional<long double> level =
        rotation.LevelAngle(document, &suggestion, leastConfidence);
    // Prints, for example, "angle=1.25 confidence=0.87", or "angle=none" with the confidence still
    // shown.
    out << std::fixed << std::setprecision(2) << "angle=";
    if (level)
        out << static_cast<double>(*level);
    else
        out << "none";
    out << " confidence=" << suggestion.Confidence << '\n';
    return true;
}

bool RunOperations(const TKelCommandLine& line, std::ostream* timings, std::ostream& notes,
                   std::string& error) {
    // The host is the Editor for the whole run, and its Formats hold the load and save errors read
    // below.
    TKelCliHost host(line.Quality);
    int32_t formatId = 0;
    if (!OutputFormat(line, host.Formats, formatId, error))
        return false;
    // In the window's creation order, which is the order tools hear of a
    // document's events.
    TKelRotationToolCore rotation;
    TKelResizeToolCore resize;
    TKelFlipToolCore flip(&rotation);
    TSavingClock savingClock;
    const TTools tools{rotation, resize, flip};

    TStageTimes times(timings);
    TKelGraphicsDocument document;
    if (!document.LoadFromFile(line.Input)) {
        error = WithReason("cannot open " + ShownName(line.Input), host.Formats.LastError());
        return false;
    }
    if (host.Formats.LastOpenIncomplete)
        notes << "verlome-cli: warning: " << line.Input
              << " is incomplete (its end is missing); the picture it holds is used\n";
    // "decode" covers the load and the open notice.
    document.NotifyOpened();
    times.Done("decode");

    // Nothing is ever undone here: snapshots stay raw and go with each
    // operation's states.
    TKelSnapshotCompressor::Instance().SetEnabled(false);
    // --autocrop crops every rendering, wherever it stands.
    if (std::any_of(line.Operations.begin(), line.Operations.end(),
                    [](const TKelCliOperation& operation) {
                        return operation.Kind == TKelCliOperationKind::AutoCrop;
                    }))
        rotation.SetAutoCrop(true);
    // These settings are made before any operation or save reads them.
    rotation.KeepAspectChange(line.KeepAspect);
    host.Formats.Recompress = line.Recompress;
    host.Formats.TrimPartialBlocks = line.Trim;
    // With the filtered rendering before writing, any-angle turns wait for
    // it and are rendered once.
    bool unrendered = false;
    for (const TKelCliOperation& operation : line.Operations) {
        if (!RunOperation(operation, document, tools, line.MinConfidence, !line.Nearest, unrendered,
                          notes, error))
            return false;
        // Cleared after each operation so earlier states do not pile up in memory.
        document.History.Clear();
        times.Done(operation.Text);
    }

    // The picture is final as rendered: nothing to render before writing.
    if (line.Nearest)
        rotation.RenderedResampled = true;
    if (!document.SaveToFile(line.Output, formatId)) {
        error = WithReason("cannot write " + ShownName(line.Output), host.Formats.LastError());
        return false;
    }
    // Only a few pixels, but the output's size or its quality is not what
    // the operations alone make.
    const TKelJpegSaveChoice& choice = host.LastChoice;
    if (host.Formats.LastSaveTrimmed)
        notes << "verlome-cli: " << ShownName(line.Output)
              << ": the partial edge blocks were cut off to keep the turn lossless; it is "
              << choice.TrimmedWidth << " x " << choice.TrimmedHeight << " pixels\n";
    else if (choice.TrimOffered && !line.Trim)
        notes << "verlome-cli: " << ShownName(line.Output)
              << ": encoded anew, since a lossless turn would cut the partial edge blocks "
                 "(--trim cuts them off)\n";
    // When the tools' moment is known, the time up to it is the rendering, and "encode" is
    // measured from it; otherwise "encode" covers the whole save.
    if (savingClock.ToolsDone)
        times.Done("rendering before writing", *savingClock.ToolsDone);
    times.Done("encode");
    return true;
}

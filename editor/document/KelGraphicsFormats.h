// The image editor's format registry: JPEG, TIFF, PNG and BMP files with
// their metadata, and the plug-in exchange file (format id -1).
#pragma once

#include "editor/document/KelDocumentFormats.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKelGraphicsDocument;
struct TKelJpegSaveChoice;
struct TKelLosslessJpeg;

// Format id of a document read from the plug-in exchange file.
constexpr int32_t ExchangeFormatId = -1;

class TKelGraphicsFormats : public TKelDocumentFormats {
public:
    int Count() const override { return 4; }
    // Rows 0 JPEG, 1 TIFF, 2 PNG, 3 BMP; an empty row for any other index.
    TKelFileFormatInfo Items(int index) const override;
    // False when fileName names no file or names a folder.
    bool GetFileInfo(const std::string& fileName,
                     std::unique_ptr<TKelFileInfo>& info) const override;
    // Decodes a reduced picture (JPEG scales while decoding) fitted into
    // width x height; false when the file cannot be decoded.
    bool GetThumbnail(const std::string& fileName, int width,
                      std::unique_ptr<TKelThumbnail>& thumbnail, int height) const override;

    // Fills a TKelGraphicsDocument from an exchange file or an image file;
    // the format comes from the content, never from the name. Any other
    // document, or a file that cannot be read, gives false with the document
    // left unfilled (empty images and metadata).
    bool LoadDocument(TKelDocument& document, const std::string& fileName,
                      int32_t& formatId) override;
    // Writes a TKelGraphicsDocument: the crop of Image with the metadata
    // (embedded thumbnail tags removed from the document for good) in a
    // table format, or the whole Image as an exchange file for -1 (see
    // ExchangeInPlace). JPEG asks the editor for the quality first. A JPEG
    // whose picture is only a turn or mirror of the JPEG file it was opened
    // from, uncropped, is saved by moving that file's compressed data, without
    // a loss; when the move would cut the partial blocks at the edges, only
    // if the editor's answer (or TrimPartialBlocks without an editor) says
    // to trim them, and the file is then that much smaller than the picture.
    // JPEG, TIFF and PNG files get this program as their Exif Software and
    // the save's time (SOURCE_DATE_EPOCH's when it is set) as their
    // DateTime. On failure an existing image file is untouched.
    bool SaveDocument(TKelDocument& document, const std::string& fileName,
                      int32_t formatId) override;

    // Quality 0..100 of the next JPEG; the editor keeps it in its settings.
    int32_t JPEGQuality = 80;
    // An exchange file is written back in place, into the file the host
    // application owns; false writes it as a new file that replaces the old
    // one only when complete, as image files are (verlome-cli's outputs).
    bool ExchangeInPlace = true;
    // A JPEG saved as JPEG is always encoded anew, even when its picture is
    // only a turn or mirror of the file it came from (verlome-cli's
    // --recompress).
    bool Recompress = false;
    // The editor's first answer to whether to trim the partial edge blocks
    // that stand in the way of a lossless save (verlome-cli's --trim).
    bool TrimPartialBlocks = false;
    // Whether the last successful save moved the original JPEG's compressed
    // data instead of encoding, and whether it trimmed partial edge blocks.
    bool LastSaveLossless = false;
    bool LastSaveTrimmed = false;

private:
    bool LoadImage(TKelGraphicsDocument& document, const std::string& fileName, int32_t& formatId);
    // The bytes of a lossless save of document's picture, when there is one
    // (see MakeLosslessJpeg).
    bool MakeLossless(TKelGraphicsDocument& document, bool trim, TKelLosslessJpeg& jpeg) const;
    // What a JPEG save of document can do without encoding.
    TKelJpegSaveChoice JpegChoice(TKelGraphicsDocument& document) const;
};

// "Verlome" and this build's version: the Exif Software of every save.
std::string SavingSoftware();

// The base of document format registries: which file formats a document
// type opens and saves, and the filter text of the file dialogs.
#pragma once

#include "core/KelTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IKelPainter;

// One row of a file dialog's type list. Texts are UTF-8.
struct TKelFileFormatInfo {
    int32_t Id = 0;
    std::string Description;
    std::string Mask;       // file-name patterns separated by ";"
    std::string DefaultExt; // with its dot; given to a saved name that has none
    bool operator==(const TKelFileFormatInfo&) const = default;
};

using TKelFileFormatArray = std::vector<TKelFileFormatInfo>;

// What the open dialog's preview says about a file.
class TKelFileInfo {
public:
    explicit TKelFileInfo(std::string fileName) : FileName(std::move(fileName)) {}
    virtual ~TKelFileInfo() = default;
    // A text about the file; empty here.
    virtual std::string GetDescription() const;

    const std::string FileName;
};

// A preview picture of a file.
class TKelThumbnail {
public:
    virtual ~TKelThumbnail() = default;
    // Paints into destRect (device pixels) and reports the part actually
    // covered in drawnRect. False when nothing could be drawn.
    virtual bool Draw(IKelPainter& dc, const TRect& destRect, TRect& drawnRect) = 0;
};

class TKelFileFormats {
public:
    virtual ~TKelFileFormats() = default;

    virtual int Count() const = 0;
    // The row for 0 <= index < Count().
    virtual TKelFileFormatInfo Items(int index) const = 0;
    // Creates the preview information of fileName; false (info untouched)
    // here.
    virtual bool GetFileInfo(const std::string& fileName,
                             std::unique_ptr<TKelFileInfo>& info) const;
    // Creates a thumbnail of fileName fitting width x height (device pixels);
    // false (thumbnail untouched) here.
    virtual bool GetThumbnail(const std::string& fileName, int width,
                              std::unique_ptr<TKelThumbnail>& thumbnail, int height) const;
    // Every row, in order.
    virtual void GetSaveFormats(TKelFileFormatArray& rows) const;
    // Every row, then "all supported" (string 146) with every mask joined,
    // then "all files" (string 147) with "*.*".
    virtual void GetOpenFormats(TKelFileFormatArray& rows) const;

    // Index of the first row with id, or -1.
    int IndexOf(int32_t id) const;

private:
    // Not GetSaveFormats: a registry that saves fewer formats still opens all.
    void GetAllRows(TKelFileFormatArray& rows) const;
};

void MakeFormatInfo(int32_t id, std::string_view description, std::string_view mask,
                    TKelFileFormatInfo& row, std::string_view defaultExt = {});
// Index of the first row with id, or -1.
int FindFormat(const TKelFileFormatArray& rows, int32_t id);
// Appends "Description (Mask)|Mask" for each row to text, with "|" before
// a row whenever text already holds something.
void BuildFilterString(const TKelFileFormatArray& rows, std::string& text);

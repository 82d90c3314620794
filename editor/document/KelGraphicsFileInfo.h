// What the open dialog's preview says about an image file: format, size,
// date and camera, one per line.
#pragma once

#include "core/KelFileFormats.h"

#include <string>

class TKelGraphicsFileInfo : public TKelFileInfo {
public:
    // Reads the file's header and metadata (not its pixels) and builds Text;
    // Text stays empty when the file cannot be read.
    explicit TKelGraphicsFileInfo(const std::string& fileName);

    std::string GetDescription() const override { return Text; }

    // "Format: JPEG", then "\nSize: 640 x 480", "\nDate: ..." (when the
    // photo was taken, else when the file was last changed), "\nCamera: ..."
    // for the values that are not empty; labels localized.
    std::string Text;
};

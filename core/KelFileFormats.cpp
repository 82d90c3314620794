/*
 * Builds the rows of the file dialogs from a registry's Count and Items. Open lists get two
 * catch-all rows appended, and the free helpers look rows up by id and join them into the
 * "|"-separated filter text.
 */
#include "core/KelFileFormats.h"

#include "core/KelLocalizer.h"
#include "core/KelStringNumbers.h"

#include <algorithm>

std::string TKelFileInfo::GetDescription() const {
    return {};
}

bool TKelFileFormats::GetFileInfo(const std::string&, std::unique_ptr<TKelFileInfo>&) const {
    return false;
}

bool TKelFileFormats::GetThumbnail(const std::string&, int, std::unique_ptr<TKelThumbnail>&,
                                   int) const {
    return false;
}

void TKelFileFormats::GetAllRows(TKelFileFormatArray& rows) const {
    rows.clear();
    for (int i = 0; i < Count(); ++i)
        rows.push_back(Items(i));
}

void TKelFileFormats::GetSaveFormats(TKelFileFormatArray& rows) const {
    GetAllRows(rows);
}

void TKelFileFormats::GetOpenFormats(TKelFileFormatArray& rows) const {
    // GetAllRows clears rows first, so a caller's leftover rows never end up in the list.
    GetAllRows(rows);
    std::string masks;
    // Masks "*.bmp" and "*.png;*.jpg" join to "*.bmp;*.png;*.jpg"; with no rows, the all-supported
    // mask stays empty.
    for (size_t i = 0; i < rows.size(); ++i)
        masks += (i == 0 ? "" : ";") + rows[i].Mask;
    // Both extra rows carry id 0 and no default extension.
    rows.push_back(
        TKelFileFormatInfo{0, GetLocalString(AllSupportedFilesString), std::move(masks), {}});
    rows.push_back(TKelFileFormatInfo{0, GetLocalString(AllFilesString), "*.*", {}});
}

int TKelFileFormats::IndexOf(int32_t id) const {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i).Id == id)
            return i;
    }
    return -1;
}

void MakeFormatInfo(int32_t id, std::string_view description, std::string_view mask,
                    TKelFileFormatInfo& row, std::string_view defaultExt) {
    row = TKelFileFormatInfo{id, std::string(description), std::string(mask),
                             std::string(defaultExt)};
}

int FindFormat(const TKelFileFormatArray& rows, int32_t id) {
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [id](const TKelFileFormatInfo& row) { return row.Id == id; });
    return it != rows.end() ? static_cast<int>(it - rows.begin()) : -1;
}

void BuildFilterString(const TKelFileFormatArray& rows, std::string& text) {
    for (const TKelFileFormatInfo& row : rows) {
        if (!text.empty())
            text += '|';
        // A row "Bitmap" with mask "*.bmp" adds "Bitmap (*.bmp)|*.bmp": the shown text, then the
        // pattern the dialog filters by.
        text += row.Description + " (" + row.Mask + ")|" + row.Mask;
    }
}

/*
 * Tests the file format helpers through TTestFormats, which serves a fixed array of rows. Row
 * builds each row with MakeFormatInfo from stale values, so any field it leaves unset shows up in
 * the comparisons. Open lists get two extra rows, the combined masks and all files, with captions
 * taken from the installed localizer.
 */
#include "core/KelFileFormats.h"

#include "tests/core/KelTestFolder.h"
#include "tests/core/KelTestLocalizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TTestFormats : public TKelFileFormats {
public:
    explicit TTestFormats(TKelFileFormatArray rows) : Rows(std::move(rows)) {}
    int Count() const override { return static_cast<int>(Rows.size()); }
    TKelFileFormatInfo Items(int index) const override {
        return Rows.at(static_cast<size_t>(index));
    }

private:
    TKelFileFormatArray Rows;
};

TKelFileFormatInfo Row(int32_t id, std::string_view description, std::string_view mask,
                       std::string_view defaultExt = {}) {
    // Stale values make sure that MakeFormatInfo overwrites every field.
    TKelFileFormatInfo row{99, "stale", "stale", "stale"};
    MakeFormatInfo(id, description, mask, row, defaultExt);
    return row;
}

TEST(KelFileFormats, NoRowsGiveTwoOpenRows) {
    // No localizer is installed, so the caption texts come out empty.
    const TKelTestLocalizer none(nullptr);
    const TTestFormats formats({});
    TKelFileFormatArray rows{Row(5, "stale", "*.x")};
    formats.GetSaveFormats(rows);
    EXPECT_TRUE(rows.empty());
    formats.GetOpenFormats(rows);
    // Even with no rows the open list gets both extra rows; the combined mask is empty and all
    // files is "*.*".
    const TKelFileFormatArray expected{Row(0, "", ""), Row(0, "", "*.*")};
    EXPECT_EQ(rows, expected);
}

TEST(KelFileFormats, OpenRowsAddAllSupportedAndAllFilesTexts) {
    const TKelTestFolder folder;
    folder.Write("English.ini", "[Language]\nLanguage=English\nLangId=1033\n"
                                "[Strings]\n146=All supported files\n147=All files\n");
    const TKelTestLocalizer installed(std::make_unique<TKelLocalizer>(folder.Path(), 1033));

    const TTestFormats formats(
        {Row(0, "JPEG", "*.jpg;*.jpeg", ".jpg"), Row(1, "TIFF", "*.tif", ".tif")});
    TKelFileFormatArray rows;
    formats.GetOpenFormats(rows);
    const TKelFileFormatArray expected{
        Row(0, "JPEG", "*.jpg;*.jpeg", ".jpg"), Row(1, "TIFF", "*.tif", ".tif"),
        Row(0, "All supported files", "*.jpg;*.jpeg;*.tif"), Row(0, "All files", "*.*")};
    EXPECT_EQ(rows, expected);
}

TEST(KelFileFormats, IndexOfAndFindFormatGiveTheFirstMatchOrMinusOne) {
    const TKelFileFormatArray rows{Row(0, "A", "*.a"), Row(2, "B", "*.b"), Row(2, "C", "*.c"),
                                   Row(-1, "D", "*.d")};
    const TTestFormats formats(rows);
    // Id 2 appears twice and gives the first index, 1; -1 is a normal id found at index 3.
    for (const auto& [id, index] : {std::pair{0, 0}, {2, 1}, {-1, 3}, {1, -1}, {3, -1}}) {
        EXPECT_EQ(formats.IndexOf(id), index) << id;
        EXPECT_EQ(FindFormat(rows, id), index) << id;
    }
    EXPECT_EQ(FindFormat({}, 0), -1);
}

TEST(KelFileFormats, BuildFilterStringAppendsEachRow) {
    std::string text = "prefix";
    BuildFilterString({}, text);
    EXPECT_EQ(text, "prefix");

    const TKelFileFormatArray rows{Row(0, "JPEG", "*.jpg;*.jpeg"), Row(3, "BMP", "*.bmp")};
    text.clear();
    BuildFilterString(rows, text);
    EXPECT_EQ(text, "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|BMP (*.bmp)|*.bmp");

    // A '|' goes before a row only when the text is not empty, so a cleared text starts without
    // one.
    text = "All (*.*)|*.*";
    BuildFilterString({Row(3, "BMP", "*.bmp")}, text);
    EXPECT_EQ(text, "All (*.*)|*.*|BMP (*.bmp)|*.bmp");
}

} // namespace

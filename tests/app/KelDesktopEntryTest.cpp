// The menu entry the desktop shows: it must hand the chosen file to the
// program and offer it for every picture type the program opens.
#include "editor/document/KelGraphicsFormats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

std::map<std::string, std::string> ReadDesktopEntry() {
    std::ifstream in(std::filesystem::path(VERLOME_SOURCE_DIR) / "app" / "verlome.desktop");
    EXPECT_TRUE(in);
    std::map<std::string, std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && !line.starts_with('#'))
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

std::set<std::string> SplitList(const std::string& list) {
    std::set<std::string> items;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ';'))
        if (!item.empty())
            items.insert(item);
    return items;
}

TEST(KelDesktopEntry, HandsTheChosenFileToTheProgram) {
    // %f: one local file; the program opens a single picture at a time.
    EXPECT_EQ(ReadDesktopEntry()["Exec"], "verlome %f");
}

TEST(KelDesktopEntry, OffersTheProgramForEveryTypeItOpens) {
    const std::map<std::string, std::string> mimeTypes{{".jpg", "image/jpeg"},
                                                       {".tif", "image/tiff"},
                                                       {".png", "image/png"},
                                                       {".bmp", "image/bmp"}};
    const TKelGraphicsFormats formats;
    std::set<std::string> opened;
    for (int i = 0; i < formats.Count(); ++i) {
        const std::string extension = formats.Items(i).DefaultExt;
        ASSERT_TRUE(mimeTypes.contains(extension)) << "no type for " << extension;
        opened.insert(mimeTypes.at(extension));
    }
    const std::map<std::string, std::string> entry = ReadDesktopEntry();
    EXPECT_EQ(SplitList(entry.at("MimeType")), opened);
    EXPECT_TRUE(entry.at("MimeType").ends_with(';'));
}

} // namespace

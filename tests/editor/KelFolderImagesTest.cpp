/*
 * Checks the helpers the editor uses to browse a folder's pictures: which file names count as
 * images, how a folder's pictures are listed and how a path's folder part is taken. Each test
 * calls the helpers directly; only the listing test needs real files, which it writes into a
 * temporary folder.
 */
#include "editor/KelFolderImages.h"

#include "tests/core/KelTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Only the last extension decides, compared without regard to case: "i.jpg.txt" is not an image
// and "j.tar.rle" is.
TEST(FolderImages, ExtensionsFoundAnywhereInTheBrowseList) {
    const struct {
        const char* Name;
        bool Image;
    } cases[] = {
        {"a.jpg", true},      {"b.PNG", true},     {"c.txt", false}, {"d.jp", true},
        {"e.tiff", true},     {"f.Dib", true},     {"g.p", false},   {"h", false},
        {"i.jpg.txt", false}, {"j.tar.rle", true}, {"k.G;.", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBrowseImage(c.Name), c.Image) << c.Name;
    EXPECT_EQ(UpperExtension("x.y.jPeg"), ".JPEG");
    EXPECT_EQ(UpperExtension("none"), "");
}

// "C.bmp" comes between "b.PNG" and "d.jp", so the order ignores case; "c.txt" is left out, while
// the folder named "e.tif" is listed.
TEST(FolderImages, ListsTheFolderInNameOrder) {
    const TKelTestFolder folder;
    for (const char* name : {"d.jp", "c.txt", "b.PNG", "a.jpg", "C.bmp"})
        folder.Write(name, "x");
    std::filesystem::create_directory(folder.Path() / "e.tif");
    const std::string prefix = folder.Path().string() + "/";

    const std::vector<std::string> images = ListFolderImages(prefix);

    const std::vector<std::string> expected{prefix + "a.jpg", prefix + "b.PNG", prefix + "C.bmp",
                                            prefix + "d.jp", prefix + "e.tif"};
    EXPECT_EQ(images, expected);
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(ListFolderImages(prefix + "missing/").empty());
}

TEST(FolderImages, FolderOfKeepsItsSlash) {
    EXPECT_EQ(FolderOf("/photos/a b/c.jpg"), "/photos/a b/");
    EXPECT_EQ(FolderOf("/c.jpg"), "/");
    EXPECT_EQ(FolderOf("c.jpg"), "");
}

} // namespace

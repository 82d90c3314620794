// The image files beside an opened file, for browsing to the previous and
// next image of its folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The extensions browsing takes, with their dots, as one list: an entry's
// extension counts when it occurs anywhere in it (".JP" does).
inline constexpr std::string_view BrowseExtensions = ".JPG;.JPEG;.TIF;.TIFF;.PNG;.BMP;.RLE;.DIB";

// The text of name from its last dot, upper-cased (ASCII); empty without a dot.
std::string UpperExtension(std::string_view name);
// True when name's extension is longer than two characters, dot included,
// and occurs in BrowseExtensions.
bool IsBrowseImage(std::string_view name);

// folder + name for every entry of folder (ending in '/') that IsBrowseImage,
// folders included, sorted by name without regard to ASCII case and then
// byte-wise, the order a file manager lists them in. Empty when the folder
// cannot be read.
std::vector<std::string> ListFolderImages(const std::string& folder);

// The folder part of fileName with its trailing '/'; empty without one.
std::string FolderOf(const std::string& fileName);

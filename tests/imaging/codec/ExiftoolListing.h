// exiftool's listings of a file's metadata compared as sets of lines, as
// the codec and command-line tests check that metadata travels.
#pragma once

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

// The "[group] tag : value" lines of `exiftool -a -G1 -s` output, spaces
// collapsed, without the file system's and exiftool's own lines; a set,
// since the order of directories in a file is its writer's.
inline std::multiset<std::string> ExiftoolLines(const std::string& listing) {
    std::istringstream output(listing);
    std::multiset<std::string> lines;
    for (std::string line; std::getline(output, line);) {
        if (line.rfind("[System]", 0) == 0 || line.rfind("[ExifTool]", 0) == 0)
            continue;
        line.erase(std::unique(line.begin(), line.end(),
                               [](char a, char b) { return a == ' ' && b == ' '; }),
                   line.end());
        lines.insert(line);
    }
    return lines;
}

inline std::multiset<std::string> Minus(const std::multiset<std::string>& a,
                                        const std::multiset<std::string>& b) {
    std::multiset<std::string> result;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(),
                        std::inserter(result, result.end()));
    return result;
}

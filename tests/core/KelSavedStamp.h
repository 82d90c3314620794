// What exiftool reads of the stamp a save writes: Software, DateTimeOriginal
// and ModifyDate, one value each (empty when missing).
#pragma once

#include "tests/core/KelShellOutput.h"

#include <sstream>
#include <string>

struct TKelSavedStamp {
    std::string Software, Taken, Modified;
};

inline TKelSavedStamp ReadSavedStamp(const std::string& path) {
    std::string quoted = "'";
    for (const char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    std::istringstream values(
        ShellOutput("exiftool -s3 -Software -DateTimeOriginal -ModifyDate " + quoted + "'"));
    TKelSavedStamp stamp;
    std::getline(values, stamp.Software);
    std::getline(values, stamp.Taken);
    std::getline(values, stamp.Modified);
    return stamp;
}

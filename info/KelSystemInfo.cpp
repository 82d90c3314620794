/*
 * Fills the module's version record from uname when the module initializes, then splits the
 * release text into up to three numbers with ParseKernelRelease.
 */
#include "info/KelSystemInfo.h"

#include <charconv>
#include <sys/utsname.h>

void ParseKernelRelease(std::string_view release, TKelOSVersionInfo& info) {
    uint32_t* const parts[] = {&info.MajorVersion, &info.MinorVersion, &info.BuildNumber};
    for (uint32_t* part : parts)
        *part = 0;
    const char* at = release.data();
    const char* const end = at + release.size();
    for (uint32_t* part : parts) {
        const auto [next, error] = std::from_chars(at, end, *part);
        // A failed number is zeroed and reading stops, but earlier numbers stay: "6.x" gives 6, 0,
        // 0, and "5" gives 5, 0, 0.
        if (error != std::errc()) {
            *part = 0;
            return;
        }
        // Only a dot leads on to the next number ("6.1.0-18": the build is 0).
        if (next == end || *next != '.')
            return;
        at = next + 1;
    }
}

void TKelSystemInfoModule::Initialize() {
    TKelModule::Initialize();
    utsname names;
    // When uname fails, the record keeps its empty texts and zero numbers.
    if (uname(&names) != 0)
        return;
    VersionInfo.SystemName = names.sysname;
    VersionInfo.Release = names.release;
    VersionInfo.Version = names.version;
    ParseKernelRelease(VersionInfo.Release, VersionInfo);
}

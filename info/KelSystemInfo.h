// Records at start which operating system the program runs on, so other
// modules can adapt to it.
#pragma once

#include "app/framework/KelModule.h"

#include <cstdint>
#include <string>
#include <string_view>

// The kernel's version as uname reports it.
struct TKelOSVersionInfo {
    std::string SystemName; // "Linux"
    std::string Release;    // "6.1.0-18-amd64"
    std::string Version;    // the build text, "#1 SMP PREEMPT_DYNAMIC Debian ..."
    // The leading numbers of Release: 6, 1, 0 for "6.1.0-18-amd64".
    uint32_t MajorVersion = 0;
    uint32_t MinorVersion = 0;
    uint32_t BuildNumber = 0;
};

// The first three dot-separated numbers of a kernel release; missing or
// unreadable ones are 0.
void ParseKernelRelease(std::string_view release, TKelOSVersionInfo& info);

class TKelSystemInfoModule : public TKelModule {
public:
    // The inherited Initialize, then asks the system for its version.
    void Initialize() override;

    // 0 until Initialize has run.
    uint32_t GetMajorVersion() const { return VersionInfo.MajorVersion; }
    const TKelOSVersionInfo& GetVersionInfo() const { return VersionInfo; }

private:
    TKelOSVersionInfo VersionInfo;
};

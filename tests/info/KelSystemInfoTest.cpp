/*
 * Checks that ParseKernelRelease reads the leading dot-separated numbers of a kernel release
 * string, and that the module reports the running kernel's release and major version once it has
 * been initialized.
 */
#include "info/KelSystemInfo.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace {

TEST(KelSystemInfo, KernelReleaseGivesItsLeadingNumbers) {
    // Reading stops at the first part that is not a number: "3.x.7" gives 3, 0, 0. A number too
    // large for 32 bits ("99999999999.1") makes all three values 0.
    const struct {
        const char* Release;
        uint32_t Major, Minor, Build;
    } cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0}, {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
        {"4.19", 4, 19, 0},          {"6", 6, 0, 0},
        {"3.x.7", 3, 0, 0},          {"", 0, 0, 0},
        {"unknown", 0, 0, 0},        {"99999999999.1", 0, 0, 0},
    };
    for (const auto& c : cases) {
        TKelOSVersionInfo info;
        // The 42 shows that the parser writes the build number in every case, and sets it to 0
        // when there is no third number.
        info.BuildNumber = 42;
        ParseKernelRelease(c.Release, info);
        EXPECT_EQ(info.MajorVersion, c.Major) << c.Release;
        EXPECT_EQ(info.MinorVersion, c.Minor) << c.Release;
        EXPECT_EQ(info.BuildNumber, c.Build) << c.Release;
    }
}

TEST(KelSystemInfo, MajorVersionIsTheKernelsOnceInitialized) {
    TKelSystemInfoModule module;
    // Before Initialize nothing has been read, so the major version is 0.
    EXPECT_EQ(module.GetMajorVersion(), 0u);
    module.Initialize();
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(module.GetVersionInfo().Release, names.release);
    // std::stoul reads only the leading digits of the release, so "6.1.0-18-amd64" gives 6.
    EXPECT_EQ(module.GetMajorVersion(), static_cast<uint32_t>(std::stoul(names.release)));
    EXPECT_GT(module.GetMajorVersion(), 0u);
}

} // namespace

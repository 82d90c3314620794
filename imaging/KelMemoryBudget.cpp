#include "imaging/KelMemoryBudget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

namespace {

constexpr uint64_t Unknown = std::numeric_limits<uint64_t>::max();

// The value of "key: N kB" in a /proc file, in bytes.
uint64_t ProcKilobytes(const char* file, const char* key) {
    std::ifstream in(file);
    std::string line;
    const size_t length = std::strlen(key);
    while (std::getline(in, line)) {
        if (line.compare(0, length, key) == 0)
            return std::stoull(line.substr(length)) * 1024;
    }
    return Unknown;
}

// A number in a one-line cgroup file; Unknown for "max" or no file.
uint64_t CgroupValue(const char* name) {
    std::ifstream in(std::string("/sys/fs/cgroup/") + name);
    uint64_t value = 0;
    return in >> value ? value : Unknown;
}

uint64_t Left(uint64_t limit, uint64_t used) {
    if (limit == Unknown)
        return Unknown;
    return limit > used ? limit - used : 0;
}

} // namespace

uint64_t AvailableMemory() {
    uint64_t available = Unknown;
    try {
        available = ProcKilobytes("/proc/meminfo", "MemAvailable:");
        available =
            std::min(available, Left(CgroupValue("memory.max"), CgroupValue("memory.current")));
        rlimit limit{};
        if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            available = std::min(
                available, Left(limit.rlim_cur, ProcKilobytes("/proc/self/status", "VmSize:")));
    } catch (const std::exception&) {
        // A /proc line that is no number: keep what was read so far.
    }
    if (available == Unknown) {
        const long pages = sysconf(_SC_AVPHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            available = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    }
    return available;
}

bool MemoryFits(uint64_t bytes) {
    return bytes <= AvailableMemory();
}

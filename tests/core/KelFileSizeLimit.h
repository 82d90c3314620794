// Makes every write past a size limit fail with EFBIG for the length of a
// test, even for root, so failed saves can be tested without a full disk.
#pragma once

#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &Old);
        // Past the limit the kernel also sends SIGXFSZ, which would end the test.
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{limit, Old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit Old{};
    void (*OldHandler)(int) = nullptr;
};

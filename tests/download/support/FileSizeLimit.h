#pragma once
// Makes every file of this process stop growing at a size, as a full disk would: writes
// beyond it fail (EFBIG) instead of raising SIGXFSZ. Restored on destruction.

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace TestSupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    sighandler_t previousHandler_ = SIG_DFL;
};

} // namespace TestSupport

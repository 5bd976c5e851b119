#include "platform/DebugOutput.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {

// Process-wide, like standard error itself: the log has no owner to hold them.
std::atomic<int> logFile{-1};
std::atomic<bool> toStandardError{true};

void WriteWhole(int fd, std::string_view utf8Line)
{
    // One write call for the whole line; a short write (a full pipe) is finished with
    // further writes rather than dropped.
    const char* p = utf8Line.data();
    size_t left = utf8Line.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

} // namespace

void WriteDebugLine(std::string_view utf8Line)
{
    if (toStandardError.load(std::memory_order_relaxed)) WriteWhole(STDERR_FILENO, utf8Line);
    if (const int fd = logFile.load(std::memory_order_acquire); fd >= 0) WriteWhole(fd, utf8Line);
}

void SetDebugLogFile(FileDescriptor file)
{
    const int previous = logFile.exchange(file.Release(), std::memory_order_acq_rel);
    if (previous >= 0) ::close(previous);
}

void SetDebugLinesToStandardError(bool enabled)
{
    toStandardError.store(enabled, std::memory_order_relaxed);
}

bool HasDebugLogFile()
{
    return logFile.load(std::memory_order_acquire) >= 0;
}

} // namespace platform

/*
 * Polls one descriptor for input against a deadline taken from the monotonic clock. When a signal
 * interrupts the wait, the poll is retried with only the time that is left.
 */
#include "platform/WaitReadable.h"

#include <cerrno>
#include <poll.h>

#include "platform/Clock.h"

namespace platform {

Readiness WaitReadable(int fd, int timeoutMs)
{
    if (fd < 0) return Readiness::Readable;
    // A negative timeout is treated as 0, so the call only checks whether data is waiting.
    const uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        const uint64_t now = MonotonicMs();
        // After a late retry the remaining time is clamped to 0 rather than wrapping around.
        const int left = now >= deadline ? 0 : static_cast<int>(deadline - now);
        const int rc = ::poll(&entry, 1, left);
        if (rc > 0) return Readiness::Readable;
        if (rc == 0) return Readiness::TimedOut;
        // Poll errors other than EINTR report Readable, so that the caller's read meets the same
        // error.
        if (errno != EINTR) return Readiness::Readable;
    }
}

} // namespace platform

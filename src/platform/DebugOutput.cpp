#include "platform/DebugOutput.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

void WriteDebugLine(std::string_view utf8Line)
{
    // One write call for the whole line; a short write (a full pipe) is finished with
    // further writes rather than dropped.
    const char* p = utf8Line.data();
    size_t left = utf8Line.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

} // namespace platform

/*
 * Loops over getrandom, which may return fewer bytes than asked or be interrupted by a signal;
 * EINTR is retried, and any other error gives false.
 */
#include "platform/RandomBytes.h"

#include <cerrno>
#include <sys/random.h>

namespace platform {

bool FillRandomBytes(void* buffer, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::getrandom(bytes, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace platform

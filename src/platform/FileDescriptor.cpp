/*
 * Holds the descriptor ownership rules and the pipe, read and write loops that retry on EINTR,
 * which CopyRemainingBytes combines into a copy loop.
 */
#include "platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace platform {

void FileDescriptor::Reset(int fd)
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

PipeEnds CreatePipe()
{
    int fds[2];
    // O_CLOEXEC is set atomically, so spawned children never inherit either end.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
    return PipeEnds{FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

long ReadSome(int fd, void* buffer, unsigned long size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        // Errors other than EINTR return -1 with errno left for the caller.
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

bool WriteAll(int fd, const void* data, unsigned long size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // A short write advances the pointer: of 100 bytes, 60 written leaves 40 for the next
        // call.
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<unsigned long>(n);
    }
    return true;
}

bool CopyRemainingBytes(int from, int to, std::error_code& error)
{
    // The 64 KiB buffer lives on the stack.
    char buffer[64 * 1024];
    for (;;) {
        const long count = ReadSome(from, buffer, sizeof buffer);
        // Copying starts at each descriptor's current offset and stops only at end of file.
        if (count == 0) return true;
        if (count < 0 || !WriteAll(to, buffer, static_cast<unsigned long>(count))) {
            error = std::error_code(errno, std::generic_category());
            return false;
        }
    }
}

} // namespace platform

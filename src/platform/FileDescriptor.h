#pragma once
// An owned file descriptor: closed when the owner goes away.

#include <system_error>
#include <utility>

namespace platform {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~FileDescriptor() { Reset(); }

    int Get() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }
    explicit operator bool() const { return IsValid(); }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

// Both ends of an anonymous pipe, close-on-exec. Throws std::system_error on failure.
struct PipeEnds {
    FileDescriptor read;
    FileDescriptor write;
};
PipeEnds CreatePipe();

// Reads up to `size` bytes, retrying on EINTR. Returns the count, 0 at end of file, -1 on error.
long ReadSome(int fd, void* buffer, unsigned long size);

// Writes all bytes, retrying on EINTR and short writes. False on error.
bool WriteAll(int fd, const void* data, unsigned long size);

// Copies what is left to read from `from` to `to`. False, with the error, on failure.
bool CopyRemainingBytes(int from, int to, std::error_code& error);

} // namespace platform

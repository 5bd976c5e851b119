#pragma once
// The one file the demo server hands out, opened once: its length, its time stamp and its
// MD5 digest are fixed when the server starts, so that the digest in the download address
// always names the bytes that are served.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileDescriptor.h"

namespace DemoServer {

class PackageFile {
public:
    // Nothing (and `error` says why) when the file cannot be opened, read or digested.
    static std::optional<PackageFile> Open(const std::string& path, std::string& error);

    int64_t Length() const { return length_; }
    const std::string& Md5() const { return md5_; }
    // RFC 9110 date of the file's last change, for Last-Modified.
    const std::string& LastModified() const { return lastModified_; }

    // Reads up to `size` bytes at `offset`; the count read, 0 past the end, -1 on error.
    long ReadAt(int64_t offset, char* buffer, size_t size) const;

private:
    platform::FileDescriptor fd_;
    int64_t length_ = 0;
    std::string md5_;
    std::string lastModified_;
};

} // namespace DemoServer

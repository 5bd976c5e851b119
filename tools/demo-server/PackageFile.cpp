/*
 * Opens the served file once and fixes its length, its Last-Modified date and its MD5 digest at
 * that moment. Later reads go through the same descriptor with pread, which leaves the file offset
 * alone, so responses on several threads can read at different offsets at once.
 */
#include "PackageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "utils/Md5Stream.h"

namespace DemoServer {
namespace {

std::string HttpDate(time_t when)
{
    // gmtime_r gives UTC, which makes the "GMT" suffix true. For example, time 0 becomes "Thu, 01
    // Jan 1970 00:00:00 GMT".
    tm utc{};
    gmtime_r(&when, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return text;
}

} // namespace

std::optional<PackageFile> PackageFile::Open(const std::string& path, std::string& error)
{
    PackageFile file;
    file.fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    // errno still holds the failure of open, or of fstat when open succeeded.
    if (!file.fd_ || ::fstat(file.fd_.Get(), &status) != 0) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = path + ": not a regular file";
        return std::nullopt;
    }
    file.length_ = status.st_size;
    file.lastModified_ = HttpDate(status.st_mtime);
    Utils::Md5Stream digest;
    // The digest reads the file again by path, over the length fstat reported. An empty digest is
    // also treated as a failure.
    if (!digest.UpdateFromFile(path, static_cast<uint64_t>(file.length_)) || digest.HexDigest().empty()) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    file.md5_ = digest.HexDigest();
    return file;
}

long PackageFile::ReadAt(int64_t offset, char* buffer, size_t size) const
{
    for (;;) {
        const ssize_t n = ::pread(fd_.Get(), buffer, size, offset);
        // A read interrupted by a signal is retried. Any other failure returns -1 with errno set.
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

} // namespace DemoServer

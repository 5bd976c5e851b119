/*
 * Extracts a checksum path segment from a URL, and hashes a file through Md5Stream.
 */
#include "utils/Md5.h"

#include "utils/Md5Stream.h"

namespace Utils {

std::string GetUrlMd5(std::string_view url)
{
    const auto last = url.rfind('/');
    if (url.empty() || last == std::string_view::npos) return {};
    const std::string_view head = url.substr(0, last);
    const auto previous = head.rfind('/');
    if (previous == std::string_view::npos) return {};
    return std::string(head.substr(previous + 1));
}

std::string FileMd5Hex(const std::string& path)
{
    if (path.empty()) return {};
    Md5Stream stream;
    // An empty path or an unreadable file gives an empty string.
    return stream.UpdateFromFile(path) ? stream.HexDigest() : std::string();
}

} // namespace Utils

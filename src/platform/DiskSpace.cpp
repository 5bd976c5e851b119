/*
 * Asks statvfs about the folder's file system and turns its block counts into bytes.
 */
#include "platform/DiskSpace.h"

#include <cerrno>
#include <sys/statvfs.h>

namespace platform {

std::optional<DiskSpace> QueryDiskSpace(const std::filesystem::path& folder, int& errorCode)
{
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) {
        errorCode = errno;
        return std::nullopt;
    }
    // Block counts are in units of f_frsize; f_bsize stands in when that is 0.
    const uint64_t unit = st.f_frsize != 0 ? st.f_frsize : st.f_bsize;
    errorCode = 0;
    return DiskSpace{uint64_t(st.f_bavail) * unit, uint64_t(st.f_blocks) * unit, uint64_t(st.f_bfree) * unit};
}

} // namespace platform

/*
 * TryLock opens or creates the file and takes a non-blocking flock, keeping the descriptor only
 * once locked; Unlock releases the lock and closes the file.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

bool FileLock::TryLock(const std::filesystem::path& path)
{
    // An already held lock returns true without opening the file again.
    if (IsHeld()) return true;
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return false;
    // On failure the local descriptor closes the file.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return false;
    fd_ = std::move(fd);
    return true;
}

void FileLock::Unlock()
{
    if (!IsHeld()) return;
    ::flock(fd_.Get(), LOCK_UN);
    fd_.Reset();
}

} // namespace platform

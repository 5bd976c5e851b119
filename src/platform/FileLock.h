#pragma once
// An exclusive advisory lock on a file: held by one open file at a time across all
// processes, and released by the kernel when its holder ends, even by a crash.

#include <filesystem>

#include "platform/FileDescriptor.h"

namespace platform {

class FileLock {
public:
    FileLock() = default;
    // Tries once, without waiting. The file is created (mode 0600) when it is missing;
    // a symbolic link is refused.
    bool TryLock(const std::filesystem::path& path);
    void Unlock();
    bool IsHeld() const { return fd_.IsValid(); }

private:
    FileDescriptor fd_;
};

} // namespace platform

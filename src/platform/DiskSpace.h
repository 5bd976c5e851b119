#pragma once
// Free space of the file system that holds a folder.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

struct DiskSpace {
    uint64_t availableToUser = 0; // free bytes an unprivileged writer may use
    uint64_t total = 0;
    uint64_t free = 0; // including blocks reserved for the superuser
};

// Nothing on failure, with the system's error number in `errorCode`.
std::optional<DiskSpace> QueryDiskSpace(const std::filesystem::path& folder, int& errorCode);

} // namespace platform

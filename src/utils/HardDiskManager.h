#pragma once
// Free space on the disk of a folder, and the installer's rule for enough of it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/DiskSpace.h"

namespace Utils {

// An installation needs this much space available to the user.
inline constexpr uint64_t kRequiredFreeBytes = 1073741824; // 1 GiB

class HardDiskManager {
public:
    // Answers for a folder: the space, or nothing with the system's error number set.
    using SpaceSource = std::function<std::optional<platform::DiskSpace>(const std::filesystem::path&, int& errorCode)>;

    HardDiskManager(); // asks the file system
    explicit HardDiskManager(SpaceSource source);
    virtual ~HardDiskManager() = default;

    // Fills the three counters for the folder's disk. On failure logs the error and keeps
    // the counters as they were.
    bool CheckFreeSpace(std::wstring_view directory);

    uint64_t freeBytesAvailable = 0;
    uint64_t totalBytes = 0;
    uint64_t totalFreeBytes = 0;

private:
    SpaceSource source_;
};

// The main window's rule: true when the folder's disk has at least kRequiredFreeBytes
// available to the user. A failed probe leaves the counters at 0 and so says no.
bool HasRoomForInstallation(HardDiskManager& disk, std::wstring_view directory);

} // namespace Utils

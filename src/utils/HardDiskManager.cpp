/*
 * Asks a space source for a folder's disk space, keeps the answer in public counters, and checks
 * that the space is at least the amount an installation needs.
 */
#include "utils/HardDiskManager.h"

#include "utils/Log.h"
#include "utils/StringUtils.h"

namespace Utils {

// By default the file system answers. A SpaceSource given to the other constructor can answer in
// its place.
HardDiskManager::HardDiskManager() : HardDiskManager(platform::QueryDiskSpace) {}

HardDiskManager::HardDiskManager(SpaceSource source) : source_(std::move(source)) {}

bool HardDiskManager::CheckFreeSpace(std::wstring_view directory)
{
    int errorCode = 0;
    const auto space = source_(WideToMultiByte(directory, CP_ACP), errorCode);
    if (!space) {
        LOG_LINE(L"HardDiskManager::CheckFreeSpace FAIL code=%ld\r\n", errorCode);
        return false;
    }
    freeBytesAvailable = space->availableToUser;
    totalBytes = space->total;
    totalFreeBytes = space->free;
    return true;
}

bool HasRoomForInstallation(HardDiskManager& disk, std::wstring_view directory)
{
    disk.CheckFreeSpace(directory);
    // The counters decide, whatever CheckFreeSpace returned. 1073741823 bytes gives 0 and so
    // false, and exactly 1 GiB gives 1.
    return disk.freeBytesAvailable / kRequiredFreeBytes >= 1;
}

} // namespace Utils

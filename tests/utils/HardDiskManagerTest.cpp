/*
 * Tests HardDiskManager, which asks a SpaceSource callback for a folder's disk space and keeps the
 * three counters it returns. It also tests HasRoomForInstallation, which accepts a folder with at
 * least 1 GiB available. The first two tests inject fixed or failing sources, and the last uses
 * the default source on a real scratch folder.
 */
#include <gtest/gtest.h>

#include "support/TestFolders.h"
#include "utils/HardDiskManager.h"

namespace {

// The source reports the given available bytes, 500 GiB in total, and a total free count 4096
// bytes above available, so each counter can be told apart.
Utils::HardDiskManager::SpaceSource FixedSpace(uint64_t available)
{
    return [available](const std::filesystem::path&, int&) {
        return std::optional<platform::DiskSpace>(platform::DiskSpace{available, 500ull << 30, available + 4096});
    };
}

TEST(HardDiskManager, OneGibibyteIsTheThreshold)
{
    struct Case {
        uint64_t available;
        bool accepted;
    };
    // 1073741824 is 2^30; one byte less is refused and exactly that many is accepted, so the rule
    // is available >= 1 GiB.
    const Case cases[] = {{0, false},          {1063004405, false}, // 0.99 GB
                          {1073741823, false}, {1073741824, true},  // exactly 1 GiB
                          {1073741825, true},  {8ull << 40, true}};
    for (const Case& c : cases) {
        Utils::HardDiskManager disk(FixedSpace(c.available));
        EXPECT_EQ(Utils::HasRoomForInstallation(disk, L"/opt/Tessaly"), c.accepted) << c.available;
        // The counters are filled in whether the space is accepted or refused.
        EXPECT_EQ(disk.freeBytesAvailable, c.available);
        EXPECT_EQ(disk.totalBytes, 500ull << 30);
        EXPECT_EQ(disk.totalFreeBytes, c.available + 4096);
    }
}

TEST(HardDiskManager, AFailedProbeLogsKeepsTheCountersAndRefuses)
{
    bool fail = false;
    Utils::HardDiskManager disk([&](const std::filesystem::path& folder, int& errorCode) {
        EXPECT_EQ(folder, "/opt/Tessaly");
        errorCode = 2;
        return fail ? std::nullopt : std::optional<platform::DiskSpace>(platform::DiskSpace{5, 6, 7});
    });
    ASSERT_TRUE(disk.CheckFreeSpace(L"/opt/Tessaly"));
    fail = true;
    testing::internal::CaptureStderr();
    // A failing source makes CheckFreeSpace return false and log the function name and the code
    // the source set. The counters keep the values from the earlier successful call.
    EXPECT_FALSE(disk.CheckFreeSpace(L"/opt/Tessaly"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("(Utils::HardDiskManager::CheckFreeSpace)"), std::string::npos) << log;
    EXPECT_NE(log.find(": HardDiskManager::CheckFreeSpace FAIL code=2\r\n"), std::string::npos) << log;
    EXPECT_EQ(disk.freeBytesAvailable, 5u);
    EXPECT_EQ(disk.totalBytes, 6u);
    EXPECT_EQ(disk.totalFreeBytes, 7u);

    Utils::HardDiskManager fresh([](const std::filesystem::path&, int& errorCode) {
        errorCode = 5;
        return std::optional<platform::DiskSpace>();
    });
    testing::internal::CaptureStderr();
    // A manager whose first probe fails refuses the installation.
    EXPECT_FALSE(Utils::HasRoomForInstallation(fresh, L"/x"));
    testing::internal::GetCapturedStderr();
}

TEST(HardDiskManager, AsksTheFileSystemOfTheFolder)
{
    ScratchFolder scratch;
    Utils::HardDiskManager disk;
    ASSERT_TRUE(disk.CheckFreeSpace(scratch.Path().wstring()));
    EXPECT_GT(disk.totalBytes, 0u);
    // On a real file system, the space available to the user is at most the total free space,
    // which is at most the total size.
    EXPECT_LE(disk.freeBytesAvailable, disk.totalFreeBytes);
    EXPECT_LE(disk.totalFreeBytes, disk.totalBytes);

    testing::internal::CaptureStderr();
    Utils::HardDiskManager missing;
    EXPECT_FALSE(missing.CheckFreeSpace((scratch / "missing").wstring()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("FAIL code=2"), std::string::npos); // ENOENT
}

} // namespace

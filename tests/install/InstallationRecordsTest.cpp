/*
 * Checks CInstallationRecords in a scratch user environment. The install path and uninstaller path
 * go into registry values read back with Utils::ReadRegistryValue; the settings go into set.ini in
 * the install directory, and an analytics ini under the user's data folder is referred to from it.
 * The tests cover non-ASCII names, keeping an earlier uninstaller, a new device id on each write
 * and a data folder that cannot be made.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "install/InstallationRecords.h"
#include "platform/ProfileFile.h"
#include "support/UserEnvironment.h"
#include "utils/Registry.h"
#include "utils/StringUtils.h"

using namespace Install;

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// Preset to (absent), which is what is returned if the read does not overwrite the value.
std::wstring Registry(const wchar_t* name)
{
    std::wstring value = L"(absent)";
    Utils::ReadRegistryValue(name, value);
    return value;
}

} // namespace

TEST(RecordInstallation, WritesTheRegistryRecordAndTheSettings)
{
    testing_support::UserEnvironment user;
    const fs::path dir = user / "Apps/Tessaly";
    fs::create_directories(dir);
    std::ofstream(dir / "uninst.ep") << "x";
    // An existing set.ini with a comment and a key shows that recording keeps what was there.
    std::ofstream(dir / "set.ini") << "; kept\n[Uninstall]\nIsOverride=false\n";

    CInstallationRecords records;
    records.installPath = dir.wstring();
    records.installerFileName = L"setup_tessaly.exe";
    records.RecordInstallation();

    EXPECT_EQ(Registry(L"InstallPath"), dir.wstring());
    EXPECT_EQ(Registry(L"UnInstallEp"), (dir / "uninst.ep").wstring());
    const fs::path settings = dir / "set.ini";
    EXPECT_EQ(platform::ReadProfileString(settings, L"Install", L"APPStore", L"", 260), L"setup_tessaly.exe");
    EXPECT_EQ(platform::ReadProfileString(settings, L"Install", L"AppName", L"", 260), L"Tessaly");
    EXPECT_EQ(platform::ReadProfileString(settings, L"Uninstall", L"IsOverride", L"", 260), L"false");
    const fs::path analytics = user.Home() / ".local/share/VarnholtData/Tessaly/VHSensorsAnalytics.ini";
    EXPECT_EQ(platform::ReadProfileString(settings, L"Install", L"VHSensorsAnalyticsIni", L"", 260),
              analytics.wstring());
    // Only the length of the update time is checked: 19 characters.
    EXPECT_EQ(platform::ReadProfileString(analytics, L"Init", L"UpdateTime", L"", 128).size(), 19u);

    std::ifstream in(settings);
    EXPECT_THAT(std::string(std::istreambuf_iterator<char>(in), {}), HasSubstr("; kept\n"));
}

TEST(RecordInstallation, WorksInAFolderAndForAnInstallerNamedOutsideAscii)
{
    testing_support::UserEnvironment user;
    const fs::path dir = user / "软件/Tessaly";
    fs::create_directories(dir);
    std::ofstream(dir / "uninst.ep") << "x";

    CInstallationRecords records;
    // Converted with Utils::PathToWide, the form the registry and settings reads are compared
    // against.
    records.installPath = Utils::PathToWide(dir);
    records.installerFileName = L"Tessaly安装程序.exe";
    records.RecordInstallation();

    EXPECT_EQ(Registry(L"InstallPath"), Utils::PathToWide(dir));
    EXPECT_EQ(Registry(L"UnInstallEp"), Utils::PathToWide(dir / "uninst.ep"));
    EXPECT_EQ(platform::ReadProfileString(dir / "set.ini", L"Install", L"APPStore", L"", 260), L"Tessaly安装程序.exe");
}

TEST(RecordRegistry, KeepsTheEarlierUninstallerWhenTheFileIsMissing)
{
    testing_support::UserEnvironment user;
    // The earlier uninstaller stays because the new install path has no uninstaller file.
    ASSERT_TRUE(Utils::WriteRegistryValue(L"UnInstallEp", L"/old/uninst.ep"));
    CInstallationRecords records;
    records.installPath = (user / "new").wstring();
    records.RecordRegistry();
    EXPECT_EQ(Registry(L"InstallPath"), (user / "new").wstring());
    EXPECT_EQ(Registry(L"UnInstallEp"), L"/old/uninst.ep");

    // The package's own uninstaller path wins when it exists.
    fs::create_directories(user / "new/bin");
    std::ofstream(user / "new/bin/remove") << "x";
    records.uninstallerPath = (user / "new/bin/remove").wstring();
    records.RecordRegistry();
    EXPECT_EQ(Registry(L"UnInstallEp"), (user / "new/bin/remove").wstring());
}

TEST(RecordSettings, WritesAFreshDeviceIdEachTime)
{
    testing_support::UserEnvironment user;
    const fs::path dir = user / "Tessaly";
    fs::create_directories(dir);
    CInstallationRecords records;
    records.installPath = dir.wstring();
    records.RecordSettings();
    const std::wstring first = platform::ReadProfileString(dir / "set.ini", L"Install", L"DeviceID", L"", 260);
    records.RecordSettings();
    const std::wstring second = platform::ReadProfileString(dir / "set.ini", L"Install", L"DeviceID", L"", 260);
    // Each device id is 32 characters, and two writes give two different ids.
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(second.size(), 32u);
    EXPECT_NE(first, second);
}

TEST(RecordSettings, LeavesTheAnalyticsOutWhenTheDataFolderCannotBeMade)
{
    testing_support::UserEnvironment user;
    // XDG_DATA_HOME points at a plain file, so the data folder cannot be created; the settings are
    // still written, only without the analytics key.
    std::ofstream(user / "blocked") << "a file where the data folder would go";
    user.Set("XDG_DATA_HOME", (user / "blocked").string());
    const fs::path dir = user / "Tessaly";
    fs::create_directories(dir);
    CInstallationRecords records;
    records.installPath = dir.wstring();
    records.RecordSettings();
    EXPECT_EQ(platform::ReadProfileString(dir / "set.ini", L"Install", L"AppName", L"", 260), L"Tessaly");
    EXPECT_FALSE(platform::FindProfileString(dir / "set.ini", L"Install", L"VHSensorsAnalyticsIni"));
}

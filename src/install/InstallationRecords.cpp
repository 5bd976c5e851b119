/*
 * Writes the records a finished installation leaves behind: the registry install path and
 * uninstaller, the settings file in the install directory with a fresh device ID, and the
 * analytics file's update time. It also reads and writes the recorded version. Every write goes
 * ahead without reporting failure.
 */
#include "install/InstallationRecords.h"

#include <filesystem>

#include "install/PreviousInstallation.h"
#include "platform/Clock.h"
#include "platform/ProcessInfo.h"
#include "platform/ProfileFile.h"
#include "platform/UserFolders.h"
#include "utils/Guid.h"
#include "utils/ProcessUtils.h"
#include "utils/Registry.h"
#include "utils/StringUtils.h"
#include "utils/WideFormat.h"

namespace Install {

namespace fs = std::filesystem;

void CInstallationRecords::RecordInstallation()
{
    // The registry record comes first, so it is written even when the data folder cannot be
    // created.
    RecordRegistry();
    RecordSettings();
}

void CInstallationRecords::RecordRegistry()
{
    Utils::WriteRegistryValue(L"InstallPath", installPath);
    // Without a path from the package, the uninstaller is looked for under its default file name
    // in installPath.
    const std::wstring uninstaller =
        uninstallerPath.empty() ? JoinPath(installPath, kUninstallerFileName) : uninstallerPath;
    std::error_code ec;
    // A check that fails with an error counts as no file, and UnInstallEp is then left out.
    if (fs::is_regular_file(Utils::WideToPath(uninstaller), ec)) Utils::WriteRegistryValue(L"UnInstallEp", uninstaller);
}

void CInstallationRecords::RecordSettings()
{
    const std::wstring appStore =
        installerFileName.empty() ? Utils::PathToWide(platform::ExecutablePath().filename()) : installerFileName;
    const fs::path settings = Utils::WideToPath(JoinPath(installPath, L"set.ini"));
    platform::WriteProfileString(settings, L"Install", L"APPStore", appStore);
    platform::WriteProfileString(settings, L"Install", L"AppName", L"Tessaly");
    // A new GUID is made at each call, so the device ID changes every time the settings are
    // recorded.
    platform::WriteProfileString(settings, L"Install", L"DeviceID", Utils::NewGuidString());

    const std::wstring dataFolder = GetDataFolder();
    // When the data folder cannot be created the analytics entries are skipped, but the first
    // three set.ini keys are already written.
    if (!Utils::CreateDirectories(dataFolder)) return;
    const std::wstring analytics = JoinPath(dataFolder, L"VHSensorsAnalytics.ini");
    platform::WriteProfileString(settings, L"Install", L"VHSensorsAnalyticsIni", analytics);
    platform::WriteProfileString(Utils::WideToPath(analytics), L"Init", L"UpdateTime", FormatUpdateTime());
}

void RecordInstalledVersion(const std::string& version)
{
    Utils::WriteRegistryValue(L"Version", Utils::MultiByteToWide(version, Utils::CP_UTF8));
}

std::string ReadInstalledVersion()
{
    std::wstring version;
    if (!Utils::ReadRegistryValue(L"Version", version)) return {};
    return Utils::WideToMultiByte(version, Utils::CP_UTF8);
}

std::wstring GetDataFolder()
{
    fs::path base = platform::DataHomeFolder();
    // An empty data home falls back to the documents folder.
    if (base.empty()) base = platform::DocumentsFolder();
    return JoinPath(JoinPath(Utils::PathToWide(base), L"VarnholtData"), L"Tessaly");
}

std::wstring FormatUpdateTime()
{
    const platform::LocalTime t = platform::NowLocal();
    // The fields are zero-padded, so a month of 3 is written as 03; the year is not padded.
    return Utils::FormatWide(L"%d-%02d-%02d %02d:%02d:%02d", {t.year, t.month, t.day, t.hour, t.minute, t.second});
}

} // namespace Install

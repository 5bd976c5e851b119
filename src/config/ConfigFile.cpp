#include "config/ConfigFile.h"

#include "config/ConfigValues.h"
#include "config/RouteResolution.h"
#include "platform/ProfileFile.h"
#include "utils/StringUtils.h"

using ConfigValues::IsTrueText;
using ConfigValues::StoreScale;
using ConfigValues::StoreSeconds;

namespace {

constexpr const wchar_t* kSection = L"Install";
constexpr size_t kValueBuffer = 260;
// A CA bundle path cut short would name another file: it gets a path-sized buffer.
constexpr size_t kPathBuffer = 4096;

void ApplyConfigFile(InstallerConfig& config, const std::filesystem::path& file)
{
    const auto read = [&](const wchar_t* key, const wchar_t* fallback, size_t buffer = kValueBuffer) {
        return platform::ReadProfileString(file, kSection, key, fallback, buffer);
    };
    config.DownloadUrl = ResolveRoute(read(L"DownloadUrl", kDefaultDownloadUrl));
    config.DownloadType = platform::ReadProfileInt(file, kSection, L"DownloadType", 1);
    config.IsCheckNet = IsTrueText(read(L"IsCheckNet", L"true"));
    config.IsEnableAppSensors = IsTrueText(read(L"IsEnableAppSensors", L"true"));
    config.DlAppNameSuffix = read(L"DlAppNameSuffix", L".downloader");
    config.DlAppVersion = read(L"m_DlAppVersion", L"");
    const double noNumber = 0.0;
    StoreScale(config.DownloadScale, read(L"DownloadScale", L"0.7"), &noNumber);
    config.InstCmd = read(L"InstCmd", L"");
    config.CaFile = read(L"CaFile", L"", kPathBuffer);
    config.PublicKey = read(L"PublicKey", L"", kPathBuffer);
    StoreSeconds(config.RetryFor, read(L"RetryFor", L"300"));
}

} // namespace

void LoadInstallerConfig(InstallerConfig& config, const std::filesystem::path& exePath)
{
    std::error_code ec;
    if (!exePath.empty()) {
        config.ExeFileName = Utils::MultiByteToWide(exePath.filename().string(), Utils::CP_ACP);
        const std::filesystem::path file = exePath.parent_path() / kConfigFileName;
        if (std::filesystem::exists(file, ec)) ApplyConfigFile(config, file);
    }
    config.ProductName = L"Tessaly";
    config.ProductVersion = L"1.7.9";
}

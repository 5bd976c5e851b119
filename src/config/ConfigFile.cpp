/*
 * Reads the settings from the profile file beside the executable into the configuration. Each
 * table entry with a file key is read. Integers go through the profile's own integer reader, and
 * every other kind goes through StoreOptionValue as file text. The product's name and version are
 * then set after the file, so the file cannot change them.
 */
#include "config/ConfigFile.h"

#include "config/ConfigOptions.h"
#include "platform/DecimalText.h"
#include "platform/ProfileFile.h"
#include "utils/StringUtils.h"

namespace {

constexpr const wchar_t* kSection = L"Install";

void ApplyConfigFile(InstallerConfig& config, const std::filesystem::path& file)
{
    for (const ConfigOption& option : ConfigOptions()) {
        // Entries with no file key, such as -insnew, -allowdowngrade and -language, come from the
        // command line only.
        if (option.fileKey.empty()) continue;
        if (option.kind == OptionKind::Integer) {
            // The profile's own integer reading: a number out of range gives the key's default.
            const int32_t fallback = platform::ParseLeadingInt32(option.fileDefault).value;
            // This bypasses StoreOptionValue, so the file's integers never see its keep-the-field
            // rules.
            OptionFieldOf<int32_t>(config, option) = platform::ReadProfileInt(file, kSection, option.fileKey, fallback);
            continue;
        }
        // A missing key yields fileDefault, and a present one is cut to fileBuffer minus one
        // characters.
        const std::wstring text =
            platform::ReadProfileString(file, kSection, option.fileKey, option.fileDefault, option.fileBuffer);
        StoreOptionValue(config, option, text, OptionSource::File);
    }
}

} // namespace

void LoadInstallerConfig(InstallerConfig& config, const std::filesystem::path& exePath)
{
    std::error_code ec;
    // An empty path reads no file and leaves ExeFileName as it was.
    if (!exePath.empty()) {
        config.ExeFileName = Utils::MultiByteToWide(exePath.filename().string(), Utils::CP_ACP);
        const std::filesystem::path file = exePath.parent_path() / kConfigFileName;
        // If the existence check fails, ec takes the error and the file is skipped as absent.
        if (std::filesystem::exists(file, ec)) ApplyConfigFile(config, file);
    }
    // Set after the file on purpose, so no key can override these two.
    config.ProductName = L"Tessaly";
    config.ProductVersion = L"1.7.9";
}

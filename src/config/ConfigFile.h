#pragma once
// The configuration file beside the executable: "VarnholtInstallerConfig.ini", section
// "Install".

#include <filesystem>

#include "config/InstallerConfig.h"

inline constexpr const char* kConfigFileName = "VarnholtInstallerConfig.ini";

// Takes ExeFileName from `exePath`, applies the file beside it when it exists (every key
// of the settings table, config/ConfigOptions.h; a missing key stores the entry's file
// default, and a value is cut to what the entry's buffer holds: 259 characters for most),
// then sets ProductName and ProductVersion again, file or not.
void LoadInstallerConfig(InstallerConfig& config, const std::filesystem::path& exePath);

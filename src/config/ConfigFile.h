#pragma once
// The configuration file beside the executable: "VarnholtInstallerConfig.ini", section
// "Install".

#include <filesystem>

#include "config/InstallerConfig.h"

inline constexpr const char* kConfigFileName = "VarnholtInstallerConfig.ini";

// Takes ExeFileName from `exePath`, applies the file beside it when it exists (each
// string value cut to 259 characters, what a 260-character buffer holds), then sets
// ProductName and ProductVersion again, file or not.
void LoadInstallerConfig(InstallerConfig& config, const std::filesystem::path& exePath);

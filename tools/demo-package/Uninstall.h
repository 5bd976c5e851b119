#pragma once
// Removes one installation by its manifest: exactly the files and desktop entries it
// lists, then the folders it lists when they are empty, then the manifest, then the
// install directory when nothing else is left in it. A directory without a valid manifest
// is not an installation and is refused untouched.
//
// What cannot be removed stays listed in a rewritten manifest, so that another attempt
// can finish the job.

#include <filesystem>
#include <optional>
#include <string>

#include "StatusWriter.h"

namespace DemoPackage {

// The error text when the directory was refused or something stayed; nothing on success.
std::optional<std::string> UninstallDirectory(const std::filesystem::path& directory, StatusWriter& status);

} // namespace DemoPackage

#pragma once
// Puts the payload into an install directory so that a failure, or the package being
// killed, never leaves a product that looks installed:
//
//  1. every file is written and flushed into a private staging folder inside the
//     directory (same file system, so the next step is a rename); leftovers of an earlier
//     run that was killed are removed first;
//  2. the manifest, listing all it is about to place (together with what an earlier
//     installation there listed), is renamed into place, so that whatever follows can be
//     undone by the uninstaller;
//  3. each file is renamed over its final name: a file in place is always complete;
//  4. the desktop entry (and the launcher) is written.
//
// A failure before step 2 leaves nothing but what was there. A failure in step 3 of a
// first installation takes back what it placed.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "Payload.h"
#include "StatusWriter.h"

namespace DemoPackage {

inline constexpr const char* kProgramName = "Brisvane.exe";
inline constexpr const char* kUninstallerName = "uninst.ep";
inline constexpr const char* kIconName = "share/tessaly.svg";
inline constexpr const char* kStagingPrefix = ".tessaly-staging-";

struct InstallRequest {
    std::filesystem::path directory;
    std::string language; // a code of the installer's language table, written to config.ini
    bool desktopLauncher = false;
};

// Installs, reporting progress; the error text when it failed (nothing then stays behind).
std::optional<std::string> InstallPayload(const InstallRequest& request, std::span<const PayloadFile> files,
                                          StatusWriter& status);

} // namespace DemoPackage

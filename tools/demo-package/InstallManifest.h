#pragma once
// The record of what one installation put where, kept as "uninst.manifest" in the install
// directory. It is what makes a directory an installation: the uninstaller removes what it
// lists and nothing else, and refuses a directory without a valid one.
//
//   Tessaly installation manifest 1
//   file=Brisvane.exe              a file, relative to the install directory
//   dir=data                       a folder the package created there (removed when empty)
//   entry=/home/u/.local/share/applications/com.varnholtsoft.Tessaly.desktop
//                                  a desktop entry or launcher outside it
//
// Relative paths may not leave the directory; outside paths must be absolute and name the
// product's desktop file, so that an edited manifest cannot make the uninstaller delete
// anything else.

#include <optional>
#include <string>
#include <vector>

namespace DemoPackage {

inline constexpr const char* kManifestName = "uninst.manifest";
inline constexpr const char* kDesktopFileName = "com.varnholtsoft.Tessaly.desktop";

struct InstallManifest {
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    std::vector<std::string> entries;

    // Adds what `other` lists and this does not, keeping the order.
    void Merge(const InstallManifest& other);
    bool Empty() const { return files.empty() && dirs.empty() && entries.empty(); }
};

std::string FormatManifest(const InstallManifest& manifest);
// Nothing when the text is not a manifest or lists a path it may not.
std::optional<InstallManifest> ParseManifest(const std::string& text);

} // namespace DemoPackage

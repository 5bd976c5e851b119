#pragma once
// What the package says to the person installing, in the language the installer hands it
// (-inslang): one of the installer's language codes, Chinese (Simplified) when none or an
// unknown one is given.

#include <string>
#include <string_view>

namespace DemoPackage {

inline constexpr const char* kDefaultLanguage = "zh-CN";

enum class PackageText {
    ShortcutNotCreated, // the ticked desktop shortcut could not be made
    InstallFailed,      // the lead of a failure; the technical reason follows
};

// The code the installation records: `code` when the package speaks it, else kDefaultLanguage.
std::string InstallationLanguage(std::string_view code);

// The text in the language of `code` (see InstallationLanguage), UTF-8.
std::string Text(PackageText text, std::string_view code);

} // namespace DemoPackage

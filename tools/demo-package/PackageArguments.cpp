/*
 * Picks the package's options and the uninstaller's directory out of already split arguments.
 * Options are matched by prefix, and the first occurrence of each wins. The uninstall directory is
 * rebuilt from the "_?=" argument and everything after it.
 */
#include "PackageArguments.h"

#include <string_view>

namespace DemoPackage {
namespace {

bool TakeValue(const std::string& argument, std::string_view key, std::optional<std::string>& target)
{
    // Once target holds a value, later arguments with the same key fall through to the other keys
    // and, matching none, are ignored.
    if (target || argument.compare(0, key.size(), key) != 0) return false;
    target = argument.substr(key.size());
    return true;
}

} // namespace

PackageArguments ParsePackageArguments(const std::vector<std::string>& arguments)
{
    std::optional<std::string> installDir, language, desktop;
    for (const std::string& argument : arguments) {
        TakeValue(argument, "-instdir=", installDir) || TakeValue(argument, "-inslang=", language) ||
            TakeValue(argument, "-dsc=", desktop);
    }
    PackageArguments parsed;
    parsed.installDir = installDir.value_or("");
    parsed.language = language.value_or("");
    // Only the exact value "true" counts; a missing -dsc= leaves the optional empty, which
    // compares unequal and gives false.
    parsed.desktopShortcut = desktop == "true";
    return parsed;
}

std::optional<std::string> ParseUninstallDirectory(const std::vector<std::string>& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].compare(0, 3, "_?=") != 0) continue;
        std::string directory = arguments[i].substr(3);
        // Example: "_?=/opt/My" followed by "Apps" gives "/opt/My Apps".
        for (size_t rest = i + 1; rest < arguments.size(); ++rest) directory += " " + arguments[rest];
        return directory;
    }
    return std::nullopt;
}

} // namespace DemoPackage

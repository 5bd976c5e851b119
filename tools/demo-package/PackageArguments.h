#pragma once
// The command lines the installer gives the package and the uninstaller, split into
// arguments by the installer's rules. The package is started as
//
//   __Package_Tessaly.exe /S -console=show -version=V -adminact=B -authorizationact=B
//                         -dsc=B -ssc=B [-inslang=LANG] [EXTRA...] -instdir=DIR /D=DIR
//
// and the uninstaller copy as
//
//   Tessaly_un_tsy.exe /S -adminact=B -authorizationact=B -console=show _?=DIR
//
// "/D=" and "_?=" come last and unquoted, so a directory with blanks arrives split over
// several arguments: everything after them is joined again with single blanks. The
// package takes its directory from the quoted "-instdir=", which survives blanks intact.

#include <optional>
#include <string>
#include <vector>

namespace DemoPackage {

struct PackageArguments {
    std::string installDir;       // from -instdir=; empty when it is missing
    std::string language;         // from -inslang=; empty when none was chosen
    bool desktopShortcut = false; // -dsc=true; -ssc (a quick-launch bar) has no
                                  // counterpart on these desktops
};

// `arguments` without the program name. Unknown arguments are ignored, as the installer
// may add its own (-instcmd); the first occurrence of an option counts.
PackageArguments ParsePackageArguments(const std::vector<std::string>& arguments);

// The directory after "_?=", or nothing when the argument is missing.
std::optional<std::string> ParseUninstallDirectory(const std::vector<std::string>& arguments);

} // namespace DemoPackage

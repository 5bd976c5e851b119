#pragma once
// The whole installation without a window, for administrators and scripts:
//
//   tessaly-setup -silent [-installdir=DIR] [options of the configuration]
//
// It takes the same road as the window: one installer at a time, the earlier installation
// (updated in place unless -installdir names another folder), the running-product check,
// the install directory and its free space, the network check when configured, then
// uninstall / download / install, the records, and the product started when the package
// asks for it. Success ends with a closing line (what, which version, where, started or
// not); every failure with its own exit code and a one-line reason. Both also go to the log.

#include <cstdio>
#include <string>
#include <vector>

#include "config/CommandLineOptions.h"

namespace App {

enum class SilentExitCode : int {
    Installed = 0,
    Usage = 2,
    ProductRunning = 3,
    InvalidInstallDir = 4,
    NotEnoughSpace = 5,
    NoNetwork = 6,
    UninstallFailed = 7,
    DownloadFailed = 8,
    InstallFailed = 9,
    AnotherInstance = 255, // -1 as a process exit code
};

// True for "-silent" and "-silent=true".
bool IsSilentRequested(const CommandLineOptions& options);

// Runs the installation; `tokens` are the program's arguments, its path first. Progress
// goes to `out`, the one-line reason of a failure to `err`.
int RunSilentInstallation(const std::vector<std::wstring>& tokens, std::FILE* out, std::FILE* err);

} // namespace App

#pragma once
// The settings the orchestration and the installer act on, read from the configuration
// once by whoever sets an installation off (the silent mode, the window) and handed down
// as a value.

#include <cstdint>
#include <string>
#include <vector>

#include "config/InstallerConfig.h"
#include "download/TransferOptions.h"

namespace Install {

struct InstallOptions {
    // 2: the system's HTTP stack, 3: the multi-part downloader, otherwise one stream.
    int32_t downloadType = 1;
    // Install anew: an earlier installation is uninstalled only once the product has ended.
    bool installAnew = false;
    // Appended to the package's command line when not empty.
    std::wstring installCommand;
    Download::TransferOptions transfer;
    // The publisher keys (base64 minisign public-key lines) a package's signature is
    // checked against: the built-in ones, then the configured ones.
    std::vector<std::string> publicKeys;
    // A package older than the installed version may be installed (this run only).
    bool allowDowngrade = false;
    // How long a download failing on the transport is started again, in seconds; 0: only
    // the downloader's own attempts.
    int32_t retryForSeconds = 300;
    // The product a signed package must be for (the configuration's ProductName).
    std::wstring productName = L"Tessaly";
};

InstallOptions InstallOptionsFrom(const InstallerConfig& config);

} // namespace Install

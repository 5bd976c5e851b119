#pragma once
// The settings the orchestration and the installer act on, read from the configuration
// once by whoever sets an installation off (the silent mode, the window) and handed down
// as a value.

#include <cstdint>
#include <string>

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
    int retryForSeconds = 300;
};

InstallOptions InstallOptionsFrom(const InstallerConfig& config);

} // namespace Install

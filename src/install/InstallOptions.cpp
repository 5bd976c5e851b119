#include "install/InstallOptions.h"

namespace Install {

InstallOptions InstallOptionsFrom(const InstallerConfig& config)
{
    return InstallOptions{
        .downloadType = config.DownloadType,
        .installAnew = config.InsNew,
        .installCommand = config.InstCmd,
        .transfer = Download::TransferOptions{.caFile = config.CaFile, .probeRealUrl = config.ProbeRealUrl},
        .publicKeys = {},
        .allowDowngrade = false,
        .productName = config.ProductName,
    };
}

} // namespace Install

#include "install/InstallOptions.h"

InstallOptions InstallOptionsFrom(const InstallerConfig& config)
{
    return InstallOptions{
        .downloadType = config.DownloadType,
        .installAnew = config.InsNew,
        .installCommand = config.InstCmd,
        .transfer = TransferOptions{.caFile = config.CaFile, .probeRealUrl = config.ProbeRealUrl},
    };
}

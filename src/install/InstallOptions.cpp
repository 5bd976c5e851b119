/*
 * Builds the installation's settings from the configuration in one step, copying each field
 * across; the publisher keys are the built-in ones followed by the configured ones.
 */
#include "install/InstallOptions.h"

#include "config/PublicKeys.h"

namespace Install {

InstallOptions InstallOptionsFrom(const InstallerConfig& config)
{
    // Designated initializers must follow the member order of InstallOptions, or the code does not
    // compile.
    return InstallOptions{
        .downloadType = config.DownloadType,
        .installAnew = config.InsNew,
        .installCommand = config.InstCmd,
        .transfer = Download::TransferOptions{.caFile = config.CaFile, .probeRealUrl = config.ProbeRealUrl},
        .publicKeys = PublicKeyLines(BuiltinPublicKeys(), config.PublicKey),
        .allowDowngrade = config.AllowDowngrade,
        .retryForSeconds = config.RetryFor,
        .productName = config.ProductName,
    };
}

} // namespace Install

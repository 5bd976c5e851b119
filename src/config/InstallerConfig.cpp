#include "config/InstallerConfig.h"

#include "config/ConfigFile.h"
#include "config/RouteResolution.h"
#include "platform/ProcessInfo.h"

InstallerConfig& InstallerConfig::Instance()
{
    // Built on first use, which start-up makes before any worker thread exists: the
    // defaults, then the file beside the running executable.
    static InstallerConfig config = [] {
        InstallerConfig loaded;
        loaded.DownloadUrl = ResolveRoute(loaded.DownloadUrl);
        LoadInstallerConfig(loaded, platform::ExecutablePath());
        return loaded;
    }();
    return config;
}

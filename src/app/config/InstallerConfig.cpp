#include "app/config/InstallerConfig.h"

// One process-wide configuration, built on the first call.
InstallerConfig& InstallerConfig::Instance()
{
    static InstallerConfig config;
    return config;
}

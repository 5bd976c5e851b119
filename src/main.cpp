// tessaly-setup: the installer's entry point.
#include <cstdio>

#include "app/SilentInstaller.h"
#include "config/CommandLineOptions.h"

int main(int argc, char** argv)
{
    const auto tokens = CommandLineTokens(argc, argv);
    if (IsSilentRequested(ParseCommandLineOptions(tokens))) return RunSilentInstallation(tokens, stdout, stderr);
    std::fputs(SilentUsage().c_str(), stderr);
    return static_cast<int>(SilentExitCode::Usage);
}

// tessaly-setup: the installer's entry point.
#include <cstdio>

#include "app/SilentInstaller.h"
#include "config/CommandLineOptions.h"

int main(int argc, char** argv)
{
    const auto tokens = CommandLineTokens(argc, argv);
    if (App::IsSilentRequested(ParseCommandLineOptions(tokens)))
        return App::RunSilentInstallation(tokens, stdout, stderr);
    std::fputs(App::SilentUsage().c_str(), stderr);
    return static_cast<int>(App::SilentExitCode::Usage);
}

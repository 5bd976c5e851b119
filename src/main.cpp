// tessaly-setup: the installer's entry point.
#include <cstdio>

#include "app/LogDestination.h"
#include "app/ProgramOptions.h"
#include "app/SilentInstaller.h"
#include "config/CommandLineOptions.h"
#include "ui/WindowInstaller.h"
#include "utils/StringUtils.h"

// Each outcome of the request either ends the program here or falls through to installation: help
// and version print to stdout and return 0, and an unknown option prints the option and the usage
// text to stderr and returns the usage exit code.
int main(int argc, char** argv)
{
    using namespace App;
    // The same tokens feed both the request and the option parser, so both see the command line in
    // the same form.
    const auto tokens = CommandLineTokens(argc, argv);
    const ProgramRequest request = ReadProgramRequest(tokens);
    switch (request.action) {
    case ProgramAction::ShowHelp: std::fputs(HelpText().c_str(), stdout); return 0;
    case ProgramAction::ShowVersion: std::fputs(VersionText(InstallerConfig().ProductName).c_str(), stdout); return 0;
    case ProgramAction::UnknownOption:
        std::fprintf(stderr, "tessaly-setup: unknown option %s\n%s",
                     Utils::WideToMultiByte(request.option, Utils::CP_UTF8).c_str(), UsageText().c_str());
        return static_cast<int>(SilentExitCode::Usage);
    case ProgramAction::Install: break;
    }
    // Options are parsed only once the request is known to be an install.
    const CommandLineOptions options = ParseCommandLineOptions(tokens);
    if (IsSilentRequested(options)) return RunSilentInstallation(tokens, stdout, stderr);
    // The callback only reports a log destination that failed to open; nothing in it stops the
    // installation.
    return RunWindowInstallation(tokens, stderr, [&options] {
        if (const std::string problem = OpenLogDestination(ChooseWindowLogDestination(options)); !problem.empty())
            std::fprintf(stderr, "tessaly-setup: %s\n", problem.c_str());
    });
}

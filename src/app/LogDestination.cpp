/*
 * Picks where the log goes for the silent and the window modes, then opens it. A Choose function
 * builds a LogDestination from -log and the terminal state. OpenLogDestination rotates the default
 * file when asked and starts the file, and only after that takes the log off standard error.
 */
#include "app/LogDestination.h"

#include "platform/UserFolders.h"
#include "utils/LogFile.h"

namespace App {

namespace fs = std::filesystem;

fs::path DefaultLogFilePath()
{
    return platform::StateHomeFolder() / "VarnholtSoft" / "Tessaly" / "setup.log";
}

namespace {

// `-log=FILE`, made absolute; empty when not given.
fs::path GivenLogFile(const CommandLineOptions& options)
{
    const auto log = options.find(L"-log");
    if (log == options.end() || log->second.empty()) return {};
    std::error_code ec;
    fs::path file = fs::absolute(fs::path(log->second), ec);
    // When the path cannot be made absolute, the text as given is kept rather than dropping the
    // option.
    return ec ? fs::path(log->second) : file;
}

} // namespace

LogDestination ChooseSilentLogDestination(const CommandLineOptions& options, bool outputIsTerminal,
                                          bool errorIsTerminal)
{
    LogDestination destination;
    destination.file = GivenLogFile(options);
    if (outputIsTerminal && errorIsTerminal) {
        destination.standardError = false;
        if (destination.file.empty()) {
            destination.file = DefaultLogFilePath();
            destination.rotate = true;
        }
    }
    return destination;
}

std::string OpenLogDestination(const LogDestination& destination)
{
    // Standard error goes on first, so a file that fails to start leaves the log there.
    Utils::LogToStandardError(true);
    if (destination.file.empty()) return {};
    if (destination.rotate) Utils::RotateLogFiles(destination.file, kLogRunsKept);
    std::string problem = Utils::StartLogFile(destination.file);
    // A log that fails to start keeps standard error as well.
    if (problem.empty()) Utils::LogToStandardError(destination.standardError);
    return problem;
}

LogDestination ChooseWindowLogDestination(const CommandLineOptions& options)
{
    LogDestination destination;
    destination.file = GivenLogFile(options);
    if (destination.file.empty()) {
        destination.file = DefaultLogFilePath();
        destination.rotate = true;
    }
    return destination;
}

std::string OpenDefaultLogFile()
{
    // In field order: the default file, rotated, with standard error kept.
    return OpenLogDestination({DefaultLogFilePath(), true, true});
}

} // namespace App

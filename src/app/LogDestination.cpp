#include "app/LogDestination.h"

#include "platform/UserFolders.h"
#include "utils/LogFile.h"

namespace App {

namespace fs = std::filesystem;

fs::path DefaultLogFilePath()
{
    return platform::StateHomeFolder() / "VarnholtSoft" / "Tessaly" / "setup.log";
}

LogDestination ChooseSilentLogDestination(const CommandLineOptions& options, bool outputIsTerminal,
                                          bool errorIsTerminal)
{
    LogDestination destination;
    if (auto log = options.find(L"-log"); log != options.end() && !log->second.empty()) {
        std::error_code ec;
        destination.file = fs::absolute(fs::path(log->second), ec);
        if (ec) destination.file = fs::path(log->second);
    }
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
    Utils::LogToStandardError(true);
    if (destination.file.empty()) return {};
    if (destination.rotate) Utils::RotateLogFiles(destination.file, kLogRunsKept);
    std::string problem = Utils::StartLogFile(destination.file);
    if (problem.empty()) Utils::LogToStandardError(destination.standardError);
    return problem;
}

std::string OpenDefaultLogFile()
{
    return OpenLogDestination({DefaultLogFilePath(), true, true});
}

} // namespace App

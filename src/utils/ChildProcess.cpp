#include "utils/ChildProcess.h"

#include <vector>

#include "platform/CommandLine.h"
#include "utils/Exception.h"
#include "utils/StringUtils.h"

namespace Utils {

ChildProcess::ChildProcess() = default;

void ChildProcess::Launch(std::wstring_view commandLine)
{
    if (commandLine.size() >= kCommandLineCapacity) throw Exception();
    commandLine_ = std::wstring(commandLine);

    std::vector<std::string> argv;
    for (const auto& arg : platform::SplitCommandLine(commandLine_)) argv.push_back(WideToMultiByte(arg, CP_ACP));
    Start(argv, false);
}

void ChildProcess::Launch(const std::wstring& program, const std::vector<std::wstring>& arguments, bool ownProcessGroup)
{
    // The program is never parsed from text, so no character of its path can change what
    // runs; the text is only what the log shows.
    std::wstring line = platform::JoinCommandLine(program, arguments);
    if (line.size() >= kCommandLineCapacity) throw Exception();
    commandLine_ = std::move(line);

    std::vector<std::string> argv{WideToMultiByte(program, CP_ACP)};
    for (const auto& arg : arguments) argv.push_back(WideToMultiByte(arg, CP_ACP));
    Start(argv, ownProcessGroup);
}

void ChildProcess::Start(const std::vector<std::string>& argv, bool ownProcessGroup)
{
    if (argv.empty()) throw Exception();
    std::error_code error;
    auto process = platform::Process::Spawn(argv, inPipe_.ReadEnd().Get(), outPipe_.WriteEnd().Get(),
                                            errPipe_.WriteEnd().Get(), error, ownProcessGroup);
    if (!process) throw Exception();
    process_ = std::move(*process);

    // The child's ends live on in the child only.
    outPipe_.WriteEnd().Reset();
    errPipe_.WriteEnd().Reset();
    inPipe_.ReadEnd().Reset();
}

long ChildProcess::ReadOutput(char* buffer, unsigned long size)
{
    return platform::ReadSome(outPipe_.ReadEnd().Get(), buffer, size);
}

} // namespace Utils

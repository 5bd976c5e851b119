#pragma once
// A hidden child process whose standard input, output and error are pipes to us.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Process.h"
#include "utils/Pipe.h"

namespace Utils {

class ChildProcess {
public:
    // Longest command line, terminator included.
    static constexpr size_t kCommandLineCapacity = 1024;

    // Creates the three pipes; throws Utils::Exception when one cannot be created.
    ChildProcess();
    // Closes our pipe ends; neither waits for nor ends the child.
    ~ChildProcess() = default;

    // Starts the command line, split by the Windows rules; the program is the first
    // argument. Throws Utils::Exception when the command line has 1024 characters or more
    // or the program cannot be started. Afterwards only our ends of the pipes are open, so
    // reading the output ends when the child and its descendants have closed theirs.
    void Launch(std::wstring_view commandLine);

    // Reads what the child wrote to its standard output: the count, 0 at end, -1 on error.
    long ReadOutput(char* buffer, unsigned long size);

    // The exit code once the child has ended; nothing while it still runs.
    std::optional<int> TryGetExitCode() { return process_.TryGetExitCode(); }
    std::optional<int> WaitForExit(int timeoutMs) { return process_.WaitForExit(timeoutMs); }
    void Terminate() { process_.Terminate(); }
    void Kill() { process_.Kill(); }
    int ProcessId() const { return process_.Id(); }
    const std::wstring& CommandLine() const { return commandLine_; }

    Pipe& ErrPipe() { return errPipe_; }
    Pipe& OutPipe() { return outPipe_; }
    Pipe& InPipe() { return inPipe_; }

private:
    std::wstring commandLine_;
    Pipe errPipe_;
    Pipe outPipe_;
    Pipe inPipe_;
    platform::Process process_;
};

} // namespace Utils

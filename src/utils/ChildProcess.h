#pragma once
// A hidden child process whose standard input, output and error are pipes to us.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // Starts `program` with exactly `arguments`, each reaching the child as the token it
    // is, whatever it holds. The command line kept for the log is the program quoted and
    // the arguments joined by the Windows rules; the same limit of 1024 characters holds.
    void Launch(const std::wstring& program, const std::vector<std::wstring>& arguments, bool ownProcessGroup);

    // Reads what the child wrote to its standard output: the count, 0 at end, -1 on error.
    long ReadOutput(char* buffer, unsigned long size);

    // The exit code once the child has ended; nothing while it still runs.
    std::optional<int> TryGetExitCode() { return process_.TryGetExitCode(); }
    std::optional<int> WaitForExit(int timeoutMs) { return process_.WaitForExit(timeoutMs); }
    void Terminate() { process_.Terminate(); }
    void Kill() { process_.Kill(); }
    int ProcessId() const { return process_.Id(); }
    int TerminatingSignal() const { return process_.TerminatingSignal(); }
    // To the child, or to its process group when it leads one.
    void Signal(int signalNumber) { process_.Signal(signalNumber); }
    const std::wstring& CommandLine() const { return commandLine_; }

    Pipe& ErrPipe() { return errPipe_; }
    Pipe& OutPipe() { return outPipe_; }
    Pipe& InPipe() { return inPipe_; }

private:
    void Start(const std::vector<std::string>& argv, bool ownProcessGroup);

    std::wstring commandLine_;
    Pipe errPipe_;
    Pipe outPipe_;
    Pipe inPipe_;
    platform::Process process_;
};

} // namespace Utils

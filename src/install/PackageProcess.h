#pragma once
// A child that writes status lines (the package or the uninstaller), read chunk by chunk
// without ever blocking for good: every wait is a short slice after which the reader
// looks again at whether the child has ended and whether it is asked to stop. So a
// grandchild that keeps the output pipe open cannot hold the reader once the child has
// ended, and a runner being destroyed is never kept waiting.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/ChildProcess.h"

namespace Install {

class CPackageProcess {
public:
    static constexpr unsigned long kChunkSize = 1024;
    // What a child leaves in the pipe when it ends is read too, but a grandchild that
    // keeps writing cannot keep a run going for ever.
    static constexpr int kMaxLeftoverChunks = 1024;
    // How long a child asked to stop has to end before it is killed.
    static constexpr int kStopGraceMs = 2000;

    // `stop` is the owner's request to end the child early; `stopSignal` the signal that
    // asks the child to end then (0: SIGTERM).
    CPackageProcess(const std::atomic<bool>& stop, const std::atomic<int>& stopSignal);
    // Ends a child that still runs.
    ~CPackageProcess();
    CPackageProcess(const CPackageProcess&) = delete;
    CPackageProcess& operator=(const CPackageProcess&) = delete;

    // Gives the program (the command line's first argument) its executable bit, then
    // starts it hidden with its standard handles on pipes. False, logged, when it cannot
    // be started (missing file, no permission, a command line of 1024 characters or more).
    // The child leads a process group of its own, so that an ending reaches what it started.
    bool Launch(const std::wstring& program, const std::vector<std::wstring>& arguments);
    const std::wstring& CommandLine() const;

    // Waits until the child writes, closes its output or ends, or a stop is requested;
    // then reads at most one chunk. Nothing when no bytes were read.
    std::optional<std::string> ReadChunk();
    // Reads a chunk only when one is already waiting in the pipe.
    std::optional<std::string> ReadWaitingChunk();
    // Waits up to `ms` milliseconds, less when output arrives or a stop is requested.
    void Pause(int ms);

    bool HasEnded();
    // Once ended: the exit code (128 + the signal for a signal) and the signal, 0 when it
    // exited by itself.
    int ExitCode();
    int TerminatingSignal() const;
    // Waits without time limit for the child to end, throwing away what it still writes
    // (a child blocked on a full pipe would never end); ends the child on a stop request.
    void WaitUntilEnded();
    // As WaitUntilEnded for at most `ms` milliseconds (negative: no limit). False when the
    // child still runs then, or a stop was requested first; the child is left as it is.
    bool WaitForEnd(int ms);

private:
    std::optional<std::string> ReadOnce();
    // The stop signal to the child's group, then SIGKILL when the grace has passed.
    void End();

    const std::atomic<bool>& stop_;
    const std::atomic<int>& stopSignal_;
    std::unique_ptr<Utils::ChildProcess> child_;
    bool outputClosed_ = false;
};

} // namespace Install

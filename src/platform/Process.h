#pragma once
// Child processes started directly (never through a shell), with chosen standard handles.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    // Reaps the child if it has already ended; never waits for it or ends it.
    ~Process();

    // Starts argv[0] (searched on PATH when it has no '/') with the given descriptors as its
    // standard input, output and error (-1 keeps ours). Every other descriptor of ours is
    // close-on-exec. The child starts with default signal dispositions and an empty signal
    // mask; with `ownProcessGroup` it leads a process group of its own, so that a signal can
    // reach it and everything it starts, and the terminal's Ctrl-C reaches only us. Returns
    // the error when the program cannot be started.
    static std::optional<Process> Spawn(const std::vector<std::string>& argv, int stdinFd, int stdoutFd, int stderrFd,
                                        std::error_code& error, bool ownProcessGroup = false);

    int Id() const { return pid_; }
    bool IsValid() const { return pid_ > 0; }

    // The exit code once the child has ended (128 + the signal number for a child ended
    // by a signal); nothing while it runs.
    std::optional<int> TryGetExitCode();
    // Waits for the child to end, at most `timeoutMs` milliseconds (negative: no limit).
    std::optional<int> WaitForExit(int timeoutMs);
    // The signal that ended the child; 0 while it runs or when it exited by itself.
    int TerminatingSignal() const { return signal_; }

    // Sends a signal to the child, or to its whole process group when it leads one.
    void Signal(int signalNumber);

    void Terminate(); // SIGTERM
    void Kill();      // SIGKILL

private:
    explicit Process(int pid) : pid_(pid) {}
    void Record(int waitStatus);
    int pid_ = -1;
    bool ownGroup_ = false;
    std::optional<int> exitCode_;
    int signal_ = 0;
};

// "SIGKILL" for 9; the number for a signal without a name.
std::string SignalName(int signalNumber);

// Starts a program detached from us: in a session of its own (our terminal's signals and
// our process group's end do not reach it), standard handles on /dev/null (no pipe of ours
// is held open by it), default signal dispositions, in `workingDirectory` when not empty.
// We never wait for it; false when it cannot start. `ended`, when given, learns on another
// thread how it ended: its exit code (128 + the signal that ended it) and how long it ran.
struct DetachedExit {
    int code = 0;
    uint64_t runMs = 0;
};
bool SpawnDetached(const std::vector<std::string>& argv, const std::string& workingDirectory = {},
                   std::function<void(const DetachedExit&)> ended = {});

// The program a command name runs: a name with a '/' as it is, otherwise the first
// executable file of that name in the directories of `searchPath` (a PATH value); empty
// when there is none.
std::string FindProgram(const std::string& name, const std::string& searchPath);

// Adds the owner's execute permission (and group/other where they may read) to a file.
bool MakeExecutable(const std::string& path, std::error_code& error);

} // namespace platform

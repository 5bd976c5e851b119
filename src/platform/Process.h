#pragma once
// Child processes started directly (never through a shell), with chosen standard handles.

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
    // close-on-exec. Returns the error when the program cannot be started.
    static std::optional<Process> Spawn(const std::vector<std::string>& argv, int stdinFd, int stdoutFd,
                                        int stderrFd, std::error_code& error);

    int Id() const { return pid_; }
    bool IsValid() const { return pid_ > 0; }

    // The exit code once the child has ended (128 + the signal number for a child ended
    // by a signal); nothing while it runs.
    std::optional<int> TryGetExitCode();
    // Waits for the child to end, at most `timeoutMs` milliseconds (negative: no limit).
    std::optional<int> WaitForExit(int timeoutMs);

    void Terminate(); // SIGTERM
    void Kill();      // SIGKILL

private:
    explicit Process(int pid) : pid_(pid) {}
    int pid_ = -1;
    std::optional<int> exitCode_;
};

// Starts a program detached from us (we never wait for it); false when it cannot start.
bool SpawnDetached(const std::vector<std::string>& argv);

// Adds the owner's execute permission (and group/other where they may read) to a file.
bool MakeExecutable(const std::string& path, std::error_code& error);

} // namespace platform

/*
 * Starts child processes with posix_spawn and tracks them. SpawnActions and SpawnAttributes wrap
 * the file actions and attributes of one spawn, and StartChild picks posix_spawnp or posix_spawn.
 * Process keeps the child's pid, whether it leads its own group, and the decoded exit once the
 * child is reaped; Terminate and Kill check for an exit before signalling. SpawnDetached instead
 * gives each child its own session and reaps it on a detached thread that may report how it ended.
 */
#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/Clock.h"

// The current environment, handed unchanged to every child.
extern char** environ;

namespace platform {
namespace {

int DecodeStatus(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) decodes to 137, as a shell reports it.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    // A status that is neither an exit nor a death by signal gives -1.
    return -1;
}

int SignalOf(int status)
{
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

std::vector<char*> MakeArgv(const std::vector<std::string>& argv)
{
    std::vector<char*> out;
    out.reserve(argv.size() + 1);
    // The pointers point into argv's strings, so the result is valid only while argv lives
    // unchanged; the trailing nullptr ends the list as exec requires.
    for (const auto& arg : argv) out.push_back(const_cast<char*>(arg.c_str()));
    out.push_back(nullptr);
    return out;
}

class SpawnActions {
public:
    SpawnActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    void Dup(int from, int to)
    {
        // -1 adds no action, so the child keeps the descriptor it inherits from us.
        if (from >= 0) ::posix_spawn_file_actions_adddup2(&actions_, from, to);
    }
    void OpenNull(int fd, int flags) { ::posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", flags, 0); }
    // The change happens in the child before the program is executed, so a relative program path
    // with a '/' is resolved from `path`.
    void ChangeDirectory(const std::string& path) { ::posix_spawn_file_actions_addchdir_np(&actions_, path.c_str()); }
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// What we ignore or block (a broken pipe, the signals our own threads use) is our business:
// a child inherits both through exec, and a child that ignores SIGPIPE spins when its
// reader is gone. Every child starts with default dispositions and nothing blocked.
class SpawnAttributes {
public:
    explicit SpawnAttributes(bool ownProcessGroup, bool ownSession = false)
    {
        ::posix_spawnattr_init(&attributes_);
        // Every bit, not sigfillset: that leaves out the two real-time signals the C library
        // keeps for its threads, and posix_spawn then hands them to the child as ignored.
        sigset_t all;
        std::memset(&all, 0xFF, sizeof all);
        sigset_t none;
        ::sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&attributes_, &all);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
        if (ownProcessGroup) {
            ::posix_spawnattr_setpgroup(&attributes_, 0);
            // Group 0 makes the child's own pid its process group id.
            flags |= POSIX_SPAWN_SETPGROUP;
        }
        // A new session also makes the child leader of a new process group, so no group flag is
        // needed with it.
        if (ownSession) flags |= POSIX_SPAWN_SETSID;
        ::posix_spawnattr_setflags(&attributes_, flags);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* Get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// argv[0] searched on PATH when it has no '/'; the posix_spawn error number, 0 when started.
int StartChild(const std::vector<std::string>& argv, SpawnActions& actions, const SpawnAttributes& attributes,
               pid_t& pid)
{
    auto args = MakeArgv(argv);
    // argv[0] must not be empty; Spawn and SpawnDetached both check it before calling.
    const bool searchPath = argv[0].find('/') == std::string::npos;
    return searchPath ? ::posix_spawnp(&pid, args[0], actions.Get(), attributes.Get(), args.data(), environ)
                      : ::posix_spawn(&pid, args[0], actions.Get(), attributes.Get(), args.data(), environ);
}

} // namespace

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      ownGroup_(other.ownGroup_),
      exitCode_(std::move(other.exitCode_)),
      signal_(other.signal_)
{
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        pid_ = std::exchange(other.pid_, -1);
        ownGroup_ = other.ownGroup_;
        exitCode_ = std::move(other.exitCode_);
        signal_ = other.signal_;
    }
    return *this;
}

Process::~Process()
{
    if (pid_ > 0 && !exitCode_) TryGetExitCode();
}

std::optional<Process> Process::Spawn(const std::vector<std::string>& argv, int stdinFd, int stdoutFd, int stderrFd,
                                      std::error_code& error, bool ownProcessGroup)
{
    error.clear();
    // An empty argv or program name reports ENOENT, as a missing program would.
    if (argv.empty() || argv[0].empty()) {
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return std::nullopt;
    }
    SpawnActions actions;
    actions.Dup(stdinFd, STDIN_FILENO);
    actions.Dup(stdoutFd, STDOUT_FILENO);
    actions.Dup(stderrFd, STDERR_FILENO);

    const SpawnAttributes attributes(ownProcessGroup);
    pid_t pid = -1;
    const int rc = StartChild(argv, actions, attributes, pid);
    if (rc != 0) {
        // posix_spawn returns its error number instead of setting errno, so rc itself is the
        // error.
        error = std::error_code(rc, std::generic_category());
        return std::nullopt;
    }
    Process process(pid);
    process.ownGroup_ = ownProcessGroup;
    return process;
}

std::optional<int> Process::TryGetExitCode()
{
    // A stored code is final; without a pid there is nothing to poll and nothing is returned.
    if (exitCode_ || pid_ <= 0) return exitCode_;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    // r is 0 while the child runs, which leaves exitCode_ empty; any failure of waitpid stores -1.
    if (r == pid_) Record(status);
    else if (r < 0) exitCode_ = -1; // not our child any more: treat it as ended
    return exitCode_;
}

std::optional<int> Process::WaitForExit(int timeoutMs)
{
    if (timeoutMs < 0) {
        while (!exitCode_ && pid_ > 0) {
            int status = 0;
            // Blocks until the child ends; EINTR just loops, while any other failure (such as
            // ECHILD) stores -1 so the loop ends.
            const pid_t r = ::waitpid(pid_, &status, 0);
            if (r == pid_) Record(status);
            else if (r < 0 && errno != EINTR) exitCode_ = -1;
        }
        return exitCode_;
    }
    // A finite limit polls every 5 ms against the monotonic clock: timeoutMs 0 gives a single
    // poll, timeoutMs 20 about five.
    const uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(timeoutMs);
    while (!TryGetExitCode()) {
        if (MonotonicMs() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return exitCode_;
}

void Process::Record(int status)
{
    exitCode_ = DecodeStatus(status);
    // signal_ stays 0 for a normal exit, so TerminatingSignal tells an exit code of 137 from death
    // by SIGKILL.
    signal_ = SignalOf(status);
}

void Process::Signal(int signalNumber)
{
    // A group leader is signalled through its negative pid even after it has been reaped, since
    // its group may still have members; a lone child is signalled only while it has not ended.
    if (pid_ <= 0) return;
    // The group outlives its leader: grandchildren the package started still get it.
    if (ownGroup_) ::kill(-pid_, signalNumber);
    else if (!TryGetExitCode()) ::kill(pid_, signalNumber);
}

void Process::Terminate()
{
    // Checking for an exit first reaps a child that has ended, so its pid, which the system may
    // reuse, is not signalled.
    if (pid_ > 0 && !TryGetExitCode()) ::kill(pid_, SIGTERM);
}

void Process::Kill()
{
    if (pid_ > 0 && !TryGetExitCode()) ::kill(pid_, SIGKILL);
}

std::string SignalName(int signalNumber)
{
    // sigabbrev_np gives the name without the SIG prefix, or null for a number without a name: 9
    // gives "SIGKILL", 200 gives "200".
    if (const char* abbreviation = ::sigabbrev_np(signalNumber)) return std::string("SIG") + abbreviation;
    return std::to_string(signalNumber);
}

bool SpawnDetached(const std::vector<std::string>& argv, const std::string& workingDirectory,
                   std::function<void(const DetachedExit&)> ended)
{
    if (argv.empty() || argv[0].empty()) return false;
    SpawnActions actions;
    actions.OpenNull(STDIN_FILENO, O_RDONLY);
    actions.OpenNull(STDOUT_FILENO, O_WRONLY);
    actions.OpenNull(STDERR_FILENO, O_WRONLY);
    if (!workingDirectory.empty()) actions.ChangeDirectory(workingDirectory);
    // No process group flag, but a session of its own, which also gives the child a group of its
    // own.
    const SpawnAttributes attributes(false, true);
    pid_t pid = -1;
    // Taken before the spawn, so runMs includes the start-up.
    const uint64_t started = MonotonicMs();
    const int rc = StartChild(argv, actions, attributes, pid);
    if (rc != 0) return false;
    // A child we never wait for is reaped by a helper thread, so it leaves no zombie behind.
    std::thread([pid, started, ended = std::move(ended)] {
        int status = 0;
        int waited;
        // Only EINTR is retried; on any other failure `ended` is never called.
        while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
        // runMs counts from just before the spawn: a child exiting two seconds later reports about
        // 2000.
        if (waited == pid && ended) ended(DetachedExit{DecodeStatus(status), MonotonicMs() - started});
    }).detach();
    return true;
}

std::string FindProgram(const std::string& name, const std::string& searchPath)
{
    if (name.empty()) return {};
    // A name with a '/' is returned unchecked, even when no such file exists.
    if (name.find('/') != std::string::npos) return name;
    size_t start = 0;
    for (;;) {
        // find gives npos at the last entry and min clamps it to the size; for "/bin::/usr/bin"
        // the directories tried are /bin, . and /usr/bin.
        const size_t end = std::min(searchPath.find(':', start), searchPath.size());
        // An empty entry means the current directory, as the shell reads PATH.
        const std::string directory = end > start ? searchPath.substr(start, end - start) : std::string(".");
        const std::string candidate = directory + "/" + name;
        struct stat st {};
        // Directories and files without execute permission are skipped; access checks with the
        // real user id.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        // A trailing ':' ends on an empty entry, which is also tried as the current directory; an
        // empty searchPath tries only ".".
        if (end >= searchPath.size()) return {};
        start = end + 1;
    }
}

bool MakeExecutable(const std::string& path, std::error_code& error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    // Mode 0644 becomes 0755; mode 0600 becomes only 0700.
    mode_t mode = st.st_mode | S_IXUSR;
    if (mode & S_IRGRP) mode |= S_IXGRP;
    if (mode & S_IROTH) mode |= S_IXOTH;
    // stat and chmod both follow a symbolic link, so the link's target is the file that changes.
    if (::chmod(path.c_str(), mode & 07777) != 0) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    error.clear();
    return true;
}

} // namespace platform

#include "platform/FolderBrowser.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/FileDescriptor.h"
#include "platform/Process.h"

namespace platform {
namespace {

// A folder path is at most PATH_MAX; anything longer is not an answer.
constexpr size_t kMaxAnswer = 64 * 1024;

// zenity prints the folder followed by one line feed.
std::optional<std::string> FolderFromAnswer(std::string answer, int exitCode)
{
    if (exitCode != 0) return std::nullopt;
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    if (answer.empty() || answer.find('\n') != std::string::npos || answer.find('\0') != std::string::npos)
        return std::nullopt;
    return answer;
}

} // namespace

struct FolderBrowser::State {
    std::string program;
    std::thread worker;
    std::mutex mutex;
    // The dialog while it may be signalled: cleared, under the mutex, before the worker
    // reaps it, so that its number is never reused by the time a signal is sent to it.
    int dialogPid = 0;
    std::atomic<bool> open{false};

    void Finish()
    {
        if (worker.joinable()) worker.join();
    }
};

FolderBrowser::FolderBrowser(std::string dialogProgram) : state_(std::make_unique<State>())
{
    state_->program = std::move(dialogProgram);
}

FolderBrowser FolderBrowser::FromPath()
{
    const char* path = std::getenv("PATH");
    return FolderBrowser(FindProgram("zenity", path ? path : "/usr/bin:/bin"));
}

FolderBrowser::FolderBrowser(FolderBrowser&& other) noexcept = default;

FolderBrowser::~FolderBrowser()
{
    if (!state_) return;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->dialogPid > 0) ::kill(-state_->dialogPid, SIGTERM);
    }
    state_->Finish();
}

bool FolderBrowser::IsAvailable() const
{
    return !state_->program.empty();
}

bool FolderBrowser::IsOpen() const
{
    return state_->open;
}

std::vector<std::string> FolderBrowser::Arguments(const std::string& title, const std::string& startFolder,
                                                  uint64_t parentWindow) const
{
    std::vector<std::string> argv{state_->program, "--file-selection", "--directory", "--title=" + title};
    // A trailing slash makes zenity open the folder itself rather than select it in its parent.
    if (!startFolder.empty()) argv.push_back("--filename=" + startFolder + (startFolder.back() == '/' ? "" : "/"));
    if (parentWindow != 0) {
        argv.push_back("--modal");
        argv.push_back("--attach=" + std::to_string(parentWindow));
    }
    return argv;
}

bool FolderBrowser::Start(const std::string& title, const std::string& startFolder, Completion completion,
                          uint64_t parentWindow)
{
    if (!IsAvailable() || state_->open) return false;
    state_->Finish(); // the previous worker has handed its answer over and is ending
    PipeEnds pipe = CreatePipe();
    const FileDescriptor devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    const std::vector<std::string> argv = Arguments(title, startFolder, parentWindow);
    std::error_code error;
    // A group of its own: ending the dialog ends whatever it started that holds our pipe.
    std::optional<Process> dialog = Process::Spawn(argv, devNull.Get(), pipe.write.Get(), devNull.Get(), error, true);
    if (!dialog) return false;
    pipe.write.Reset();
    {
        std::lock_guard lock(state_->mutex);
        state_->dialogPid = dialog->Id();
    }
    state_->open = true;
    State* state = state_.get();
    state_->worker = std::thread([state, dialog = std::move(*dialog), read = std::move(pipe.read),
                                  completion = std::move(completion)]() mutable {
        std::string answer;
        char buffer[4096];
        for (long n; (n = ReadSome(read.Get(), buffer, sizeof buffer)) > 0;)
            if (answer.size() < kMaxAnswer) answer.append(buffer, static_cast<size_t>(n));
        {
            std::lock_guard lock(state->mutex);
            state->dialogPid = 0;
        }
        const std::optional<int> exitCode = dialog.WaitForExit(-1);
        if (completion)
            completion(answer.size() < kMaxAnswer ? FolderFromAnswer(answer, exitCode.value_or(-1)) : std::nullopt);
        state->open = false;
    });
    return true;
}

} // namespace platform

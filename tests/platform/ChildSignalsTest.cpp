/*
 * Checks how platform::Process treats signals. A spawned child starts with no ignored and no
 * blocked signals, even when the parent ignores SIGPIPE and blocks others. A child in its own
 * group ends together with what it started when signalled, and TerminatingSignal tells a death by
 * signal apart from an exit code. Children report their state through a pipe that is read to its
 * end.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "support/ReadAll.h"

namespace {

using testing_support::ReadAll;

std::string StatusField(const std::string& status, const std::string& name)
{
    const size_t at = status.find("\n" + name + ":\t");
    if (at == std::string::npos) return "missing";
    // The 3 skips the "\n", ":" and "\t" around the name, so begin is the first character of the
    // value.
    const size_t begin = at + name.size() + 3;
    return status.substr(begin, status.find('\n', begin) - begin);
}

// Ignores SIGPIPE and blocks a real-time signal while it lives, as a program with its own
// signal handling does.
class OwnSignalSetup {
public:
    OwnSignalSetup()
    {
        oldPipe_ = std::signal(SIGPIPE, SIG_IGN);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGRTMIN + 1);
        sigaddset(&blocked, SIGUSR2);
        pthread_sigmask(SIG_BLOCK, &blocked, &oldMask_);
    }
    ~OwnSignalSetup()
    {
        std::signal(SIGPIPE, oldPipe_);
        pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
    }

private:
    void (*oldPipe_)(int) = nullptr;
    sigset_t oldMask_{};
};

} // namespace

TEST(ChildSignals, AChildStartsWithDefaultDispositionsAndNothingBlocked)
{
    const OwnSignalSetup ours;
    for (const bool ownGroup : {false, true}) {
        auto pipe = platform::CreatePipe();
        std::error_code error;
        auto process =
            platform::Process::Spawn({"cat", "/proc/self/status"}, -1, pipe.write.Get(), -1, error, ownGroup);
        ASSERT_TRUE(process) << error.message();
        // The parent's write end is closed, so ReadAll sees end of file once the child has closed
        // its copy.
        pipe.write.Reset();
        const std::string status = ReadAll(pipe.read.Get());
        EXPECT_EQ(process->WaitForExit(-1), 0);
        // Sixteen hex zeros mean an empty mask in /proc status.
        EXPECT_EQ(StatusField(status, "SigIgn"), "0000000000000000") << "own group " << ownGroup;
        EXPECT_EQ(StatusField(status, "SigBlk"), "0000000000000000") << "own group " << ownGroup;
    }
}

TEST(ChildSignals, ASignalToAGroupLeaderReachesWhatItStartedAndIsReportedAsASignal)
{
    auto pipe = platform::CreatePipe();
    std::error_code error;
    auto process =
        platform::Process::Spawn({"sh", "-c", "sleep 30 & echo $!; wait"}, -1, pipe.write.Get(), -1, error, true);
    ASSERT_TRUE(process) << error.message();
    pipe.write.Reset();
    char buffer[32] = {};
    // One byte of the zeroed buffer stays unused, so the text is terminated; std::stoi reads the
    // process id and stops at the newline that echo adds.
    ASSERT_GT(platform::ReadSome(pipe.read.Get(), buffer, sizeof buffer - 1), 0);
    const std::string grandchild = "/proc/" + std::to_string(std::stoi(buffer));
    ASSERT_TRUE(std::filesystem::exists(grandchild));

    process->Signal(SIGTERM);
    // 143 is 128 + SIGTERM (15), the same value that "exit 143" gives in the next test; only
    // TerminatingSignal tells the two apart.
    EXPECT_EQ(process->WaitForExit(5000), 128 + SIGTERM);
    EXPECT_EQ(process->TerminatingSignal(), SIGTERM);
    // The grandchild is reaped by whoever inherits it; it must end, not linger.
    for (int i = 0; i < 500 && std::filesystem::exists(grandchild); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(std::filesystem::exists(grandchild));
}

TEST(ChildSignals, AnExitCodeIsNotASignal)
{
    std::error_code error;
    auto process = platform::Process::Spawn({"sh", "-c", "exit 143"}, -1, -1, -1, error);
    ASSERT_TRUE(process);
    EXPECT_EQ(process->WaitForExit(-1), 143);
    EXPECT_EQ(process->TerminatingSignal(), 0);
}

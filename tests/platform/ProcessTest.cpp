/*
 * Checks Process::Spawn, which runs an argument vector directly, with given descriptors for the
 * child's standard streams. It also checks the exit reporting: plain exit codes, 128 plus the
 * signal for a child ended by one, and a short wait that gives nothing while the child runs. A
 * missing program or an empty vector gives an error instead of a child.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "support/ReadAll.h"

namespace {

using testing_support::ReadAll;

} // namespace

TEST(Process, RunsAProgramWithItsOutputOnAPipeAndReportsItsExitCode)
{
    auto pipe = platform::CreatePipe();
    std::error_code error;
    auto process = platform::Process::Spawn({"sh", "-c", "printf 'hello'; exit 7"}, -1, pipe.write.Get(), -1, error);
    ASSERT_TRUE(process) << error.message();
    // The parent's copy of the write end must be closed, or reading the pipe to its end would
    // never see end of file.
    pipe.write.Reset();
    EXPECT_EQ(ReadAll(pipe.read.Get()), "hello");
    EXPECT_EQ(process->WaitForExit(-1), 7);
    EXPECT_EQ(process->TryGetExitCode(), 7); // remembered after the child is reaped
}

TEST(Process, AMissingProgramIsAnErrorNotAChild)
{
    std::error_code error;
    EXPECT_FALSE(platform::Process::Spawn({"/nonexistent/program"}, -1, -1, -1, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(platform::Process::Spawn({}, -1, -1, -1, error));
}

TEST(Process, ASignalledChildReportsTheSignalAndTerminateEndsIt)
{
    std::error_code error;
    auto process = platform::Process::Spawn({"sleep", "30"}, -1, -1, -1, error);
    ASSERT_TRUE(process);
    EXPECT_FALSE(process->TryGetExitCode());
    EXPECT_FALSE(process->WaitForExit(50));
    process->Terminate();
    EXPECT_EQ(process->WaitForExit(5000), 128 + 15);
}

TEST(Process, ArgumentsReachTheChildUnchangedWithoutAShell)
{
    auto pipe = platform::CreatePipe();
    std::error_code error;
    auto process =
        platform::Process::Spawn({"printf", "%s|", "a b", "$HOME", "'q'", ";ls"}, -1, pipe.write.Get(), -1, error);
    ASSERT_TRUE(process);
    pipe.write.Reset();
    EXPECT_EQ(ReadAll(pipe.read.Get()), "a b|$HOME|'q'|;ls|");
    EXPECT_EQ(process->WaitForExit(-1), 0);
}

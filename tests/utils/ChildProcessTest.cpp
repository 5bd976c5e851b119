/*
 * Tests Utils::ChildProcess: launching a shell command line, reading its output pipe to the end,
 * waiting for the exit code, and writing to its input pipe. It also checks that standard error
 * goes to a separate pipe, and that Launch throws for over-long or unstartable commands.
 */
#include <gtest/gtest.h>

#include "utils/ChildProcess.h"
#include "utils/Exception.h"

namespace {

// Reads in 100-byte chunks until ReadOutput returns zero or less, which happens when the child has
// closed its output or a read fails.
std::string ReadAllOutput(Utils::ChildProcess& child)
{
    std::string out;
    char buffer[100];
    long n;
    while ((n = child.ReadOutput(buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
}

} // namespace

TEST(ChildProcess, DeliversTheOutputAndTheExitCode)
{
    Utils::ChildProcess child;
    child.Launch(L"sh -c \"printf 'Progress=50\\n'; printf 'State=Success'; exit 4\"");
    EXPECT_EQ(ReadAllOutput(child), "Progress=50\nState=Success");
    // The shell's exit status, 4, comes back from WaitForExit.
    EXPECT_EQ(child.WaitForExit(-1), 4);
}

TEST(ChildProcess, OutputOnStandardErrorNeverArrivesOnTheOutputPipe)
{
    Utils::ChildProcess child;
    child.Launch(L"sh -c \"echo only-errors >&2\"");
    EXPECT_EQ(ReadAllOutput(child), "");
    EXPECT_EQ(child.WaitForExit(-1), 0);
    char buffer[64] = {};
    // Standard error is read straight from its own pipe after the child has ended, and a negative
    // count is treated as no data.
    const long n = platform::ReadSome(child.ErrPipe().ReadEnd().Get(), buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "only-errors\n");
}

TEST(ChildProcess, TheChildReadsItsInputFromOurPipe)
{
    Utils::ChildProcess child;
    child.Launch(L"sh -c \"read line; echo got:$line\"");
    const std::string input = "hello\n";
    // The trailing newline lets the shell's read finish.
    ASSERT_TRUE(platform::WriteAll(child.InPipe().WriteEnd().Get(), input.data(), input.size()));
    EXPECT_EQ(ReadAllOutput(child), "got:hello\n");
}

TEST(ChildProcess, RefusesCommandLinesOf1024CharactersOrMore)
{
    const std::wstring prefix = L"true ";
    Utils::ChildProcess fits;
    // 1023 characters still launch and run; 1024 throw Utils::Exception.
    EXPECT_NO_THROW(fits.Launch(prefix + std::wstring(1023 - prefix.size(), L'x')));
    EXPECT_EQ(fits.WaitForExit(-1), 0);

    Utils::ChildProcess tooLong;
    EXPECT_THROW(tooLong.Launch(prefix + std::wstring(1024 - prefix.size(), L'x')), Utils::Exception);
}

TEST(ChildProcess, AProgramThatCannotStartThrows)
{
    Utils::ChildProcess missing;
    // Both a program that cannot start and an empty command line throw from Launch itself.
    EXPECT_THROW(missing.Launch(L"\"/nonexistent dir/setup.exe\" /S"), Utils::Exception);
    Utils::ChildProcess empty;
    EXPECT_THROW(empty.Launch(L""), Utils::Exception);
}

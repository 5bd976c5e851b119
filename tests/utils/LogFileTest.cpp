// The log written to a file: appended, created private, a link never followed, and the
// last runs kept apart by rotation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/DebugOutput.h"
#include "support/ScratchFolder.h"
#include "support/StderrCapture.h"
#include "utils/Log.h"
#include "utils/LogFile.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing_support::ReadFile;

namespace {

// Every test leaves the log as it found it: on standard error, without a file.
class LogFileTest : public testing::Test {
protected:
    // Runs after each test body, so even a failed expectation leaves no log file attached and
    // standard error switched back on for the tests that follow.
    ~LogFileTest() override
    {
        // An empty path detaches the debug log from its file before standard error output is
        // restored.
        platform::SetDebugLogFile({});
        Utils::LogToStandardError(true);
    }
    // Each test gets its own folder, so the files and links made here cannot collide with another
    // test's.
    testing_support::ScratchFolder scratch_;
};

TEST_F(LogFileTest, LinesGoToTheFileAppendedAndPrivateAndStandardErrorCanBeLeftOut)
{
    // Several missing levels are made up front and the file gets earlier content, so appending
    // rather than truncating can be seen.
    const fs::path file = scratch_ / "state" / "VarnholtSoft" / "Tessaly" / "setup.log";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "an earlier run\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    ASSERT_EQ(Utils::StartLogFile(file), "");
    // The capture starts after the file is opened, so it holds only the two lines written below.
    testing_support::StderrCapture capture;
    LOG_LINE(L"both %d", 1);
    Utils::LogToStandardError(false);
    LOG_LINE(L"file only");
    const std::string err = capture.Text();
    const std::string text = ReadFile(file);
    EXPECT_THAT(text, testing::StartsWith("an earlier run\n<P"));
    // The first line is tagged with the test body and a four-digit line number, and the next line
    // starts with a process id of at least five digits.
    EXPECT_THAT(text, testing::ContainsRegex("\\(.*TestBody\\)<[0-9]{4}>: both 1\r\n<P[0-9]{5,}><T"));
    EXPECT_THAT(text, HasSubstr(": file only\r\n"));
    EXPECT_THAT(err, HasSubstr(": both 1\r\n"));
    // After LogToStandardError(false), a line reaches only the file.
    EXPECT_THAT(err, testing::Not(HasSubstr("file only")));
}

TEST_F(LogFileTest, ANewFileAndItsFolderArePrivateAndALinkIsRefused)
{
    const fs::path file = scratch_ / "new" / "setup.log";
    // StartLogFile reports success with an empty string; the missing folder is made too, with mode
    // 0700, and the file gets 0600.
    ASSERT_EQ(Utils::StartLogFile(file), "");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);

    const fs::path target = scratch_ / "target";
    std::ofstream(target) << "keep";
    const fs::path link = scratch_ / "link.log";
    fs::create_symlink(target, link);
    // A symbolic link is refused with a message naming the path. The file opened before stays the
    // active log, and the link's target keeps its content.
    EXPECT_THAT(Utils::StartLogFile(link), HasSubstr("the log file " + link.string() + " cannot be opened: "));
    LOG_LINE(L"still logged to the earlier file");
    EXPECT_EQ(ReadFile(target), "keep");
    EXPECT_THAT(ReadFile(file), HasSubstr("still logged"));
}

TEST_F(LogFileTest, RotationKeepsTheLastRunsAndStartsTheFileAfresh)
{
    const fs::path file = scratch_ / "setup.log";
    // Seven runs, each rotating first and then writing its own line.
    for (int run = 1; run <= 7; ++run) {
        // With a count of 5, the current file plus setup.log.1 to .4 are kept. Appending after
        // each rotation shows the current file was moved away, since only run 7's line remains in
        // it.
        Utils::RotateLogFiles(file, 5);
        std::ofstream(file, std::ios::app) << "run " << run << "\n";
    }
    EXPECT_EQ(ReadFile(file), "run 7\n");
    EXPECT_EQ(ReadFile(scratch_ / "setup.log.1"), "run 6\n");
    // After seven runs, .1 holds run 6, .2 run 5, .3 run 4 and .4 run 3; runs 1 and 2 have fallen
    // off.
    EXPECT_EQ(ReadFile(scratch_ / "setup.log.4"), "run 3\n");
    EXPECT_FALSE(fs::exists(scratch_ / "setup.log.5"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(scratch_.Path()))
        files += entry.path().filename().string().starts_with("setup.log");
    EXPECT_EQ(files, 5);

    // A gap in the numbers (a file removed by hand) is passed over.
    fs::remove(scratch_ / "setup.log.2");
    // With .2 missing, .1 (run 6) moves into the gap and run 4 moves from .3 to .4, replacing run
    // 3, so .3 is left empty. The current file becomes .1 and is not recreated.
    Utils::RotateLogFiles(file, 5);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(scratch_ / "setup.log.1"), "run 7\n");
    EXPECT_FALSE(fs::exists(scratch_ / "setup.log.3"));
    EXPECT_EQ(ReadFile(scratch_ / "setup.log.4"), "run 4\n");
}

} // namespace

// Where the diagnostic log goes: standard error by default, -log=FILE besides, and on a
// terminal the file alone, so that the progress line stays whole. The window installer's
// start-up opens the default file with one call, which keeps the last five runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/LogDestination.h"
#include "platform/DebugOutput.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "utils/Log.h"
#include "utils/LogFile.h"

using namespace App;
namespace fs = std::filesystem;

namespace {

class LogDestinationTest : public testing::Test {
protected:
    LogDestinationTest() { environment_.Set("XDG_STATE_HOME", (scratch_ / "state").string()); }
    ~LogDestinationTest() override
    {
        platform::SetDebugLogFile({});
        Utils::LogToStandardError(true);
    }
    fs::path DefaultFile() const { return scratch_ / "state" / "VarnholtSoft" / "Tessaly" / "setup.log"; }

    testing_support::ScratchFolder scratch_;
    testing_support::ScopedEnvironment environment_;
};

TEST_F(LogDestinationTest, TheSilentModeKeepsTheLogOffATerminalsStandardError)
{
    EXPECT_EQ(DefaultLogFilePath(), DefaultFile());
    const CommandLineOptions none;
    const CommandLineOptions withLog{{L"-log", L"/var/tmp/tessaly.log"}};
    struct Case {
        const CommandLineOptions& options;
        bool outputIsTerminal, errorIsTerminal;
        fs::path file;
        bool rotate, standardError;
    };
    const Case cases[] = {
        {none, false, false, "", false, true}, // a script: as it always was
        {withLog, false, false, "/var/tmp/tessaly.log", false, true},
        {none, true, false, "", false, true},           // standard error redirected
        {none, true, true, DefaultFile(), true, false}, // a terminal: the default file
        {withLog, true, true, "/var/tmp/tessaly.log", false, false},
    };
    for (const Case& c : cases) {
        const LogDestination d = ChooseSilentLogDestination(c.options, c.outputIsTerminal, c.errorIsTerminal);
        EXPECT_EQ(d.file, c.file) << c.file;
        EXPECT_EQ(d.rotate, c.rotate) << c.file;
        EXPECT_EQ(d.standardError, c.standardError) << c.file;
    }
    const fs::path relative = ChooseSilentLogDestination({{L"-log", L"logs/setup.log"}}, false, false).file;
    EXPECT_EQ(relative, fs::current_path() / "logs/setup.log");
}

TEST_F(LogDestinationTest, TheWindowsStartUpCallKeepsTheLastFiveRuns)
{
    for (int run = 1; run <= 6; ++run) {
        ASSERT_EQ(OpenDefaultLogFile(), "");
        LOG_LINE(L"run %d", run);
    }
    EXPECT_THAT(testing_support::ReadFile(DefaultFile()), testing::EndsWith(": run 6\r\n"));
    EXPECT_THAT(testing_support::ReadFile(DefaultFile().string() + ".4"), testing::EndsWith(": run 2\r\n"));
    EXPECT_FALSE(fs::exists(DefaultFile().string() + ".5"));
    EXPECT_EQ(fs::status(DefaultFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LogDestinationTest, TheWindowWritesTheDefaultFileUnlessLogNamesOne)
{
    const LogDestination byDefault = ChooseWindowLogDestination({});
    EXPECT_EQ(byDefault.file, DefaultFile());
    EXPECT_TRUE(byDefault.rotate);
    EXPECT_TRUE(byDefault.standardError);

    const LogDestination named = ChooseWindowLogDestination({{L"-log", L"/var/tmp/tessaly.log"}});
    EXPECT_EQ(named.file, fs::path("/var/tmp/tessaly.log"));
    EXPECT_FALSE(named.rotate); // the user's own file is appended to, never rotated away
    EXPECT_TRUE(named.standardError);
}

} // namespace

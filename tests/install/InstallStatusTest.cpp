/*
 * Drives CInstaller::Parse directly with chunks of text as a package writes them and checks the
 * events it raises and what it returns: 0 when no line ends the run, 1 for success, 1000 for
 * failure or an error. The table test builds a fresh installer per case, so the code page and any
 * piece of a line from one case cannot affect the next. The other tests cover several lines in one
 * chunk, Encode lines, an embedded NUL and the log line written for ExePath.
 */
#include <gtest/gtest.h>

#include "RunnerTestSupport.h"
#include "install/CInstaller.h"
#include "install/InfoEvent.h"
#include "support/StderrCapture.h"

using namespace Install;

namespace {

// One chunk, the events it must raise in order, and Parse's expected return.
struct ParseCase {
    std::wstring chunk;
    std::vector<Event> events;
    int result;
};

class InstallStatusTest : public ::testing::Test {
protected:
    EventLog log;
    CInstaller installer{log.Callback(), L"\"/nowhere/pkg\"", L"", false, false, false};
};

} // namespace

TEST_F(InstallStatusTest, EachKeyGivesTheEventOfItsTable)
{
    // A value of 772 characters, which the parser reports as an empty path.
    const std::wstring tooLong(772, L'x');
    // Values are cut at the newline only, so a trailing carriage return stays in InstPath while
    // State trims blanks and CR; State values and key names are case sensitive, a blank before a
    // key drops the line, and negative detentions appear as 32-bit unsigned values, -1 as
    // 4294967295.
    const ParseCase cases[] = {
        {L"Progress=0.5\n", {{IST_CODE_PROGRESS, 0.5, L""}}, 0},
        {L"Progress=oops\n", {{IST_CODE_PROGRESS, 0, L""}}, 0},
        {L"InstPath=/opt/Tessaly\n", {{INFO_CODE_INSTPATH, 0, L"/opt/Tessaly"}}, 0},
        {L"InstPath=/opt/Tessaly\r\n", {{INFO_CODE_INSTPATH, 0, L"/opt/Tessaly\r"}}, 0},
        {L"InstPath=\n", {{INFO_CODE_INSTPATH, 0, L""}}, 0},
        {L"InstPath=" + tooLong + L"\n", {{INFO_CODE_INSTPATH, 0, L""}}, 0},
        {L"State=Success\n", {{IST_CODE_SUCCESS, 0, L""}}, 1},
        {L"State= Success \r\n", {{IST_CODE_SUCCESS, 0, L""}}, 1},
        {L"State=Fail\r\n", {{IST_CODE_FAIL, 0, L"安装包安装失败"}}, 1000},
        {L"State=success\n", {}, 0},
        {L"InstallVersion=1.2.3\n", {}, 0},
        {L"ExePath=/opt/Tessaly/Brisvane\n", {{INFO_CODE_EXEPATH, 0, L"/opt/Tessaly/Brisvane"}}, 0},
        {L"StartExe=/opt/b\n", {{INFO_CODE_EXEPATH, 0, L"/opt/b"}}, 0},
        {L"UninstExePath=/opt/u\n", {{INFO_CODE_UNINSTEXE, 0, L"/opt/u"}}, 0},
        {L"UninstExe=/opt/v\n", {{INFO_CODE_UNINSTEXE, 0, L"/opt/v"}}, 0},
        {L"UninstEp=ep\n", {{INFO_CODE_UNINSTEP, 0, L"ep"}}, 0},
        {L"Error=磁盘空间不足\n", {{IST_CODE_FAIL, 1000, L"磁盘空间不足"}}, 1000},
        {L"Error=\n", {{IST_CODE_FAIL, 1000, L""}}, 1000},
        {L"TopShowDetention=-1\n", {{INFO_CODE_TOPSHOWDETENTION, 4294967295.0, L""}}, 0},
        {L"TopShowDetention=3000\n", {{INFO_CODE_TOPSHOWDETENTION, 3000, L""}}, 0},
        {L"FinsihCloseDetention=x\n", {{INFO_CODE_CLOSEDETENTION, 0, L""}}, 0},
        {L"FinsihCloseDetention=-2\n", {{INFO_CODE_CLOSEDETENTION, 4294967294.0, L""}}, 0},
        {L"StartUrl=https://example.org/\n", {{INFO_CODE_STARTURL, 0, L"https://example.org/"}}, 0},
        {L"StartupStyle=NonStartup\n", {{INFO_CODE_STARTUPSTYLE, 0, L""}}, 0},
        {L"StartupStyle=AutoStartup\r\n", {{INFO_CODE_STARTUPSTYLE, 1, L""}}, 0},
        {L"StartupStyle=UserStartup\n", {{INFO_CODE_STARTUPSTYLE, 2, L""}}, 0},
        {L"StartupStyle=Sometimes\n", {{INFO_CODE_STARTUPSTYLE, 0, L""}}, 0},
        {L"Encode=936\n", {}, 0},
        {L"Message=你好\n", {{INFO_CODE_MESSAGE, 0, L"你好"}}, 0},
        {L" State=Fail\n", {}, 0},
        {L"Unknown=1\n\n\r\n", {}, 0},
        // A line split across two reads: the first piece counts with what it holds.
        {L"Progress=0.2", {{IST_CODE_PROGRESS, 0.2, L""}}, 0},
        {L"5\n", {}, 0},
    };
    for (const auto& c : cases) {
        EventLog caseLog;
        // A fresh installer per case: the split line at the end of the table must not join the
        // piece of the case before it.
        CInstaller fresh(caseLog.Callback(), L"\"/nowhere/pkg\"", L"", false, false, false);
        EXPECT_EQ(fresh.Parse(c.chunk), c.result) << testing::PrintToString(c.chunk.size());
        EXPECT_EQ(caseLog.Events(), c.events) << "chunk of " << c.chunk.size() << " characters";
    }
}

TEST_F(InstallStatusTest, EveryLineOfAChunkCountsAndTheLastFinalLineDecides)
{
    // Every line raises its event, including a last line without a newline, while the last final
    // line decides the result: Fail then Success gives 1.
    EXPECT_EQ(installer.Parse(L"State=Fail\nProgress=1\nState=Success\nMessage=done"), 1);
    EXPECT_EQ(log.Events(), (std::vector<Event>{{IST_CODE_FAIL, 0, L"安装包安装失败"},
                                                {IST_CODE_PROGRESS, 1, L""},
                                                {IST_CODE_SUCCESS, 0, L""},
                                                {INFO_CODE_MESSAGE, 0, L"done"}}));
    // An Error after Success makes 1000 the result.
    EXPECT_EQ(installer.Parse(L"State=Success\nError=no space"), 1000);
}

TEST_F(InstallStatusTest, EncodeLinesChangeTheCodePage)
{
    // UTF8 maps to 65001, a number is taken as the code page, and ACP or any other word gives 0;
    // none of these lines raises an event.
    const struct {
        std::wstring line;
        unsigned codePage;
    } cases[] = {{L"Encode=936\r\n", 936}, {L"Encode=UTF8\n", 65001}, {L"Encode=936\n", 936},
                 {L"Encode=ACP\n", 0},     {L"Encode=1252\n", 1252},  {L"Encode=letters\n", 0}};
    for (const auto& c : cases) {
        installer.Parse(c.line);
        EXPECT_EQ(installer.CodePage(), c.codePage) << c.line.size();
    }
    EXPECT_TRUE(log.Events().empty());
}

TEST_F(InstallStatusTest, NulEndsTheText)
{
    // The length of 26 keeps the NUL in the string; the State line after it is never seen.
    EXPECT_EQ(installer.Parse(std::wstring(L"Progress=0.1\n\0State=Fail\n", 26)), 0);
    EXPECT_EQ(log.Events(), (std::vector<Event>{{IST_CODE_PROGRESS, 0.1, L""}}));
}

TEST_F(InstallStatusTest, ExePathIsLoggedByTheParser)
{
    // The parser writes to stderr, so it is captured to find the function tag and the ExePath
    // line.
    testing_support::StderrCapture capture;
    installer.Parse(L"ExePath=/opt/Tessaly/Brisvane.exe\n");
    EXPECT_NE(capture.Text().find("(CInstaller::Parse)<"), std::string::npos);
    EXPECT_NE(capture.Text().find(">: ExePath: /opt/Tessaly/Brisvane.exe\r\n"), std::string::npos);
}

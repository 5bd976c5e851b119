/*
 * Feeds chunks straight to CUnInstaller::Parse, with no program run, and checks the value
 * returned, the events raised and the code page kept. Progress gives 0, Success 1, and Error or
 * State=Fail 1000. Only "Encode=UTF8" changes the code page, to 65001. With a Fail line and then a
 * Success line, both events are raised and the result is 1, not 1000.
 */
#include <gtest/gtest.h>

#include "RunnerTestSupport.h"
#include "install/CUnInstaller.h"

using namespace Install;

TEST(UninstallStatus, EachKeyGivesTheEventOfItsTable)
{
    const struct {
        std::wstring chunk;
        std::vector<Event> events;
        int result;
        unsigned codePage;
    } cases[] = {
        {L"Progress=0.75\n", {{UNIST_CODE_PROGRESS, 0.75, L""}}, 0, 0},
        {L"Progress=\n", {{UNIST_CODE_PROGRESS, 0, L""}}, 0, 0},
        {L"Error=文件被占用\r\n", {{UNIST_CODE_ERROR, 0, L"文件被占用\r"}}, 1000, 0},
        {L"State=Success\r\n", {{UNIST_CODE_SUCCESS, 0, L""}}, 1, 0},
        {L"State=Fail\n", {{UNIST_CODE_ERROR, 0, L"安装包卸载失败"}}, 1000, 0},
        {L"State=Done\n", {}, 0, 0},
        {L"Encode=UTF8\r\n", {}, 0, 65001},
        {L"Encode=936\n", {}, 0, 0},
        {L"Encode=ACP\n", {}, 0, 0},
        // Keys of the package mean nothing here.
        {L"InstPath=/x\nMessage=m\nTopShowDetention=1\n", {}, 0, 0},
        {L"State=Fail\nState=Success\n",
         {{UNIST_CODE_ERROR, 0, L"安装包卸载失败"}, {UNIST_CODE_SUCCESS, 0, L""}},
         1,
         0},
    };
    for (const auto& c : cases) {
        EventLog log;
        // The paths are never used, since only Parse is called.
        CUnInstaller uninstaller(log.Callback(), L"/nowhere/un", L"/nowhere", {});
        EXPECT_EQ(uninstaller.Parse(c.chunk), c.result) << c.chunk.size();
        EXPECT_EQ(log.Events(), c.events) << c.chunk.size();
        EXPECT_EQ(uninstaller.CodePage(), c.codePage) << c.chunk.size();
    }
}

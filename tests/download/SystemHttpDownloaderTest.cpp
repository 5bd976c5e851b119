// The downloader of download type 2 reports like the others.
#include <gtest/gtest.h>

#include <filesystem>

#include "download/SystemHttpDownloader.h"
#include "download/support/EventRecorder.h"
#include "download/support/LoopbackServer.h"
#include "download/support/DownloadFiles.h"

using namespace Download;

using namespace TestSupport;

namespace {

// The fixture downloads into a file named pkg.bin inside a fresh scratch folder; Run passes the
// ASCII URL as a wide string and makes the same downloader the recorder's retry target, so a
// DL_CODE_RETRY event starts it again from inside the callback.
class SystemHttpDownloaderTest : public ::testing::Test {
protected:
    void Run(const std::string& url)
    {
        SystemHttpDownloader downloader(events.Callback(), std::wstring(url.begin(), url.end()), Target().wstring());
        events.RetryWith(&downloader);
        downloader.StartDownload();
        // A failed ASSERT here leaves only Run, so each test's own expectations still run and
        // report what was recorded.
        ASSERT_TRUE(events.WaitForEnd());
    }
    std::filesystem::path Target() const { return scratch / "pkg.bin"; }

    ScratchFolder scratch;
    LoopbackServer server;
    EventRecorder events;
};

TEST_F(SystemHttpDownloaderTest, ReportsSuccessAndReplacesWhatTheTargetHeld)
{
    const std::string content = MakeContent(3 * 1048576);
    // The target already holds other bytes, so the content check below only passes if the download
    // replaced them.
    WriteWholeFile(Target(), "left over from an earlier run");
    Run(server.AddPackage("pkg.bin", content));
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS}));
    EXPECT_TRUE(ReadWholeFile(Target()) == content);
}

TEST_F(SystemHttpDownloaderTest, AnErrorStatusFails)
{
    // The package route takes "missing.bin" as the name, finds no package and answers 404; the
    // failure event carries that status as its value.
    Run(server.BaseUrl() + "/files/x/missing.bin");
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(events.Last().value, 404.0);
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

TEST_F(SystemHttpDownloaderTest, AMismatchIsRetriedOnceThenFails)
{
    // The segment is the digest of "other", so the final URL names a digest that the 1000 bytes
    // never match, and both attempts fail the check.
    Run(server.AddPackage("pkg.bin", MakeContent(1000), Md5Hex("other")));
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_ERROR, DL_CODE_RETRY, DL_CODE_START,
                                                    DL_CODE_MD5_ERROR, DL_CODE_FAIL}));
    EXPECT_EQ(events.FirstText(DL_CODE_MD5_ERROR), L"http文件md5校验失败");
    // Each attempt started from an empty target.
    EXPECT_EQ(std::filesystem::file_size(Target()), 1000u);
}

TEST_F(SystemHttpDownloaderTest, AShortBodyIsNotReportedAsGood)
{
    // An empty segment gives a final URL without a digest; each of the three queued faults closes
    // a GET after 5000 of its 2 MiB bytes.
    const std::string url = server.AddPackage("pkg.bin", MakeContent(2 * 1048576), std::string(""));
    server.QueueFaults("pkg.bin", std::vector<Fault>(3, Fault{FaultKind::CloseAfter, 5000}));
    Run(url);
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

} // namespace

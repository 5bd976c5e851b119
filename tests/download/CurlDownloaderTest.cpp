// The single-stream downloader: events, retry budgets, the digest rule, the retry asked
// for from inside its own event.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <filesystem>

#include "download/CurlDownloader.h"
#include "download/support/EventRecorder.h"
#include "download/support/FileSizeLimit.h"
#include "download/support/LoopbackServer.h"
#include "download/support/DownloadFiles.h"

using namespace Download;

using namespace TestSupport;

namespace {

constexpr size_t kMiB = 1048576;

// Matches may overlap, because each search starts one past the previous hit; for example, "aa" is
// counted twice in "aaa".
size_t CountOccurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

class CurlDownloaderTest : public ::testing::Test {
protected:
    std::unique_ptr<CCurlDownloader> MakeDownloader(const std::string& url)
    {
        auto downloader = std::make_unique<CCurlDownloader>(events.Callback(), Wide(url), Target().wstring());
        // The recorder is given the downloader so it can start the retry that follows
        // DL_CODE_MD5_ERROR in the event sequences below.
        events.RetryWith(downloader.get());
        return downloader;
    }
    std::filesystem::path Target() const { return scratch / "pkg.bin"; }

    ScratchFolder scratch;
    LoopbackServer server;
    EventRecorder events;
};

TEST_F(CurlDownloaderTest, AMatchingDigestGivesSuccessWithoutNotice)
{
    const std::string content = MakeContent(2 * kMiB + 3);
    auto downloader = MakeDownloader(server.AddPackage("pkg.bin", content));
    downloader->StartDownload();
    ASSERT_TRUE(events.WaitForEnd());
    // A match produces no MD5 event at all, and the final event's text is LibCurl.
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS}));
    EXPECT_EQ(events.Last().text, L"LibCurl");
    EXPECT_TRUE(ReadWholeFile(Target()) == content);
}

TEST_F(CurlDownloaderTest, WithoutADigestTheDownloadCountsAsGood)
{
    const std::string content = MakeContent(kMiB);
    // An empty digest segment leaves the URL without a digest. DL_CODE_MD5_ERROR is reported with
    // its own text, and the download still succeeds.
    auto downloader = MakeDownloader(server.AddPackage("pkg.bin", content, std::string("")));
    downloader->StartDownload();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_ERROR, DL_CODE_SUCCESS}));
    EXPECT_EQ(events.FirstText(DL_CODE_MD5_ERROR), L"curl获取url-md5失败");
}

TEST_F(CurlDownloaderTest, AMismatchIsRetriedOnceFromInsideTheEventThenFails)
{
    // An upper-case digest never equals the computed one.
    const std::string content = MakeContent(kMiB);
    std::string upper = Md5Hex(content);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto downloader = MakeDownloader(server.AddPackage("pkg.bin", content, upper));
    downloader->StartDownload();
    ASSERT_TRUE(events.WaitForEnd());
    // There is exactly one retry: two GETs, two MD5 errors, then DL_CODE_FAIL. Its value is 0
    // here, whereas the transfer failures below carry the curl code.
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_ERROR, DL_CODE_RETRY, DL_CODE_START,
                                                    DL_CODE_MD5_ERROR, DL_CODE_FAIL}));
    EXPECT_EQ(events.FirstText(DL_CODE_MD5_ERROR), L"curl文件md5校验失败");
    EXPECT_EQ(events.Last().value, 0.0);
    EXPECT_EQ(server.GetCount("pkg.bin"), 2);
}

// This is one row of the retry-budget table. It holds the faults the server plays in order, the
// expected last event and failure value, and how many GETs the server should see.
struct BudgetCase {
    const char* name;
    std::vector<Fault> faults;
    int32_t endCode;  // 1003 or 1004
    double failValue; // 1004's value
    int attempts;
};

// The three faults are a stall at the first body byte, a close after 1000 bytes, and a 500 answer.
// With the one-second stall limit set below, each fault ends one attempt.
const Fault kStall{FaultKind::StallAfter, 0};
const Fault kPartial{FaultKind::CloseAfter, 1000};
const Fault kServerError{FaultKind::Status, 500};

// Lets gtest name a row by its name field instead of dumping its bytes.
void PrintTo(const BudgetCase& c, std::ostream* out)
{
    *out << c.name;
}

class RetryBudgetTest : public CurlDownloaderTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(RetryBudgetTest, SpendsTheBudgetAtItsRate)
{
    const BudgetCase& c = GetParam();
    const std::string content = MakeContent(kMiB + 100);
    const std::string url = server.AddPackage("pkg.bin", content);
    server.QueueFaults("pkg.bin", c.faults);
    // Stderr is captured to count the log line written for each attempt that is retried.
    testing::internal::CaptureStderr();
    {
        auto downloader = MakeDownloader(url);
        // A one-second stall limit makes each kStall attempt time out quickly, with curl code 28.
        downloader->Client().SetStallSeconds(1);
        downloader->StartDownload();
        // The downloader is destroyed before stderr is read back, so every log line has been
        // written by then.
        ASSERT_TRUE(events.WaitForEnd());
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(events.Last().code, c.endCode);
    EXPECT_EQ(server.GetCount("pkg.bin"), c.attempts);
    // Every failed attempt that is retried is logged.
    EXPECT_EQ(CountOccurrences(log, "CurlDownLoader Code="), static_cast<size_t>(c.attempts - 1));
    if (c.endCode == DL_CODE_FAIL) {
        EXPECT_EQ(events.Last().value, c.failValue);
        EXPECT_EQ(events.Last().text, L"LibCurl");
        EXPECT_FALSE(std::filesystem::exists(Target()));
    } else {
        // Three stalls and then success means four GETs and three logged timeouts with code 28.
        EXPECT_EQ(CountOccurrences(log, "CurlDownLoader Code=28"), 3u);
        EXPECT_TRUE(ReadWholeFile(Target()) == content);
    }
}

// The rows give different attempt counts per fault: 6 server errors, 12 partial files, or 2
// partial files plus 5 errors. This is consistent with a partial file costing half a server error:
// 2 × ½ + 5 = 6.
INSTANTIATE_TEST_SUITE_P(
    Budgets, RetryBudgetTest,
    ::testing::Values(
        BudgetCase{"ThreeStallsThenSuccess", {kStall, kStall, kStall}, DL_CODE_SUCCESS, 0, 4},
        BudgetCase{"SixServerErrors", std::vector<Fault>(6, kServerError), DL_CODE_FAIL, CURLE_HTTP_RETURNED_ERROR, 6},
        BudgetCase{"TwelvePartialFiles", std::vector<Fault>(12, kPartial), DL_CODE_FAIL, CURLE_PARTIAL_FILE, 12},
        BudgetCase{"TwoPartialFilesThenErrors",
                   {kPartial, kPartial, kServerError, kServerError, kServerError, kServerError, kServerError},
                   DL_CODE_FAIL,
                   CURLE_HTTP_RETURNED_ERROR,
                   7}),
    [](const ::testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

TEST_F(CurlDownloaderTest, ARefusedConnectionSpendsTheBudgetInSixAttempts)
{
    // A socket bound but not listening refuses connections, and keeps its port taken.
    const int refusing = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(refusing, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // Port 0 was bound, so getsockname reads back the port the system picked.
    getsockname(refusing, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/files/x/pkg.bin";

    testing::internal::CaptureStderr();
    {
        auto downloader = MakeDownloader(url);
        // The size probe's result is set in advance at 2 MiB, since nothing listens there to
        // answer a HEAD. Only the transfers meet the refused connection.
        downloader->Client().SetProbeResult(url, 2.0 * kMiB);
        downloader->StartDownload();
        ASSERT_TRUE(events.WaitForEnd());
    }
    const std::string log = testing::internal::GetCapturedStderr();
    // The socket stays open until the downloader is gone, so the port stays taken throughout.
    close(refusing);
    EXPECT_EQ(events.Last().code, DL_CODE_FAIL);
    EXPECT_EQ(events.Last().value, static_cast<double>(CURLE_COULDNT_CONNECT));
    // There are six attempts, and the five that are retried are logged with curl code 7 (could not
    // connect).
    EXPECT_EQ(CountOccurrences(log, "CurlDownLoader Code=7"), 5u);
}

TEST_F(CurlDownloaderTest, AnEmptyPathFailsAtOnce)
{
    // No RetryWith here. An empty path ends in DL_CODE_FAIL with value 1 and empty text, right
    // after DL_CODE_START.
    CCurlDownloader downloader(events.Callback(), Wide(server.AddPackage("pkg.bin", MakeContent(kMiB))), L"");
    downloader.StartDownload();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(events.Last().value, 1.0);
    EXPECT_EQ(events.Last().text, L"");
}

TEST_F(CurlDownloaderTest, AFullDiskFailsWithoutAPackage)
{
    auto downloader = MakeDownloader(server.AddPackage("pkg.bin", MakeContent(3 * kMiB), std::string("")));
    // The limit stays in force for the whole download, so the 3 MiB body cannot be written past 2
    // MiB and no target is left.
    FileSizeLimit full(2 * kMiB);
    downloader->StartDownload();
    ASSERT_TRUE(events.WaitForEnd());
    EXPECT_EQ(events.Last().code, DL_CODE_FAIL);
    EXPECT_EQ(events.Last().value, static_cast<double>(CURLE_WRITE_ERROR));
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

} // namespace

// The transfer client against the loopback server: probes, the 1 MiB floor, resume,
// lengths that lie, redirect loops, a full disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "download/CurlClient.h"
#include "download/support/FileSizeLimit.h"
#include "download/support/LoopbackServer.h"
#include "download/support/DownloadFiles.h"

using namespace Download;

using namespace TestSupport;

namespace {

constexpr size_t kMiB = 1048576;

// Collects each percentage the client reports and ignores the other two values.
struct ProgressLog {
    std::vector<double> percents;
    // This has the callback shape the client takes: the owner pointer comes back as the first
    // argument and is cast back to the log.
    static void Record(void* owner, double, double, double percent)
    {
        static_cast<ProgressLog*>(owner)->percents.push_back(percent);
    }
};

class CurlClientTest : public ::testing::Test {
protected:
    std::filesystem::path Target() const { return scratch / "pkg.bin"; }
    std::filesystem::path Part() const { return scratch / "pkg.bin.part"; }
    CurlClient MakeClient(const std::string& url)
    {
        // The URL is widened char by char; the loopback URLs are ASCII, so each char keeps its
        // code point.
        return CurlClient(std::wstring(url.begin(), url.end()), Target().wstring(), &progress, &ProgressLog::Record);
    }

    ScratchFolder scratch;
    LoopbackServer server;
    ProgressLog progress;
};

TEST_F(CurlClientTest, FollowsTheRedirectAndKeepsTheFinalUrlForRetries)
{
    const std::string content = MakeContent(2 * kMiB);
    const std::string url = server.AddPackage("pkg.bin", content);
    CurlClient client = MakeClient(url);
    // On success Start returns 0, the target holds the whole body, and no .part file is left.
    ASSERT_EQ(client.Start(), 0);
    EXPECT_EQ(client.RealUrl(), server.FinalUrl("pkg.bin"));
    EXPECT_EQ(client.FileLength(), static_cast<double>(content.size()));
    EXPECT_TRUE(ReadWholeFile(Target()) == content);
    EXPECT_FALSE(std::filesystem::exists(Part()));

    // A second start on the same object goes straight to the final URL: the redirecting
    // address is gone, and the download still works.
    server.AddPackage("pkg.bin", content, std::string("elsewhere"));
    ASSERT_EQ(client.Start(), 0);
    // The expected address is the first run's final URL, built from the content's MD5, not the
    // newly registered "elsewhere" one. This shows that the second start reused the kept URL.
    EXPECT_EQ(client.RealUrl(), server.BaseUrl() + "/files/" + Md5Hex(content) + "/pkg.bin");
}

TEST_F(CurlClientTest, RefusesFilesUnderOneMebibyte)
{
    struct Case {
        size_t size;
        int32_t result;
    };
    // These cases sit on either side of the 1 MiB floor. 1048575 bytes is refused with
    // kNoFileLength and never fetched (0 GETs); 1048576 bytes is accepted and fetched once.
    for (const Case& c : {Case{kMiB - 1, CurlClient::kNoFileLength}, Case{kMiB, 0}}) {
        SCOPED_TRACE(c.size);
        // Removing the target stops the previous iteration's file from passing the exists check.
        std::filesystem::remove(Target());
        const std::string url = server.AddPackage("pkg.bin", MakeContent(c.size));
        CurlClient client = MakeClient(url);
        EXPECT_EQ(client.Start(), c.result);
        EXPECT_EQ(std::filesystem::exists(Target()), c.result == 0);
        EXPECT_EQ(server.GetCount("pkg.bin"), c.result == 0 ? 1 : 0);
    }
}

TEST_F(CurlClientTest, ResumesFromThePartFileAndCountsItsBytes)
{
    const std::string content = MakeContent(3 * kMiB);
    const std::string url = server.AddPackage("pkg.bin", content);
    // A 5000-byte .part file stands for an interrupted earlier run.
    WriteWholeFile(Part(), content.substr(0, 5000));
    CurlClient client = MakeClient(url);
    ASSERT_EQ(client.Start(), 0);
    // The rest is asked for with an open-ended range that starts at the part's length.
    EXPECT_EQ(server.RangeHeaders("pkg.bin"), std::vector<std::string>{"bytes=5000-"});
    EXPECT_TRUE(ReadWholeFile(Target()) == content);
    // The digest computed while writing covers the resumed bytes too.
    EXPECT_EQ(client.ReceivedDigest(), Md5Hex(content));
    ASSERT_FALSE(progress.percents.empty());
    // The first percentage already counts the resumed bytes: 5000 × 100 / 3145728 ≈ 0.159.
    EXPECT_GE(progress.percents.front(), 5000.0 * 100.0 / static_cast<double>(content.size()));
}

TEST_F(CurlClientTest, AnEmptyPartFileIsNotResumed)
{
    const std::string content = MakeContent(kMiB + 10);
    const std::string url = server.AddPackage("pkg.bin", content);
    WriteWholeFile(Part(), "");
    CurlClient client = MakeClient(url);
    ASSERT_EQ(client.Start(), 0);
    // The single recorded Range value is empty, meaning the GET carried no range, so a zero-length
    // part is fetched from the start.
    EXPECT_EQ(server.RangeHeaders("pkg.bin"), std::vector<std::string>{""});
}

TEST_F(CurlClientTest, AHeadAnsweredWith404GivesNoLength)
{
    const std::string url = server.AddPackage("pkg.bin", MakeContent(2 * kMiB));
    // Only the HEAD gets a 404. The length comes from that probe, so Start gives up with zero
    // GETs.
    server.SetHeadStatus("pkg.bin", 404);
    CurlClient client = MakeClient(url);
    EXPECT_EQ(client.Start(), CurlClient::kNoFileLength);
    EXPECT_EQ(server.GetCount("pkg.bin"), 0);
}

TEST_F(CurlClientTest, ARedirectLoopEndsWithoutALength)
{
    CurlClient client = MakeClient(server.RedirectLoopUrl());
    // A loop that never settles is reported like a missing length, not as a curl error code.
    EXPECT_EQ(client.Start(), CurlClient::kNoFileLength);
}

TEST_F(CurlClientTest, AbortStopsTheTransferAndKeepsThePartFile)
{
    const std::string url = server.AddPackage("pkg.bin", MakeContent(2 * kMiB));
    CurlClient client = MakeClient(url);
    // An abort asked for before Start still stops the transfer. The .part file is created, but the
    // target never appears.
    client.Abort();
    EXPECT_EQ(client.Start(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_FALSE(std::filesystem::exists(Target()));
    EXPECT_TRUE(std::filesystem::exists(Part()));
}

TEST_F(CurlClientTest, ABodyShorterThanItsAnnouncedLengthIsNotThePackage)
{
    const std::string content = MakeContent(2 * kMiB);
    const std::string url = server.AddPackage("pkg.bin", content);
    // The announced length is 4 × 1024 × 1 MiB = 4294967296 bytes, which is 2^32, against a body
    // of only 2 MiB.
    server.SetAnnouncedLength("pkg.bin", 4LL * 1024 * kMiB);
    CurlClient client = MakeClient(url);
    EXPECT_EQ(client.Start(), CURLE_PARTIAL_FILE);
    EXPECT_FALSE(std::filesystem::exists(Target()));
    EXPECT_TRUE(ReadWholeFile(Part()) == content); // kept for the next attempt
}

TEST_F(CurlClientTest, AFullDiskFailsTheTransferAndLeavesNoTarget)
{
    const std::string url = server.AddPackage("pkg.bin", MakeContent(3 * kMiB));
    CurlClient client = MakeClient(url);
    int32_t result = 0;
    {
        // While this object is in scope, writing the 3 MiB body fails past kMiB + 12345 bytes, and
        // Start reports that as CURLE_WRITE_ERROR. The limit ends with the block, so the checks
        // below run without it.
        FileSizeLimit full(kMiB + 12345);
        result = client.Start();
    }
    EXPECT_EQ(result, CURLE_WRITE_ERROR);
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

TEST_F(CurlClientTest, TheDestructorDeletesThePartFile)
{
    const std::string url = server.AddPackage("pkg.bin", MakeContent(2 * kMiB));
    // The server closes the connection after 1000 bytes, so the .part file holds exactly 1000
    // bytes when Start returns.
    server.QueueFaults("pkg.bin", {{FaultKind::CloseAfter, 1000}});
    {
        CurlClient client = MakeClient(url);
        EXPECT_EQ(client.Start(), CURLE_PARTIAL_FILE);
        EXPECT_EQ(std::filesystem::file_size(Part()), 1000u);
    }
    EXPECT_FALSE(std::filesystem::exists(Part()));
}

} // namespace

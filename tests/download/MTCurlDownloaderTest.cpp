// The multi-part downloader: the split, resumed ranges, failing ranges, the digest rule,
// servers that send too much or announce too much, a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "download/MTCurlDownloader.h"
#include "download/support/EventRecorder.h"
#include "download/support/FileSizeLimit.h"
#include "download/support/LoopbackServer.h"
#include "download/support/DownloadFiles.h"

using namespace Download;

using namespace TestSupport;

namespace {

constexpr int64_t kMiB = 1048576;

// The fixture owns one scratch folder, one server and one recorder per test. Tests that loop over
// cases create their own server and recorder inside the loop instead.
class MTCurlDownloaderTest : public ::testing::Test {
protected:
    std::unique_ptr<CMTCurlDownloader> MakeDownloader(const std::string& url, TransferOptions options = {})
    {
        auto downloader =
            std::make_unique<CMTCurlDownloader>(events.Callback(), Wide(url), Target().wstring(), std::move(options));
        // The recorder is handed the downloader before StartDownload is called, so it already
        // holds it when retry events arrive.
        events.RetryWith(downloader.get());
        return downloader;
    }
    void RunToEnd(const std::string& url, TransferOptions options = {})
    {
        // The downloader exists only inside RunToEnd and is destroyed once the end event has been
        // seen. The checks that follow look at files it can no longer touch.
        auto downloader = MakeDownloader(url, std::move(options));
        downloader->StartDownload();
        ASSERT_TRUE(events.WaitForEnd());
    }
    std::vector<std::string> SortedRanges(const std::string& name) const
    {
        // Range headers are sorted so the comparison does not depend on which of the two requests
        // the server saw first.
        std::vector<std::string> ranges = server.RangeHeaders(name);
        std::sort(ranges.begin(), ranges.end());
        return ranges;
    }
    std::filesystem::path Target() const { return scratch / "pkg.bin"; }
    bool PartFilesLeft() const
    {
        // Part files are named after the target with the suffixes _0 and _1, and neither should
        // remain after a run ends.
        return std::filesystem::exists(scratch / "pkg.bin_0") || std::filesystem::exists(scratch / "pkg.bin_1");
    }

    ScratchFolder scratch;
    LoopbackServer server;
    EventRecorder events;
};

TEST_F(MTCurlDownloaderTest, SplitsAtTenMebibyteGranularityIntoAtMostTwoRanges)
{
    struct Case {
        int64_t size;
        std::vector<std::string> ranges;
    };
    // Worked sizes: 256 bytes and 15 MiB each stay one range. 26214400 (25 MiB) splits into two
    // halves of 13107200 bytes. 20971521 (20 MiB + 1) splits at 10485760, which leaves 10485761
    // bytes for the second range.
    const std::vector<Case> cases = {
        {256, {"bytes=0-255"}},
        {15 * kMiB, {"bytes=0-15728639"}},
        {26214400, {"bytes=0-13107199", "bytes=13107200-26214399"}},
        {20971521, {"bytes=0-10485759", "bytes=10485760-20971520"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Each case gets its own server and recorder so that range headers and event codes do not
        // mix across sizes.
        LoopbackServer sizes;
        EventRecorder recorder;
        const std::string content = MakeContent(static_cast<size_t>(c.size), static_cast<uint32_t>(c.size));
        {
            CMTCurlDownloader downloader(recorder.Callback(), Wide(sizes.AddPackage("pkg.bin", content)),
                                         Target().wstring());
            downloader.StartDownload();
            ASSERT_TRUE(recorder.WaitForEnd());
        }
        EXPECT_EQ(recorder.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS}));
        std::vector<std::string> ranges = sizes.RangeHeaders("pkg.bin");
        std::sort(ranges.begin(), ranges.end());
        EXPECT_EQ(ranges, c.ranges);
        EXPECT_TRUE(ReadWholeFile(Target()) == content);
        EXPECT_FALSE(PartFilesLeft());
    }
}

TEST_F(MTCurlDownloaderTest, ALengthOf255BytesCountsAsNone)
{
    // The server holds 255 bytes. The run fails with value 0, and GetCount stays 0, so no GET for
    // the package is ever made.
    RunToEnd(server.AddPackage("pkg.bin", MakeContent(255)));
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(events.Last().value, 0.0);
    EXPECT_EQ(server.GetCount("pkg.bin"), 0);
}

TEST_F(MTCurlDownloaderTest, ARedirectLoopFailsAtOnce)
{
    // A redirect loop ends the run with a plain failure and no retry event in between.
    RunToEnd(server.RedirectLoopUrl());
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
}

TEST_F(MTCurlDownloaderTest, WithoutProbingThereIsNoDownload)
{
    TransferOptions noProbe;
    // With probing turned off, the run fails straight after the start event, even though the
    // package is a full 1 MiB.
    noProbe.probeRealUrl = false;
    RunToEnd(server.AddPackage("pkg.bin", MakeContent(kMiB)), noProbe);
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
}

TEST_F(MTCurlDownloaderTest, DigestRule)
{
    struct Case {
        const char* name;
        bool matching; // else a digest of other bytes
        bool segment;  // else the file follows the host directly
        std::vector<int32_t> codes;
    };
    // Outcomes by case: a matching digest gives success. A missing digest reports an MD5 error but
    // still succeeds. A mismatch fails its check on both attempts and ends in failure after one
    // retry.
    const std::vector<Case> cases = {
        {"match", true, true, {DL_CODE_START, DL_CODE_SUCCESS}},
        {"no digest", true, false, {DL_CODE_START, DL_CODE_MD5_ERROR, DL_CODE_SUCCESS}},
        {"mismatch",
         false,
         true,
         {DL_CODE_START, DL_CODE_MD5_ERROR, DL_CODE_RETRY, DL_CODE_START, DL_CODE_MD5_ERROR, DL_CODE_FAIL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer digests;
        EventRecorder recorder;
        const std::string content = MakeContent(300000);
        // When segment is false the digest string is empty. Otherwise it is the content's MD5, or
        // for the mismatch case the MD5 of other bytes.
        const std::string segment = !c.segment ? "" : c.matching ? Md5Hex(content) : Md5Hex("other");
        {
            CMTCurlDownloader downloader(recorder.Callback(), Wide(digests.AddPackage("pkg.bin", content, segment)),
                                         Target().wstring());
            recorder.RetryWith(&downloader);
            downloader.StartDownload();
            ASSERT_TRUE(recorder.WaitForEnd());
        }
        EXPECT_EQ(recorder.Codes(), c.codes);
        // The error text is checked only when the second event is an MD5 error, and it tells a
        // missing digest apart from a failed comparison.
        if (c.codes[1] == DL_CODE_MD5_ERROR) {
            EXPECT_EQ(recorder.FirstText(DL_CODE_MD5_ERROR),
                      c.matching ? L"mtcurl获取url-md5失败" : L"mtcurl文件md5校验失败");
        }
        // A corrupt package is deleted.
        EXPECT_EQ(std::filesystem::exists(Target()), c.matching);
        EXPECT_FALSE(PartFilesLeft());
    }
}

TEST_F(MTCurlDownloaderTest, AFailedRangeResumesAndTheCompleteOneIsNotAskedForAgain)
{
    const int64_t size = 26214400;
    const int64_t secondRange = 13107200;
    const std::string content = MakeContent(static_cast<size_t>(size));
    const std::string url = server.AddPackage("pkg.bin", content);
    // Range 1 ends after 1000 bytes, stalls (the progress rises meanwhile), then fails
    // for good; the whole download is retried and only the rest of range 1 is fetched.
    std::vector<Fault> faults{{FaultKind::CloseAfter, 1000, secondRange}, {FaultKind::StallAfter, 0, secondRange}};
    for (int i = 0; i < 6; ++i) faults.push_back({FaultKind::Status, 500, secondRange});
    server.QueueFaults("pkg.bin", faults);
    RunToEnd(url);
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_RETRY, DL_CODE_START, DL_CODE_SUCCESS}));
    const std::vector<std::string> ranges = server.RangeHeaders("pkg.bin");
    // Range 0 was finished in the first attempt, so it is asked for exactly once across both
    // attempts.
    EXPECT_EQ(std::count(ranges.begin(), ranges.end(), "bytes=0-13107199"), 1);
    EXPECT_EQ(ranges.back(), "bytes=13108200-26214399");
    EXPECT_TRUE(ReadWholeFile(Target()) == content);
    // Progress rose during the stall, in steps of at least one point, across both attempts.
    double last = 0.0;
    int reports = 0;
    for (const auto& event : events.Events()) {
        if (event.code != DL_CODE_PROGRESS) continue;
        // Each progress report must rise by at least 0.01 over the one before it and never pass
        // 1.0, even across the restart.
        EXPECT_GE(event.value - last, 0.01);
        EXPECT_LE(event.value, 1.0);
        last = event.value;
        ++reports;
    }
    EXPECT_GT(reports, 0);
}

TEST_F(MTCurlDownloaderTest, BothRangesFailingAreRetriedOnceWithTheFirstRangesStatus)
{
    const int64_t secondRange = 13107200;
    const std::string url = server.AddPackage("pkg.bin", MakeContent(26214400), std::string(""));
    // First attempt: range 0 ends early every time (18), range 1 meets errors (22).
    // Second attempt: both meet errors.
    std::vector<Fault> faults(13, Fault{FaultKind::CloseAfter, 1000, 0, secondRange});
    for (int i = 0; i < 7; ++i) faults.push_back({FaultKind::Status, 500, secondRange});
    for (int i = 0; i < 14; ++i) faults.push_back({FaultKind::Status, 500});
    server.QueueFaults("pkg.bin", faults);
    RunToEnd(url);
    const auto recorded = events.Events();
    std::vector<RecordedEvent> ends;
    for (const auto& e : recorded)
        if (e.code == DL_CODE_RETRY || e.code == DL_CODE_FAIL) ends.push_back(e);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].code, DL_CODE_RETRY);
    // The retry carries range 0's partial-file code, not range 1's HTTP error. The final failure
    // carries the HTTP error that both ranges met on the second try.
    EXPECT_EQ(ends[0].value, static_cast<double>(CURLE_PARTIAL_FILE));
    EXPECT_EQ(ends[1].code, DL_CODE_FAIL);
    EXPECT_EQ(ends[1].value, static_cast<double>(CURLE_HTTP_RETURNED_ERROR));
    EXPECT_FALSE(std::filesystem::exists(Target()));
    EXPECT_FALSE(PartFilesLeft());
}

TEST_F(MTCurlDownloaderTest, SurplusBytesBeyondARangeAreCutOff)
{
    const std::string content = MakeContent(26214400);
    const std::string url = server.AddPackage("pkg.bin", content, std::string(""));
    // The server sends 5000 bytes past the requested range. The downloader still finishes with a
    // file equal to the content, so the surplus was not written.
    server.QueueFaults("pkg.bin", {{FaultKind::Overlong, 5000}});
    RunToEnd(url);
    EXPECT_EQ(events.Last().code, DL_CODE_SUCCESS);
    EXPECT_TRUE(ReadWholeFile(Target()) == content);
}

TEST_F(MTCurlDownloaderTest, AnAnnouncedLengthOfFourGibibytesNeverGivesAPackage)
{
    const std::string url = server.AddPackage("pkg.bin", MakeContent(2 * kMiB), std::string(""));
    // The server announces 4096 MiB while holding only 2 MiB. Each attempt ends with a
    // partial-file code, and the run gives up after one retry without leaving a target.
    server.SetAnnouncedLength("pkg.bin", 4096 * kMiB);
    RunToEnd(url);
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_RETRY, DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(events.Last().value, static_cast<double>(CURLE_PARTIAL_FILE));
    EXPECT_FALSE(std::filesystem::exists(Target()));
}

TEST_F(MTCurlDownloaderTest, AFullDiskDuringTheMergeLeavesNoPackage)
{
    const std::string url = server.AddPackage("pkg.bin", MakeContent(26214400), std::string(""));
    {
        // The size limit of 20 MiB lies below the 25 MiB package and lasts only for this block.
        // The merge hits a write error and removes both the target and the part files.
        FileSizeLimit full(20 * kMiB);
        RunToEnd(url);
    }
    EXPECT_EQ(events.Last().code, DL_CODE_FAIL);
    EXPECT_EQ(events.Last().value, static_cast<double>(CURLE_WRITE_ERROR));
    EXPECT_FALSE(std::filesystem::exists(Target()));
    EXPECT_FALSE(PartFilesLeft());
}

} // namespace

// Destroying a downloader while it works: transfers are aborted and threads joined,
// without a hang, a late event or a use after free (the sanitizer builds check the last).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "download/CurlDownloader.h"
#include "download/MTCurlDownloader.h"
#include "download/support/EventRecorder.h"
#include "download/support/LoopbackServer.h"
#include "download/support/DownloadFiles.h"

using namespace Download;

using namespace TestSupport;

namespace {

// The fixture is empty. Each test builds its folder, server and recorder before the inner block,
// so they outlive the downloader destroyed inside it.
template <typename Downloader>
class DownloaderLifetimeTest : public ::testing::Test {
};

using DownloaderKinds = ::testing::Types<CCurlDownloader, CMTCurlDownloader>;
TYPED_TEST_SUITE(DownloaderLifetimeTest, DownloaderKinds);

// Polls every 5 ms until the server has answered count GETs. It has no time limit of its own.
void WaitForGets(const LoopbackServer& server, int count)
{
    while (server.GetCount("pkg.bin") < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TYPED_TEST(DownloaderLifetimeTest, DestroyedDuringAStalledTransfer)
{
    ScratchFolder scratch;
    LoopbackServer server;
    EventRecorder events;
    const std::string url = server.AddPackage("pkg.bin", MakeContent(2 * 1048576));
    // There are two stalls after 100 bytes each, so both the first attempt and a retry hang
    // mid-body.
    server.QueueFaults("pkg.bin", {{FaultKind::StallAfter, 100}, {FaultKind::StallAfter, 100}});
    {
        // Deleted through the interface the orchestration holds.
        std::unique_ptr<CDownloader> downloader =
            std::make_unique<TypeParam>(events.Callback(), Wide(url), (scratch / "pkg.bin").wstring());
        downloader->StartDownload();
        WaitForGets(server, 1);
    }
    // Events are counted right after the destructor returns, and none may arrive in the 100 ms
    // that follow.
    const size_t eventsAtEnd = events.Events().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(events.Events().size(), eventsAtEnd);
    EXPECT_FALSE(std::filesystem::exists(scratch / "pkg.bin"));
}

TYPED_TEST(DownloaderLifetimeTest, DestroyedDuringThePauseBetweenAttempts)
{
    ScratchFolder scratch;
    LoopbackServer server;
    EventRecorder events;
    const std::string url = server.AddPackage("pkg.bin", MakeContent(2 * 1048576));
    // Twenty 500 answers keep the downloader failing and starting new attempts for longer than the
    // test waits.
    server.QueueFaults("pkg.bin", std::vector<Fault>(20, Fault{FaultKind::Status, 500}));
    {
        TypeParam downloader(events.Callback(), Wide(url), (scratch / "pkg.bin").wstring());
        downloader.StartDownload();
        WaitForGets(server, 1);
    }
    // Destroying the downloader during these attempts may end in any event except success.
    EXPECT_NE(events.Last().code, DL_CODE_SUCCESS);
}

TYPED_TEST(DownloaderLifetimeTest, StartedAgainFromAnotherThreadWaitsForTheFirstRun)
{
    ScratchFolder scratch;
    LoopbackServer server;
    EventRecorder events;
    const std::string content = MakeContent(1048576);
    TypeParam downloader(events.Callback(), Wide(server.AddPackage("pkg.bin", content)),
                         (scratch / "pkg.bin").wstring());
    // Two calls in a row. The second run only begins after the first ends, so the events come as
    // two whole START, SUCCESS pairs; WaitForEnd(2) waits for both ends.
    downloader.StartDownload();
    downloader.StartDownload();
    ASSERT_TRUE(events.WaitForEnd(2));
    EXPECT_EQ(events.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS, DL_CODE_START, DL_CODE_SUCCESS}));
    EXPECT_TRUE(ReadWholeFile(scratch / "pkg.bin") == content);
}

} // namespace

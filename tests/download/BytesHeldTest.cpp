// What a downloader says it holds is what a caller measuring the speed sees: the bytes
// that reached its files while the transfer runs, and the whole package once it is done.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "download/CurlDownloader.h"
#include "download/MTCurlDownloader.h"
#include "download/SystemHttpDownloader.h"
#include "download/support/EventRecorder.h"
#include "download/support/LoopbackServer.h"
#include "download/support/DownloadFiles.h"

using namespace Download;

using namespace TestSupport;

namespace {

constexpr size_t kPackageSize = 2 * 1048576;

template <typename Downloader>
class BytesHeldTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    LoopbackServer server;
    EventRecorder events;
};

using DownloaderKinds = ::testing::Types<CCurlDownloader, CMTCurlDownloader, SystemHttpDownloader>;
TYPED_TEST_SUITE(BytesHeldTest, DownloaderKinds);

TYPED_TEST(BytesHeldTest, GrowsWithTheTransferAndEndsAtThePackageSize)
{
    const std::string url = this->server.AddPackage("pkg.bin", MakeContent(kPackageSize));
    TypeParam downloader(this->events.Callback(), Wide(url), (this->scratch / "pkg.bin").wstring());
    EXPECT_EQ(downloader.BytesHeld(), 0u);
    downloader.StartDownload();
    ASSERT_TRUE(this->events.WaitForEnd());
    ASSERT_EQ(this->events.Last().code, DL_CODE_SUCCESS);
    EXPECT_EQ(downloader.BytesHeld(), kPackageSize);
}

TYPED_TEST(BytesHeldTest, CountsWhatArrivedBeforeTheServerStalled)
{
    constexpr size_t kSent = 1048576;
    const std::string url = this->server.AddPackage("pkg.bin", MakeContent(kPackageSize));
    this->server.QueueFaults("pkg.bin", {{FaultKind::StallAfter, kSent}});
    TypeParam downloader(this->events.Callback(), Wide(url), (this->scratch / "pkg.bin").wstring());
    downloader.StartDownload();
    // Buffered blocks may not have reached the file yet: most of what was sent must have.
    constexpr uint64_t kAtLeast = kSent - 128 * 1024;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (downloader.BytesHeld() < kAtLeast && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(downloader.BytesHeld(), kAtLeast);
    EXPECT_LE(downloader.BytesHeld(), kSent);
}

} // namespace

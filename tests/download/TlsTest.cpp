// Certificates are verified by both downloaders: a server whose CA is unknown is refused,
// and accepted once its CA file is configured.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "download/CurlDownloader.h"
#include "download/MTCurlDownloader.h"
#include "download/support/EventRecorder.h"
#include "download/support/LoopbackServer.h"
#include "download/support/DownloadFiles.h"
#include "download/support/TestCertificates.h"

using namespace Download;

using namespace TestSupport;

namespace {

// Runs each test once per downloader type; members are built in declaration order, so the scratch
// folder exists before the CA files are written there, and the certificates exist before the HTTPS
// server reads them.
template <typename Downloader>
class TlsTest : public ::testing::Test {
protected:
    TlsTest() : certificates(TestCertificates::Create(scratch.Path())), server(certificates) {}

    // Runs one download of a fresh pkg.bin without a retry target, so a retry event would also end
    // the wait; keeps the downloader's LastFailure text for the test and returns the last event
    // recorded.
    RecordedEvent Download(const std::string& content, TransferOptions options = {})
    {
        const std::string url = server.AddPackage("pkg.bin", content);
        EventRecorder events;
        Downloader downloader(events.Callback(), std::wstring(url.begin(), url.end()), (scratch / "pkg.bin").wstring(),
                              std::move(options));
        downloader.StartDownload();
        // EXPECT rather than ASSERT, so a time-out still returns whatever event came last.
        EXPECT_TRUE(events.WaitForEnd());
        lastFailure = downloader.LastFailure();
        return events.Last();
    }

    ScratchFolder scratch;
    TestCertificates certificates;
    LoopbackServer server;
    std::string lastFailure;
};

using DownloaderKinds = ::testing::Types<CCurlDownloader, CMTCurlDownloader>;
TYPED_TEST_SUITE(TlsTest, DownloaderKinds);

TYPED_TEST(TlsTest, AServerSignedByAnUnknownAuthorityIsRefused)
{
    EXPECT_EQ(this->Download(MakeContent(1048576)).code, DL_CODE_FAIL);
    // No GET of the package reached the handler, so the refusal came before any body was
    // requested.
    EXPECT_EQ(this->server.GetCount("pkg.bin"), 0);
    // Said in words, with the reason the verification gave.
    EXPECT_THAT(this->lastFailure, ::testing::StartsWith("certificate not trusted for 127.0.0.1: "));
    EXPECT_FALSE(std::filesystem::exists(this->scratch / "pkg.bin"));
}

TYPED_TEST(TlsTest, TheConfiguredCaFileIsTrusted)
{
    const std::string content = MakeContent(1048576);
    // Only the CA file written by TestCertificates::Create is added to the transfer options.
    EXPECT_EQ(this->Download(content, TransferOptions{.caFile = this->certificates.caFile.wstring()}).code,
              DL_CODE_SUCCESS);
    EXPECT_TRUE(ReadWholeFile(this->scratch / "pkg.bin") == content);
}

} // namespace

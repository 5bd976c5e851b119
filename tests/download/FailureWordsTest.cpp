// A failed download is said in words that name what happened and where, by every
// downloader, beside the codes of its events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "download/CurlDownloader.h"
#include "download/MTCurlDownloader.h"
#include "download/RetryPolicy.h"
#include "download/SystemHttpDownloader.h"
#include "download/TransferFailure.h"
#include "download/support/DownloadFiles.h"
#include "download/support/EventRecorder.h"
#include "download/support/LoopbackServer.h"
#include "utils/Md5Stream.h"

using namespace Download;
using namespace TestSupport;
using ::testing::StartsWith;

namespace {

// 1048576 bytes is 1 MiB (1024 × 1024), the same size as the floor named in the single-stream
// message further down.
constexpr size_t kPackageSize = 1048576;

// The typed suite runs every test once for each downloader kind in DownloaderKinds. Each run
// builds a fresh scratch folder and loopback server, so queued faults and files never carry over
// between kinds.
template <typename Downloader>
class FailureWordsTest : public ::testing::Test {
protected:
    // The words the downloader keeps once its attempt has ended (1004, or 1005 when it
    // would try once more).
    std::string FailureOf(const std::string& url)
    {
        EventRecorder events;
        Downloader downloader(events.Callback(), Wide(url), (scratch / "pkg.bin").wstring());
        // The words start out empty, so any words read after the run come from this attempt alone.
        EXPECT_EQ(downloader.LastFailure(), "");
        downloader.StartDownload();
        EXPECT_TRUE(events.WaitForEnd());
        EXPECT_NE(events.Last().code, DL_CODE_SUCCESS);
        EXPECT_GE(downloader.Attempts(), 1);
        // The facts are copied out before the local downloader is destroyed on return, so tests
        // can still check the kind, code, status and Retry-After afterwards.
        lastFacts = downloader.LastFailureFacts();
        return downloader.LastFailure();
    }

    // The facts of the failure that FailureOf saw, for a caller deciding on a later try.
    FailureFacts lastFacts;
    ScratchFolder scratch;
    LoopbackServer server;
};

using DownloaderKinds = ::testing::Types<CCurlDownloader, CMTCurlDownloader, SystemHttpDownloader>;
TYPED_TEST_SUITE(FailureWordsTest, DownloaderKinds);

TYPED_TEST(FailureWordsTest, ARefusedConnectionNamesTheAddress)
{
    // Nothing listens on port 1 of the loopback address.
    EXPECT_EQ(this->FailureOf("http://127.0.0.1:1/software/406"), "connection refused to 127.0.0.1:1");
    // A refused connection is classed as a transfer failure with curl's connect code, and the
    // retry policy treats it as one to wait out.
    EXPECT_EQ(this->lastFacts.kind, FailureFacts::Kind::Transfer);
    EXPECT_EQ(this->lastFacts.code, CURLE_COULDNT_CONNECT);
    EXPECT_TRUE(IsTransientFailure(this->lastFacts));
}

TYPED_TEST(FailureWordsTest, AnHttpErrorNamesTheStatusAndTheUrl)
{
    const std::string url = this->server.AddPackage("pkg.bin", MakeContent(kPackageSize));
    // Forty 403 answers are queued so that each request in the attempt, including any retries the
    // downloader makes itself, meets the same status.
    this->server.QueueFaults("pkg.bin", std::vector<Fault>(40, {FaultKind::Status, 403}));
    // The expected URL comes from FinalUrl, not from url, so the words must name that address.
    EXPECT_EQ(this->FailureOf(url), "HTTP 403 from " + this->server.FinalUrl("pkg.bin"));
    EXPECT_EQ(this->lastFacts.httpStatus, 403);
    EXPECT_FALSE(IsTransientFailure(this->lastFacts));
}

TYPED_TEST(FailureWordsTest, AnAnswerThatSaysLaterCarriesItsRetryAfter)
{
    const std::string url = this->server.AddPackage("pkg.bin", MakeContent(kPackageSize));
    // The last field is the Retry-After header text; the facts below carry it as retryAfterSeconds
    // 7.
    this->server.QueueFaults("pkg.bin", std::vector<Fault>(40, {FaultKind::Status, 503, 0, INT64_MAX, "7"}));
    EXPECT_EQ(this->FailureOf(url), "HTTP 503 from " + this->server.FinalUrl("pkg.bin"));
    EXPECT_EQ(this->lastFacts.kind, FailureFacts::Kind::Transfer);
    EXPECT_EQ(this->lastFacts.httpStatus, 503);
    EXPECT_EQ(this->lastFacts.retryAfterSeconds, 7);
    EXPECT_TRUE(IsTransientFailure(this->lastFacts));
}

TYPED_TEST(FailureWordsTest, ADigestMismatchNamesBothDigests)
{
    const std::string content = MakeContent(kPackageSize);
    // The package is announced with a digest of 32 '0' characters. The expected words name that
    // text as the expected digest and the one computed here as the received digest.
    const std::string url = this->server.AddPackage("pkg.bin", content, std::string(32, '0'));
    // This is an MD5 over exactly the bytes served, which is what the downloader should report as
    // received.
    Utils::Md5Stream digest;
    digest.Update(content.data(), content.size());
    EXPECT_EQ(this->FailureOf(url),
              "digest mismatch (expected " + std::string(32, '0') + ", received " + digest.HexDigest() + ")");
    EXPECT_EQ(this->lastFacts.kind, FailureFacts::Kind::Content);
    EXPECT_FALSE(IsTransientFailure(this->lastFacts));
}

// This is a plain test, run only with the single-stream downloader: a 1000-byte package is far
// below the 1 MiB floor, and the words give both the size and the floor.
TEST(FailureWords, APackageUnderTheSingleStreamFloorSaysItsSize)
{
    ScratchFolder scratch;
    LoopbackServer server;
    EventRecorder events;
    const std::string url = server.AddPackage("small.bin", MakeContent(1000));
    CCurlDownloader downloader(events.Callback(), Wide(url), (scratch / "small.bin").wstring());
    downloader.StartDownload();
    ASSERT_TRUE(events.WaitForEnd());
    // The end event keeps its numeric value, and the text form is found only through LastFailure.
    EXPECT_EQ(events.Last().value, -998.0) << "the event keeps its code";
    EXPECT_EQ(downloader.LastFailure(),
              "the file at " + server.FinalUrl("small.bin") + " has only 1000 bytes (a package has at least 1 MiB)");
}

// The formatter is called directly on hand-built facts, with no network involved. Each case sets
// only the fields its words depend on.
TEST(FailureWords, FactsOfAFailedRequestInWords)
{
    struct Case {
        TransferFacts facts;
        std::string words;
    };
    // Every case shares one https URL and has no address set. When no address is given, the words
    // fall back to the host with port 443, as in the refused case.
    auto facts = [](int code) {
        TransferFacts f;
        f.code = code;
        f.url = "https://dl.example.org/files/pkg.exe";
        return f;
    };
    TransferFacts refused = facts(CURLE_COULDNT_CONNECT);
    refused.osErrno = ECONNREFUSED;
    // This case copies the refused facts and adds an explicit address, which then appears in place
    // of host:443, brackets included.
    TransferFacts ipv6 = refused;
    ipv6.address = "[::1]:8443";
    TransferFacts diskFull = facts(CURLE_WRITE_ERROR);
    diskFull.writeErrno = ENOSPC;
    diskFull.targetDir = "/home/ana/.local/opt/Tessaly";
    // Both timeout cases use the same curl code. connected decides between "no data ... from
    // address" and "no connection ... within", and only the connected case has its address set.
    TransferFacts stalled = facts(CURLE_OPERATION_TIMEDOUT);
    stalled.connected = true;
    stalled.address = "192.0.2.7:443";
    TransferFacts neverConnected = facts(CURLE_OPERATION_TIMEDOUT);
    TransferFacts untrusted = facts(CURLE_PEER_FAILED_VERIFICATION);
    untrusted.verifyResult = 10; // X509_V_ERR_CERT_HAS_EXPIRED
    TransferFacts forbidden = facts(CURLE_HTTP_RETURNED_ERROR);
    forbidden.httpStatus = 403;
    // A probe can finish with CURLE_OK and still carry an HTTP status. The status alone then
    // yields the same "HTTP n from url" form.
    TransferFacts notFoundProbe = facts(CURLE_OK);
    notFoundProbe.httpStatus = 404;

    const Case cases[] = {
        {refused, "connection refused to dl.example.org:443"},
        {ipv6, "connection refused to [::1]:8443"},
        {diskFull, "disk full in /home/ana/.local/opt/Tessaly"},
        {stalled, "no data for 60 s from 192.0.2.7:443"},
        {neverConnected, "no connection to dl.example.org:443 within 60 s"},
        {untrusted, "certificate not trusted for dl.example.org: certificate has expired"},
        {forbidden, "HTTP 403 from https://dl.example.org/files/pkg.exe"},
        {notFoundProbe, "HTTP 404 from https://dl.example.org/files/pkg.exe"},
        {facts(CURLE_COULDNT_RESOLVE_HOST), "host not found: dl.example.org"},
        {facts(CURLE_RANGE_ERROR),
         "the server at dl.example.org:443 cannot resume the download (it ignores byte ranges)"},
        {facts(CURLE_OK), ""},
    };
    // Streaming the expected words labels any failing row.
    for (const Case& c : cases) EXPECT_EQ(DescribeTransferFailure(c.facts), c.words) << c.words;
}

} // namespace

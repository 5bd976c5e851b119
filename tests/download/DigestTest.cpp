// The package digests: a SHA-256 digest in the URL besides the MD5 one, for every
// downloader, and the hash thread that computes them beside the transfer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "download/CurlClient.h"
#include "download/CurlDownloader.h"
#include "download/HashPipeline.h"
#include "download/MTCurlDownloader.h"
#include "download/SystemHttpDownloader.h"
#include "download/support/DownloadFiles.h"
#include "download/support/EventRecorder.h"
#include "download/support/LoopbackServer.h"
#include "utils/Md5Stream.h"

using namespace Download;
using namespace TestSupport;
using Utils::DigestAlgorithm;

namespace {

constexpr size_t kMiB = 1048576;

// Computes a reference digest of the whole content in one call, to compare with what the code
// under test builds piece by piece.
std::string Digest(DigestAlgorithm algorithm, const std::string& content)
{
    Utils::DigestStream stream(algorithm);
    stream.Update(content.data(), content.size());
    return stream.HexDigest();
}

using MakeDownloader = std::function<std::unique_ptr<CDownloader>(InstallEventCallback, std::wstring, std::wstring)>;

// Wraps a downloader type as a factory that returns the common CDownloader interface, so one loop
// can run every kind.
template <typename T>
MakeDownloader Maker()
{
    return [](InstallEventCallback callback, std::wstring url, std::wstring path) {
        return std::make_unique<T>(std::move(callback), std::move(url), std::move(path));
    };
}

} // namespace

TEST(PackageDigestTest, EveryDownloaderChecksASha256DigestInTheUrl)
{
    const std::string content = MakeContent(2 * kMiB + 5);
    const std::string sha256 = Digest(DigestAlgorithm::Sha256, content);
    // This is the digest of content one byte longer: well-formed, but wrong for this package.
    const std::string otherSha256 = Digest(DigestAlgorithm::Sha256, content + "x");
    struct Kind {
        const char* name;
        MakeDownloader make;
    };
    struct Case {
        const char* name;
        std::string segment;
        std::vector<int32_t> codes;
    };
    const std::vector<int32_t> matched{DL_CODE_START, DL_CODE_SUCCESS};
    // A mismatch is retried once and then fails, for every downloader kind.
    const std::vector<int32_t> mismatched{DL_CODE_START, DL_CODE_MD5_ERROR, DL_CODE_RETRY,
                                          DL_CODE_START, DL_CODE_MD5_ERROR, DL_CODE_FAIL};
    // A segment that is not a usable SHA-256 digest counts as no digest: an MD5 error event, then
    // success.
    const std::vector<int32_t> noDigest{DL_CODE_START, DL_CODE_MD5_ERROR, DL_CODE_SUCCESS};
    std::string notHex = sha256;
    // Index 10 becomes g, so the length stays 64 but one character is not hex.
    notHex[10] = 'g';
    // A SHA-256 digest is 64 hex digits. The last two rows miss that rule, one by content and one
    // by length, and both are treated as no digest rather than as a mismatch.
    const std::vector<Case> cases{
        {"matching SHA-256", sha256, matched},
        {"another file's SHA-256", otherSha256, mismatched},
        {"64 characters that are not hex", notHex, noDigest},
        {"63 hex digits", sha256.substr(1), noDigest},
    };
    for (const Kind& kind :
         {Kind{"single stream", Maker<CCurlDownloader>()}, Kind{"multi-part", Maker<CMTCurlDownloader>()},
          Kind{"system HTTP", Maker<SystemHttpDownloader>()}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            // Each case gets its own folder, server and recorder, so nothing from one run is seen
            // by the next.
            ScratchFolder scratch;
            LoopbackServer server;
            EventRecorder events;
            const std::filesystem::path target = scratch / "pkg.bin";
            auto downloader =
                kind.make(events.Callback(), Wide(server.AddPackage("pkg.bin", content, c.segment)), target.wstring());
            events.RetryWith(downloader.get());
            downloader->StartDownload();
            ASSERT_TRUE(events.WaitForEnd());
            EXPECT_EQ(events.Codes(), c.codes);
            if (c.codes == matched) {
                EXPECT_TRUE(ReadWholeFile(target) == content);
            }
        }
    }
}

TEST(PackageDigestTest, TheSingleStreamComputesItsDigestsWhileReceivingAlsoOverAResumedPart)
{
    ScratchFolder scratch;
    LoopbackServer server;
    const std::string content = MakeContent(3 * kMiB + 17);
    const std::string url = server.AddPackage("pkg.bin", content, Digest(DigestAlgorithm::Sha256, content));
    const std::filesystem::path target = scratch / "pkg.bin";
    // A .part file of kMiB + 3 = 1048579 bytes makes the client resume, as the Range header
    // checked below shows.
    std::ofstream(target.string() + ".part", std::ios::binary) << content.substr(0, kMiB + 3);
    TransferOptions options;
    // prehash makes the client also produce a BLAKE2b-512 digest, read back as raw bytes through
    // ReceivedPrehash.
    options.prehash = true;
    CurlClient client(Wide(url), target.wstring(), nullptr, nullptr, options);
    ASSERT_EQ(client.Start(), 0);
    EXPECT_EQ(server.RangeHeaders("pkg.bin"), std::vector<std::string>{"bytes=1048579-"});
    // ReceivedDigest follows the kind of digest in the URL: SHA-256 here, MD5 in the client tests.
    // It covers the resumed bytes as well as the received ones.
    EXPECT_EQ(client.ReceivedDigest(), Digest(DigestAlgorithm::Sha256, content));
    EXPECT_EQ(Utils::HexString(client.ReceivedPrehash()), Digest(DigestAlgorithm::Blake2b512, content));
}

TEST(HashPipelineTest, GivesTheDigestsOfWhatWasFedInAnyPiecesAfterAFilesStart)
{
    ScratchFolder scratch;
    const std::string content = MakeContent(9 * kMiB + 1234); // more blocks than the queue holds
    const size_t onDisk = 2 * kMiB + 7;
    const std::filesystem::path file = scratch / "start.bin";
    // The file holds the first onDisk bytes plus trailing text, so FeedFile must stop at the
    // length it is given.
    std::ofstream(file, std::ios::binary) << content.substr(0, onDisk) << "bytes past the length";

    HashPipeline pipeline;
    const std::vector<DigestAlgorithm> all{DigestAlgorithm::Md5, DigestAlgorithm::Sha256, DigestAlgorithm::Blake2b512};
    // Pieces of 1 byte, 4097 bytes and 3 MiB must all give the same digests, so the result cannot
    // depend on how the rest arrives.
    for (size_t piece : {size_t{1}, size_t{4097}, size_t{3 * kMiB}}) {
        SCOPED_TRACE(piece);
        pipeline.Reset(all);
        pipeline.Feed("stale", 5);
        pipeline.Reset(all); // forgets what came before
        // The file's first onDisk bytes are hashed before the fed data. Size counts both: 2097159
        // from the file plus the fed rest equals content.size().
        pipeline.FeedFile(file.string(), onDisk);
        for (size_t at = onDisk; at < content.size(); at += piece)
            pipeline.Feed(content.data() + at, std::min(piece, content.size() - at));
        EXPECT_EQ(pipeline.Size(), content.size());
        for (DigestAlgorithm algorithm : all) EXPECT_EQ(pipeline.HexDigest(algorithm), Digest(algorithm, content));
    }
    // A start that cannot be read whole gives no digest rather than a wrong one.
    pipeline.Reset({DigestAlgorithm::Md5});
    pipeline.FeedFile((scratch / "missing.bin").string(), 10);
    pipeline.Feed("x", 1);
    EXPECT_EQ(pipeline.HexDigest(DigestAlgorithm::Md5), "");
    // A digest that was not asked for is not made up.
    EXPECT_EQ(pipeline.HexDigest(DigestAlgorithm::Sha256), "");
}

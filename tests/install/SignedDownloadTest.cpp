/*
 * Tests that a package is installed only when the minisign signature fetched beside its final
 * address vouches for it. Each test hosts the fixture package and an optional signature on a
 * LoopbackServer, and runs one whole sequence through Install() with the publisher key trusted in
 * InstallOptions. Install() returns the event codes, the downloader's last failure text and
 * whether the package file was still present afterwards. The cases check refusals with their
 * messages, version records and downgrades, retries of the signature fetch, redirects, and that
 * nothing is checked when no key is configured.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>

#include "download/support/LoopbackServer.h"
#include "install/CDownloadInstaller.h"
#include "install/InstallationRecords.h"
#include "install/support/Minisign.h"
#include "install/support/SequenceRecorder.h"
#include "support/FixturePackage.h"
#include "support/UserEnvironment.h"

using namespace Install;
using testing_support::Eventually;
using testing_support::MinisignKey;
using testing_support::SequenceRecorder;
using TestSupport::Fault;
using TestSupport::FaultKind;
using TestSupport::LoopbackServer;

namespace fs = std::filesystem;

namespace {

constexpr const char* kPackageName = "pkg.exe";

// Signed fixture packages served by loopback servers, installed by the orchestration with
// the test key configured.
class SignedDownloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_MINISIGN();
        // Two keys are made: key_ is the trusted one, and otherKey_ signs packages that must be
        // refused as signed by an untrusted key.
        key_ = testing_support::MakeMinisignKey(user_.Scratch().Path(), "publisher");
        otherKey_ = testing_support::MakeMinisignKey(user_.Scratch().Path(), "other");
        package_ = testing_support::FixturePackageBytes();
    }

    std::string Signature(const std::string& content, const std::string& comment, const MinisignKey* key = nullptr)
    {
        // One file is reused for every signature and overwritten on each call.
        const fs::path file = user_ / "to-sign.bin";
        std::ofstream(file, std::ios::binary) << content;
        return testing_support::SignWithMinisign(key ? *key : key_, file, comment);
    }

    // The package at its digest's address, and the signature beside it; the final URL.
    static std::string Host(LoopbackServer& server, const std::string& content, std::optional<std::string> signature)
    {
        server.AddPackage(kPackageName, content);
        if (signature)
            server.AddPackage(std::string(kPackageName) + ".minisig", *signature, TestSupport::Md5Hex(content));
        return server.FinalUrl(kPackageName);
    }

    InstallOptions Options(int downloadType = 1)
    {
        InstallOptions options;
        // The value selects the downloader; the first test runs types 1, 2 and 3.
        options.downloadType = downloadType;
        // Only the publisher key is trusted, so signatures from otherKey_ fail.
        options.publicKeys = {key_.publicKeyLine};
        return options;
    }

    std::wstring InstallDir(const std::string& name)
    {
        const fs::path dir = user_ / name;
        fs::create_directories(dir);
        // The fake package script reports full progress and success, so any refusal comes from the
        // signature checks.
        std::ofstream(dir / "__Package_Tessaly.exe.script") << "chunk Progress=1\\nState=Success\\n\n";
        return dir.wstring();
    }

    struct Outcome {
        std::vector<int32_t> codes;
        std::string failure;
        bool packageLeft = false;
    };

    // One whole sequence from `url` into a new directory.
    Outcome Install(const std::string& url, const InstallOptions& options, const std::string& dirName)
    {
        SequenceRecorder events;
        CDownloadInstaller installer(events.Callback(), options);
        const std::wstring dir = InstallDir(dirName);
        SequenceParameters parameters;
        parameters.downloadUrl = std::wstring(url.begin(), url.end());
        parameters.installDir = dir;
        installer.Start(parameters);
        EXPECT_TRUE(events.WaitForEnds(1));
        installer.WaitUntilPackageEnded();
        // The failure text is taken from the downloader, since the event codes alone do not say
        // why a download failed.
        Outcome outcome{events.Codes(), installer.Downloader()->LastFailure(), false};
        // The package removal may happen after the events, so the test waits for it before noting
        // whether the file is still there.
        Eventually([&] { return !fs::exists(fs::path(dir) / "__Package_Tessaly.exe"); });
        outcome.packageLeft = fs::exists(fs::path(dir) / "__Package_Tessaly.exe");
        return outcome;
    }

    testing_support::UserEnvironment user_;
    MinisignKey key_;
    MinisignKey otherKey_;
    std::string package_;
};

const std::vector<int32_t> kInstalled{DL_CODE_START, DL_CODE_SUCCESS, IST_CODE_START, IST_CODE_SUCCESS};
const std::vector<int32_t> kRefused{DL_CODE_START, DL_CODE_FAIL};

} // namespace

TEST_F(SignedDownloadTest, EveryDownloaderInstallsASignedPackageAndItsVersionIsRecorded)
{
    LoopbackServer server;
    // The signature's comment carries the product and version; the version recorded after
    // installing is the one from this comment.
    const std::string url = Host(server, package_, Signature(package_, "product=Tessaly version=1.8.0"));
    for (int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        const Outcome outcome = Install(url, Options(type), "type" + std::to_string(type));
        EXPECT_EQ(outcome.codes, kInstalled) << outcome.failure;
        EXPECT_EQ(ReadInstalledVersion(), "1.8.0");
    }
}

TEST_F(SignedDownloadTest, AnOlderPackageIsRefusedOnceANewerOneIsInstalledUnlessADowngradeIsAllowed)
{
    LoopbackServer server;
    // With 1.8.0 already recorded, the 1.7.0 package must be refused and removed.
    RecordInstalledVersion("1.8.0");
    const std::string url = Host(server, package_, Signature(package_, "product=Tessaly version=1.7.0"));
    const Outcome refused = Install(url, Options(), "older");
    EXPECT_EQ(refused.codes, kRefused);
    EXPECT_EQ(refused.failure, "the package is older than the installed 1.8.0 (1.7.0)");
    EXPECT_FALSE(refused.packageLeft);

    InstallOptions allowed = Options();
    allowed.allowDowngrade = true;
    // The same URL installs once downgrades are allowed, and the recorded version then falls to
    // 1.7.0.
    EXPECT_EQ(Install(url, allowed, "downgrade").codes, kInstalled);
    EXPECT_EQ(ReadInstalledVersion(), "1.7.0");
}

TEST_F(SignedDownloadTest, APackageItsSignatureDoesNotVouchForNeverRuns)
{
    std::string tampered = package_;
    tampered[tampered.size() - 100] ^= 1; // past the program's code: it would still run
    const std::string good = Signature(package_, "product=Tessaly version=1.8.0");

    struct Case {
        const char* name;
        std::string content;
        std::optional<std::string> signature;
        std::vector<Fault> signatureFaults;
        std::string reason; // the start of the failure's words
    };
    // The tampered package is hosted under its own digest, so the digest check passes and only the
    // signature check can refuse it.
    const std::vector<Case> cases{
        {"tampered, under its own digest, with the old signature",
         tampered,
         good,
         {},
         "the package does not match its signature"},
        {"no signature", package_, std::nullopt, {}, "the package has no signature (HTTP 404"},
        {"signature server failing", package_, good, std::vector<Fault>(12, {FaultKind::Status, 500}),
         "the package has no signature (HTTP 500"},
        {"empty signature", package_, "", {}, "the signature file is empty"},
        {"2 MB signature", package_, std::string(2 << 20, 'A'), {}, "the signature file is larger than 64 KiB"},
        {"another key",
         package_,
         Signature(package_, "product=Tessaly version=1.8.0", &otherKey_),
         {},
         "the package is not signed by a trusted key"},
        {"another product",
         package_,
         Signature(package_, "product=Brisvane version=1.8.0"),
         {},
         "the package is for another product"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        const std::string url = Host(server, c.content, c.signature);
        if (!c.signatureFaults.empty()) server.QueueFaults(std::string(kPackageName) + ".minisig", c.signatureFaults);
        const Outcome outcome = Install(url, Options(), "refused");
        EXPECT_EQ(outcome.codes, kRefused);
        // Only the start of the text is compared, since the failure may carry more words after the
        // reason.
        EXPECT_EQ(outcome.failure.substr(0, c.reason.size()), c.reason) << outcome.failure;
        EXPECT_FALSE(outcome.packageLeft);
    }
    // No refused case records a version.
    EXPECT_EQ(ReadInstalledVersion(), "");
}

TEST_F(SignedDownloadTest, ASlowOrFlakySignatureServerIsRetriedLikeThePackage)
{
    const std::string signature = Signature(package_, "product=Tessaly version=1.8.0");
    struct Case {
        std::vector<Fault> faults;
        int gets; // of the signature
    };
    const std::vector<Case> cases{
        {{{FaultKind::Delay, 1500}}, 1},
        {{{FaultKind::Status, 404}, {FaultKind::Status, 500}, {FaultKind::CloseAfter, 10}}, 4},
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        const std::string url = Host(server, package_, signature);
        server.QueueFaults(std::string(kPackageName) + ".minisig", c.faults);
        const Outcome outcome = Install(url, Options(), "flaky");
        EXPECT_EQ(outcome.codes, kInstalled) << outcome.failure;
        EXPECT_EQ(server.GetCount(std::string(kPackageName) + ".minisig"), c.gets);
    }
}

TEST_F(SignedDownloadTest, TheSignatureComesFromWhereThePackageFinallyCameFrom)
{
    LoopbackServer first;
    LoopbackServer mirror;
    const std::string finalUrl = Host(mirror, package_, Signature(package_, "product=Tessaly version=1.8.0"));
    // The first host redirects, and has a signature of its own beside the address asked.
    first.SetPage(kPackageName, {302, "text/plain", {{"Location", finalUrl}}, "", false});
    first.SetPage(std::string(kPackageName) + ".minisig",
                  {200, "text/plain", {}, Signature(package_, "product=Tessaly version=1.8.0", &otherKey_), false});
    const Outcome outcome = Install(first.PageUrl(kPackageName), Options(), "redirected");
    EXPECT_EQ(outcome.codes, kInstalled) << outcome.failure;
    // The first host's own signature, made with the untrusted key, is never requested, so the
    // signature came from the mirror.
    EXPECT_TRUE(first.PageRequests(std::string(kPackageName) + ".minisig").empty());
}

TEST_F(SignedDownloadTest, WithoutAKeyThePackageIsNotChecked)
{
    LoopbackServer server;
    // A signature that would be refused, were it looked at.
    const std::string url = Host(server, package_, Signature(package_, "product=Tessaly version=1.8.0", &otherKey_));
    InstallOptions options = Options();
    // Clearing the keys turns the check off, so the untrusted signature does not matter.
    options.publicKeys.clear();
    EXPECT_EQ(Install(url, options, "unchecked").codes, kInstalled);
    // Zero GETs of the signature show it was never fetched.
    EXPECT_EQ(server.GetCount(std::string(kPackageName) + ".minisig"), 0);
}

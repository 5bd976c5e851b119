/*
 * Checks the decision to trust a downloaded package. JudgePackage takes the text of a minisign
 * signature file, the package content and a TrustPolicy, and returns a TrustVerdict whose trusted
 * flag, reason and version the tests compare. The fixture makes two minisign keys and a
 * 300000-byte random package once for the suite, then signs that package per case with the
 * minisign tool. Content writes the bytes to be judged to their own file, so a tampered copy can
 * be judged against a signature of the original. The last tests cover the pieces underneath: key
 * lines, strict Base64, version numbers and the signature's URL.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <functional>
#include <random>

#include "install/support/Minisign.h"
#include "install/trust/Base64.h"
#include "install/trust/DownloadedPackageCheck.h"
#include "install/trust/MinisignFormat.h"
#include "install/trust/PackageTrust.h"
#include "install/trust/TrustedComment.h"
#include "support/ScratchFolder.h"

using namespace Install::Trust;
using testing_support::MinisignKey;
using testing_support::SignatureKind;
using testing_support::SignWithMinisign;

namespace {

// Seeded, so the same seed gives the same bytes on every run; the package and both random
// signature texts are reproducible.
std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

std::string EncodeBase64(const std::vector<unsigned char>& bytes)
{
    // EVP_EncodeBlock writes four characters for each started group of three bytes, plus a
    // terminating NUL. So 3 bytes need 4 + 1 = 5 places, and it returns 4, which is the length the
    // resize keeps.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// A trailing line feed gives no empty last line: "a\nb\n" and "a\nb" both give {"a", "b"}.
// JoinLines ends every line with a line feed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The signature file with the bytes of its signature line changed by `edit`.
std::string EditSignatureLine(const std::string& signature,
                              const std::function<void(std::vector<unsigned char>&)>& edit)
{
    std::vector<std::string> lines = Lines(signature);
    // The second line of a minisign file is the Base64 signature line: two algorithm bytes, eight
    // key id bytes, then the signature. The dereference requires that line to decode.
    std::vector<unsigned char> bytes = *DecodeBase64(lines[1]);
    edit(bytes);
    lines[1] = EncodeBase64(bytes);
    return JoinLines(lines);
}

// Keys, a package and signatures made once for the whole suite: minisign is quick, but
// not free.
class PackageTrustTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without minisign every pointer stays null. The tests rely on SKIP_WITHOUT_MINISIGN in
        // SetUp to stop before they use the pointers, and deleting null in TearDownTestSuite does
        // nothing.
        if (!testing_support::MinisignAvailable()) return;
        folder_ = new testing_support::ScratchFolder();
        trusted_ = new MinisignKey(testing_support::MakeMinisignKey(folder_->Path(), "trusted"));
        second_ = new MinisignKey(testing_support::MakeMinisignKey(folder_->Path(), "second"));
        package_ = new std::string(RandomBytes(300000, 7));
        std::ofstream(Package(), std::ios::binary) << *package_;
    }
    static void TearDownTestSuite()
    {
        delete trusted_;
        delete second_;
        delete package_;
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { SKIP_WITHOUT_MINISIGN(); }

    static std::filesystem::path Package() { return folder_->Path() / "package.bin"; }
    static std::string Sign(const MinisignKey& key, const std::string& comment,
                            SignatureKind kind = SignatureKind::Prehashed)
    {
        return SignWithMinisign(key, Package(), comment, kind);
    }
    static TrustPolicy Policy(std::vector<std::string> keys = {trusted_->publicKeyLine})
    {
        // The expected product is Tessaly; the installed version is empty and downgrades are
        // refused unless a test changes them.
        return TrustPolicy{std::move(keys), "Tessaly", "", false};
    }
    static PackageContent Content(const std::string& bytes)
    {
        // Every call overwrites the same judged.bin, so each verdict is taken before the next
        // Content call.
        const std::filesystem::path path = folder_->Path() / "judged.bin";
        std::ofstream(path, std::ios::binary) << bytes;
        return PackageFileContent(path.string());
    }

    static inline testing_support::ScratchFolder* folder_ = nullptr;
    static inline MinisignKey* trusted_ = nullptr;
    static inline MinisignKey* second_ = nullptr;
    static inline std::string* package_ = nullptr;
};

} // namespace

TEST_F(PackageTrustTest, RefusesEverySignatureThatDoesNotVouchForThePackage)
{
    const std::string good = Sign(*trusted_, "product=Tessaly version=1.8.0");
    std::string tamperedPackage = *package_;
    // Flipping the low bit of the middle byte keeps the size but changes the content, so only the
    // signature check can notice it.
    tamperedPackage[tamperedPackage.size() / 2] ^= 1;
    std::vector<std::string> editedComment = Lines(good);
    // Index 2 is the trusted comment. Changing it without signing again leaves the global
    // signature on the fourth line not matching.
    editedComment[2] = "trusted comment: product=Tessaly version=9.9.9";
    // Byte 2 is the first key id byte, so the signature names a key that is not configured.
    const std::string otherKeyId = EditSignatureLine(good, [](auto& bytes) { bytes[2] ^= 0xFF; });

    struct Case {
        const char* name;
        std::string signature;
        std::string package;
        std::string reason; // the start of the reason
    };
    // Cutting 20 characters off the end damages only the global signature, and bytes[1] is the
    // second algorithm byte. The random text under the limit is held only to the shared start of
    // the reasons, because which check refuses it first depends on the bytes.
    const std::vector<Case> cases{
        {"empty file", "", *package_, "the signature file is empty"},
        {"truncated", good.substr(0, good.size() / 2), *package_, "the signature file does not have four lines"},
        {"last line cut", good.substr(0, good.size() - 20), *package_,
         "the global signature of the signature file is malformed"},
        {"2 MB of random bytes", RandomBytes(2 << 20, 3), *package_, "the signature file is larger than 64 KiB"},
        {"random bytes under the limit", RandomBytes(60000, 4), *package_, "the signature file"},
        {"unknown algorithm", EditSignatureLine(good, [](auto& bytes) { bytes[1] = 'x'; }), *package_,
         "the signature uses an unknown algorithm"},
        {"another key id", otherKeyId, *package_, "the package is not signed by a trusted key"},
        {"another key", Sign(*second_, "product=Tessaly version=1.8.0"), *package_,
         "the package is not signed by a trusted key"},
        {"tampered package", good, tamperedPackage, "the package does not match its signature"},
        {"legacy, tampered package", Sign(*trusted_, "product=Tessaly version=1.8.0", SignatureKind::Legacy),
         tamperedPackage, "the package does not match its signature"},
        {"edited trusted comment", JoinLines(editedComment), *package_,
         "the signature's trusted comment is not signed"},
        {"no version", Sign(*trusted_, "product=Tessaly"), *package_, "the signature names no version of the package"},
        {"version not numbers", Sign(*trusted_, "product=Tessaly version=1.8.0-beta"), *package_,
         "the package version \"1.8.0-beta\" is not a version"},
        {"another product", Sign(*trusted_, "product=Brisvane version=1.8.0"), *package_,
         "the package is for another product (Brisvane, not Tessaly)"},
        {"no product", Sign(*trusted_, "version=1.8.0"), *package_, "the signature names no product"},
        {"version twice", Sign(*trusted_, "product=Tessaly version=1.0 version=9.0"), *package_,
         "the signature's trusted comment names the version twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrustVerdict verdict = JudgePackage(c.signature, Content(c.package), Policy());
        EXPECT_FALSE(verdict.trusted);
        // Only the fixed start of the reason is compared, so a reason may carry details after it;
        // the full reason is printed on failure.
        EXPECT_EQ(verdict.reason.substr(0, c.reason.size()), c.reason) << verdict.reason;
    }
}

TEST_F(PackageTrustTest, AcceptsBothFormatsAnyConfiguredKeyAndTheCommentsOtherKeys)
{
    struct Case {
        const char* name;
        std::string signature;
        std::vector<std::string> keys;
    };
    // A key line that does not parse is passed over, and blanks around a key line are ignored. The
    // comment's pairs may come in any order, with double blanks, tabs and other keys between them.
    const std::vector<Case> cases{
        {"prehashed", Sign(*trusted_, "product=Tessaly version=1.8.0"), {trusted_->publicKeyLine}},
        {"legacy", Sign(*trusted_, "product=Tessaly version=1.8.0", SignatureKind::Legacy), {trusted_->publicKeyLine}},
        {"the second of two keys signs",
         Sign(*second_, "product=Tessaly version=1.8.0"),
         {trusted_->publicKeyLine, second_->publicKeyLine}},
        {"a broken key beside the signing one",
         Sign(*second_, "product=Tessaly version=1.8.0"),
         {"RWQnot-a-key", " " + second_->publicKeyLine + " "}},
        {"other keys and blanks in the comment",
         Sign(*trusted_, "channel=stable  version=1.8.0\tproduct=Tessaly x"),
         {trusted_->publicKeyLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrustVerdict verdict = JudgePackage(c.signature, Content(*package_), Policy(c.keys));
        EXPECT_TRUE(verdict.trusted) << verdict.reason;
        EXPECT_EQ(verdict.version, "1.8.0");
    }
    // The digest computed while the package arrived stands for the file.
    const std::string signature = Sign(*trusted_, "product=Tessaly version=1.8.0");
    // The file on disk is the signed package, so a refusal shows that the given digest was
    // compared, not the file.
    EXPECT_FALSE(
        JudgePackage(signature, PackageFileContent(Package().string(), std::vector<unsigned char>(64, 0)), Policy())
            .trusted);
}

TEST_F(PackageTrustTest, AnOlderPackageIsRefusedUnlessADowngradeIsAllowed)
{
    struct Case {
        const char* offered;
        const char* installed;
        bool allowDowngrade;
        std::string reason; // empty: trusted
    };
    // Versions compare as numbers, with missing parts taken as zero. So 1.8 equals 1.8.0, 1.10.0
    // is newer than 1.9.9, and 2 is older than 10.0. An empty or unreadable installed version
    // leaves the check out.
    const std::vector<Case> cases{
        {"1.7.0", "1.8.0", false, "the package is older than the installed 1.8.0 (1.7.0)"},
        {"1.7.0", "1.8.0", true, ""},
        {"1.8.0", "1.8.0", false, ""},
        {"1.8", "1.8.0", false, ""},
        {"1.10.0", "1.9.9", false, ""},
        {"2", "10.0", false, "the package is older than the installed 10.0 (2)"},
        {"1.7.0", "", false, ""},
        {"1.7.0", "unreadable", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.offered) + " over " + c.installed);
        TrustPolicy policy = Policy();
        policy.installedVersion = c.installed;
        policy.allowDowngrade = c.allowDowngrade;
        const TrustVerdict verdict = JudgePackage(Sign(*trusted_, std::string("product=Tessaly version=") + c.offered),
                                                  Content(*package_), policy);
        EXPECT_EQ(verdict.trusted, c.reason.empty());
        EXPECT_EQ(verdict.reason, c.reason);
    }
}

TEST(MinisignFormatTest, ParsesKeysAndRefusesWhatIsNotOne)
{
    // A key line of minisign 0.11 (a test key, made for this test only).
    const auto key = ParsePublicKey("RWQNQkapFRjHTGTRIvyi2MZrJXZka3e1umztfQPFRw6L6aL/sTtK3fUH\r\n");
    ASSERT_TRUE(key);
    EXPECT_EQ(KeyIdText(key->keyId), "4CC71815A946420D");
    // The refused lines are the key with one character missing, with extra bytes, with different
    // first characters, and with a character outside the Base64 alphabet. The CR LF after the
    // accepted line is ignored.
    for (const char* bad : {"", "RWQNQkapFRjHTGTRIvyi2MZrJXZka3e1umztfQPFRw6L6aL/sTtK3fU",
                            "RWQNQkapFRjHTGTRIvyi2MZrJXZka3e1umztfQPFRw6L6aL/sTtK3fUHAA==",
                            "UmQNQkapFRjHTGTRIvyi2MZrJXZka3e1umztfQPFRw6L6aL/sTtK3fUH",
                            "RWQNQkapFRjHTGTRIvyi2MZrJXZka3e1umztfQPFRw6L6aL/sTtK3f!H"})
        EXPECT_FALSE(ParsePublicKey(bad)) << bad;
}

TEST(MinisignFormatTest, Base64IsStrict)
{
    EXPECT_EQ(*DecodeBase64("TWFu"), (std::vector<unsigned char>{'M', 'a', 'n'}));
    EXPECT_EQ(*DecodeBase64("TWE="), (std::vector<unsigned char>{'M', 'a'}));
    EXPECT_EQ(*DecodeBase64("TQ=="), (std::vector<unsigned char>{'M'}));
    // Lengths, characters, padding in the middle, and leftover bits that would give one
    // value two texts.
    for (const char* bad : {"", "TWF", "TW=u", "T===", "TWF\n", "TR==", "TWF="}) EXPECT_FALSE(DecodeBase64(bad)) << bad;
}

TEST(TrustedCommentTest, VersionsCompareByNumbers)
{
    // Parts compare as numbers, so 9 < 10, and trailing zero parts do not count. Empty parts,
    // letters, signs, blanks, commas and a ten-digit part are all refused.
    EXPECT_LT(*Version::Parse("1.9"), *Version::Parse("1.10"));
    EXPECT_EQ(*Version::Parse("1.8"), *Version::Parse("1.8.0.0"));
    EXPECT_GT(*Version::Parse("2.0.1"), *Version::Parse("2.0"));
    for (const char* bad : {"", ".", "1.", ".1", "1..2", "v1.2", "1.2-rc1", "1,2", "-1", "1234567890", " 1"})
        EXPECT_FALSE(Version::Parse(bad)) << bad;
}

TEST(SignatureUrlTest, TheSignatureSitsBesideThePackagesPath)
{
    // The .minisig suffix goes onto the path, before any query or fragment.
    EXPECT_EQ(SignatureUrl("https://cdn.example/files/0123/setup.exe"),
              "https://cdn.example/files/0123/setup.exe.minisig");
    EXPECT_EQ(SignatureUrl("https://cdn.example/setup.exe?token=a.b#part"),
              "https://cdn.example/setup.exe.minisig?token=a.b#part");
}

/*
 * Decides whether a downloaded package may be installed by running its minisign signature file
 * through a fixed order of checks, and stops at the first one that fails with a reason.
 * JudgePackage parses the signature file, finds the configured key with the matching id and
 * verifies the signature over the package (its bytes or its BLAKE2b-512 digest, depending on the
 * algorithm). It then verifies the global signature over the trusted comment, and only after that
 * reads product and version from the comment and weighs them against the policy. PackageContent
 * hands over the package lazily, so the file is read or hashed only when the algorithm asks for
 * it.
 */
#include "install/trust/PackageTrust.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "install/trust/Ed25519.h"
#include "install/trust/MinisignFormat.h"
#include "install/trust/TrustedComment.h"
#include "utils/Md5Stream.h"

namespace Install::Trust {

namespace {

// A refusal leaves the version empty; only a trusted verdict fills it.
TrustVerdict Refused(std::string reason)
{
    return TrustVerdict{false, std::move(reason), {}};
}

// Key lines that do not parse are skipped rather than refused, the first line with the signature's
// key id wins, and an empty list finds nothing.
std::optional<PublicKey> FindKey(const std::vector<std::string>& keyLines, const KeyId& keyId)
{
    for (const std::string& line : keyLines) {
        const std::optional<PublicKey> key = ParsePublicKey(line);
        if (key && key->keyId == keyId) return key;
    }
    return std::nullopt;
}

bool VerifyPackageSignature(const SignatureFile& signature, const PublicKey& key, const PackageContent& package)
{
    if (signature.algorithm == SignatureAlgorithm::Legacy) {
        const std::string bytes = package.bytes();
        return VerifyEd25519(key.key, signature.signature, bytes);
    }
    // An unreadable package answers an empty digest, and this size check turns that into a failed
    // verification.
    const std::vector<unsigned char> digest = package.blake2b512();
    if (digest.size() != 64) return false;
    return VerifyEd25519(key.key, signature.signature,
                         std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

// The global signature covers the 64 signature bytes followed by the comment text, which ties the
// comment to this one signature.
bool VerifyTrustedComment(const SignatureFile& signature, const PublicKey& key)
{
    std::string signedText(signature.signature.begin(), signature.signature.end());
    signedText += signature.trustedComment;
    return VerifyEd25519(key.key, signature.globalSignature, signedText);
}

// The claim's product and version against the policy; empty when they pass.
std::string JudgeClaim(const PackageClaim& claim, const TrustPolicy& policy)
{
    if (claim.product != policy.productName)
        return "the package is for another product (" + claim.product + ", not " + policy.productName + ")";
    // Worked: with "1.8.0" installed, an offered "1.7.9" is refused, while "1.8" compares equal to
    // 1.8.0 and passes. An installed record such as "beta" does not parse and lets any offered
    // version through.
    const std::optional<Version> offered = Version::Parse(claim.version);
    if (!offered) return "the package version \"" + claim.version + "\" is not a version";
    if (policy.allowDowngrade || policy.installedVersion.empty()) return {};
    const std::optional<Version> installed = Version::Parse(policy.installedVersion);
    // An unreadable record says nothing about what is installed.
    if (installed && *offered < *installed)
        return "the package is older than the installed " + policy.installedVersion + " (" + claim.version + ")";
    return {};
}

} // namespace

TrustVerdict JudgePackage(std::string_view signatureText, const PackageContent& package, const TrustPolicy& policy)
{
    auto parsed = ParseSignatureFile(signatureText);
    if (auto* error = std::get_if<std::string>(&parsed)) return Refused(*error);
    const SignatureFile& signature = std::get<SignatureFile>(parsed);

    const std::optional<PublicKey> key = FindKey(policy.publicKeys, signature.keyId);
    if (!key) return Refused("the package is not signed by a trusted key (key " + KeyIdText(signature.keyId) + ")");
    if (!VerifyPackageSignature(signature, *key, package)) return Refused("the package does not match its signature");
    // Nothing in the comment counts before its own signature verified.
    if (!VerifyTrustedComment(signature, *key)) return Refused("the signature's trusted comment is not signed");

    auto claim = ParseTrustedComment(signature.trustedComment);
    if (auto* error = std::get_if<std::string>(&claim)) return Refused(*error);
    const PackageClaim& claimed = std::get<PackageClaim>(claim);
    if (std::string reason = JudgeClaim(claimed, policy); !reason.empty()) return Refused(std::move(reason));
    return TrustVerdict{true, {}, claimed.version};
}

PackageContent PackageFileContent(const std::string& narrowPath, std::vector<unsigned char> receivedBlake2b512)
{
    PackageContent content;
    // A digest received during the download is returned as is. Otherwise the file is hashed on
    // each call, and a failed read answers empty. The path is copied into both closures, so the
    // content outlives the caller's string.
    content.blake2b512 = [narrowPath, received = std::move(receivedBlake2b512)]() {
        if (!received.empty()) return received;
        Utils::DigestStream stream(Utils::DigestAlgorithm::Blake2b512);
        return stream.UpdateFromFile(narrowPath) ? stream.Digest() : std::vector<unsigned char>();
    };
    content.bytes = [narrowPath]() {
        std::ifstream file(narrowPath, std::ios::binary);
        return file ? std::string(std::istreambuf_iterator<char>(file), {}) : std::string();
    };
    return content;
}

} // namespace Install::Trust

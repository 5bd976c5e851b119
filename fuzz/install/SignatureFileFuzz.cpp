// A package's signature file and the trusted comment it carries, as the installer parses
// and judges them: any input gives a verdict, and a trusted one only with a real signature.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "install/trust/MinisignFormat.h"
#include "install/trust/PackageTrust.h"
#include "install/trust/TrustedComment.h"

using namespace Install::Trust;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = ParseSignatureFile(text);
    if (const auto* file = std::get_if<SignatureFile>(&parsed)) {
        const auto claim = ParseTrustedComment(file->trustedComment);
        if (const auto* package = std::get_if<PackageClaim>(&claim)) {
            const auto offered = Version::Parse(package->version);
            if (offered && !(*offered == *offered)) std::abort();
        }
    } else if (std::get<std::string>(parsed).empty()) {
        std::abort(); // a refusal always says why
    }
    ParsePublicKey(text);

    // The key below is a test key; its secret half is not known to the fuzzer.
    const PackageContent package{[] { return std::vector<unsigned char>(64, 1); }, [] { return std::string("x"); }};
    const TrustPolicy policy{{"RWQNQkapFRjHTGTRIvyi2MZrJXZka3e1umztfQPFRw6L6aL/sTtK3fUH"}, "Tessaly", "1.0", false};
    const TrustVerdict verdict = JudgePackage(text, package, policy);
    if (verdict.trusted || verdict.reason.empty()) std::abort();
    return 0;
}

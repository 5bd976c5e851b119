/*
 * Decides whether a finished download may be used. With no public key configured, the package
 * passes unchecked. Otherwise the signature file is fetched from an address derived from the
 * downloader's final URL, and `JudgePackage` weighs it against the package content and the
 * downloader's prehash. Either way the verdict is logged.
 */
#include "install/trust/DownloadedPackageCheck.h"

#include "install/trust/MinisignFormat.h"
#include "utils/Log.h"
#include "utils/StringUtils.h"

namespace Install::Trust {

namespace {

std::wstring Wide(const std::string& text)
{
    return Utils::MultiByteToWide(text, Utils::CP_UTF8);
}

} // namespace

std::string SignatureUrl(const std::string& packageUrl)
{
    // The first `?` or `#` splits the URL, so `a/p.bin?x=1` becomes `a/p.bin.minisig?x=1`.
    const size_t end = packageUrl.find_first_of("?#");
    if (end == std::string::npos) return packageUrl + ".minisig";
    return packageUrl.substr(0, end) + ".minisig" + packageUrl.substr(end);
}

TrustVerdict VerifyDownloadedPackage(const Download::CDownloader& downloader, const std::wstring& packagePath,
                                     const TrustPolicy& policy, const Download::TransferOptions& transfer,
                                     const std::function<bool()>& stopped, const Download::FetchLimits& limits)
{
    if (policy.publicKeys.empty()) {
        LOG_LINE(L"the package was not checked for a signature: no public key is configured");
        // The package is trusted here with an empty version and reason; only the log records that
        // it went unchecked.
        return TrustVerdict{true, {}, {}};
    }
    const std::string finalUrl = downloader.FinalUrl();
    TrustVerdict verdict;
    // Without a final URL there is nowhere to fetch a signature from, so the verdict stays
    // untrusted.
    if (finalUrl.empty()) {
        verdict.reason = "the package's address is not known, so its signature cannot be fetched";
    } else {
        const std::string url = SignatureUrl(finalUrl);
        Download::FetchedFile signature = Download::FetchSmallFile(url, transfer, limits, stopped);
        // `tooLarge` is tested before the status code, so an oversized file is reported as such
        // rather than as missing.
        if (signature.tooLarge) verdict.reason = "the signature file is larger than 64 KiB";
        else if (signature.code != 0) verdict.reason = "the package has no signature (" + signature.failure + ")";
        else
            verdict = JudgePackage(
                signature.body,
                PackageFileContent(Utils::WideToMultiByte(packagePath, Utils::CP_ACP), downloader.PackagePrehash()),
                policy);
    }
    if (verdict.trusted) LOG_LINE(L"the package is signed by a trusted key: version %s", Wide(verdict.version));
    else LOG_LINE(L"the package is refused: %s", Wide(verdict.reason));
    return verdict;
}

} // namespace Install::Trust

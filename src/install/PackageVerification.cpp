/*
 * Keeps the path from PrepareDownload under a mutex, so that Admit, later and on the download's
 * thread, checks that same file. A trusted verdict's version is held until RecordAdmittedVersion
 * records it after a successful installation.
 */
#include "install/PackageVerification.h"

#include <filesystem>

#include "install/InstallationRecords.h"
#include "install/trust/DownloadedPackageCheck.h"
#include "utils/StringUtils.h"

namespace Install {

PackageVerification::PackageVerification(const InstallOptions& options, Download::FetchLimits limits)
    : options_(options),
      limits_(limits)
{
}

Download::TransferOptions PackageVerification::PrepareDownload(const std::wstring& packagePath)
{
    {
        std::lock_guard lock(lock_);
        packagePath_ = packagePath;
    }
    Download::TransferOptions transfer = options_.transfer;
    // A prehash is asked for only when public keys are configured, since only then is a signature
    // checked.
    transfer.prehash = !options_.publicKeys.empty();
    return transfer;
}

bool PackageVerification::Admit(Download::CDownloader& downloader, const std::function<bool()>& stopped)
{
    std::lock_guard lock(lock_);
    // Cleared first, so a refused package never leaves an earlier version behind to be recorded.
    admittedVersion_.clear();
    // Without public keys the installed version is not read and stays empty.
    const Trust::TrustPolicy policy{
        .publicKeys = options_.publicKeys,
        .productName = Utils::WideToMultiByte(options_.productName, Utils::CP_UTF8),
        .installedVersion = options_.publicKeys.empty() ? std::string() : ReadInstalledVersion(),
        .allowDowngrade = options_.allowDowngrade,
    };
    const Trust::TrustVerdict verdict =
        Trust::VerifyDownloadedPackage(downloader, packagePath_, policy, options_.transfer, stopped, limits_);
    if (verdict.trusted) {
        admittedVersion_ = verdict.version;
        return true;
    }
    // A failed removal is ignored; the refusal reason still reaches the downloader.
    std::error_code ec;
    std::filesystem::remove(Utils::WideToPath(packagePath_), ec);
    downloader.NoteRefusedPackage(verdict.reason);
    return false;
}

void PackageVerification::RecordAdmittedVersion()
{
    std::lock_guard lock(lock_);
    if (!admittedVersion_.empty()) RecordInstalledVersion(admittedVersion_);
}

} // namespace Install

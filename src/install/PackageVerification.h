#pragma once
// The orchestration's gate between a finished download and the package's first use: with
// a publisher key configured the package must be vouched for by its signature (this
// product, no older than the installed version unless a downgrade is allowed), otherwise
// it is removed and the download counts as failed. The version it vouched for is recorded
// once the installation has succeeded.

#include <functional>
#include <mutex>
#include <string>

#include "download/Downloader.h"
#include "download/SignatureFetch.h"
#include "download/TransferOptions.h"
#include "install/InstallOptions.h"

namespace Install {

class PackageVerification {
public:
    explicit PackageVerification(const InstallOptions& options, Download::FetchLimits limits = {});

    // The transfer options of the downloader that will write `packagePath`: the package's
    // prehash is computed as it arrives when a signature will be checked.
    Download::TransferOptions PrepareDownload(const std::wstring& packagePath);

    // On the download's success, on its thread: whether the package may be used. A refused
    // package is removed and the downloader keeps the reason as its last failure.
    // `stopped` ends a signature fetch early.
    bool Admit(Download::CDownloader& downloader, const std::function<bool()>& stopped);

    // At the installation's success: the version the package's signature vouched for.
    void RecordAdmittedVersion();

private:
    const InstallOptions& options_;
    const Download::FetchLimits limits_;
    std::mutex lock_;
    std::wstring packagePath_;
    std::string admittedVersion_;
};

} // namespace Install

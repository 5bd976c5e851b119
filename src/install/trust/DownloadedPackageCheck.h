#pragma once
// The check between a finished download and anything done with the package: with a
// publisher key configured, the signature beside the package's final URL is fetched
// through the downloader's transport and must vouch for the package; without one the
// package goes on unchecked, and the log says so.

#include <functional>
#include <string>

#include "download/Downloader.h"
#include "download/SignatureFetch.h"
#include "download/TransferOptions.h"
#include "install/trust/PackageTrust.h"

namespace Install::Trust {

// The signature's address: the package's with ".minisig" appended to its path (before a
// query or fragment, which belong to the whole address).
std::string SignatureUrl(const std::string& packageUrl);

// The verdict on the package at `packagePath` that `downloader` has just reported done.
// `stopped` ends a signature fetch early (the installation is being torn down).
TrustVerdict VerifyDownloadedPackage(const Download::CDownloader& downloader, const std::wstring& packagePath,
                                     const TrustPolicy& policy, const Download::TransferOptions& transfer,
                                     const std::function<bool()>& stopped = {},
                                     const Download::FetchLimits& limits = {});

} // namespace Install::Trust

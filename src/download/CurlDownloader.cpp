/*
 * Runs a CurlClient on a WorkerDownloader's thread and reports through Send. dlThreadFun sends a
 * start event, then transfers, retrying while RetryBudget allows and no stop is requested, and
 * finally verifies the target's digest before reporting success. Since all attempts share one
 * client, retries keep its probe result and resume its ".part" file. Progress from the client is
 * forwarded as a fraction of 1.
 */
#include "download/CurlDownloader.h"

#include <filesystem>

#include "download/PackageDigest.h"
#include "download/PartFiles.h"
#include "download/RetryBudget.h"
#include "download/TransferFailure.h"
#include "utils/Log.h"
#include "utils/Md5.h"
#include "utils/StringUtils.h"

namespace Download {

CCurlDownloader::CCurlDownloader(InstallEventCallback callback, std::wstring url, std::wstring path,
                                 TransferOptions options)
    : WorkerDownloader(std::move(callback), std::move(url), std::move(path), std::move(options)),
      client_(url_, path_, this, &CCurlDownloader::ForwardProgress, options_)
{
    // A new downloader never resumes from an earlier run.
    std::error_code ec;
    // Deleting the leftover ".part" file here means the first Start begins at byte 0.
    std::filesystem::remove(Utils::WideToMultiByte(client_.GetTargetPath(true), Utils::CP_ACP), ec);
}

CCurlDownloader::~CCurlDownloader()
{
    // The abort lambda ends a running transfer at its next progress callback so the worker can be
    // stopped.
    StopWork([this] { client_.Abort(); });
}

uint64_t CCurlDownloader::BytesHeld() const
{
    int64_t bytes = 0;
    for (bool partFile : {false, true})
        bytes += ExistingFileSize(Utils::WideToMultiByte(client_.GetTargetPath(partFile), Utils::CP_ACP));
    return static_cast<uint64_t>(bytes);
}

void CCurlDownloader::dlThreadFun()
{
    Send(DL_CODE_START, 1.0, L"");
    // An empty target path fails right after the start event, without any request.
    if (path_.empty()) {
        Send(DL_CODE_FAIL, 1.0, L"");
        return;
    }
    const int32_t result = TransferWithRetries();
    if (result != 0) {
        SetLastFailure(client_.FailureText(), client_.Failure());
        // The failing libcurl or client code travels as the event's value.
        Send(DL_CODE_FAIL, static_cast<double>(result), L"LibCurl");
        return;
    }
    VerifyAndReport();
}

// The last result: 0, or the code of the attempt that spent the budget.
int32_t CCurlDownloader::TransferWithRetries()
{
    CountAttempt();
    int32_t result = client_.Start();
    RetryBudget budget;
    while (result != 0) {
        // A retry needs both budget left for this code and no stop request; a Pause that returns
        // false also ends the loop with the last code.
        if (!budget.Spend(result) || stop_.IsSet()) return result;
        LOG_LINE_AS(L"CCurlDownloader::dlThreadFun", L"CurlDownLoader Code=%d", result); // a step of the worker body
        if (!stop_.Pause(RetryBudget::kPauseMs)) return result;
        CountAttempt();
        result = client_.Start();
    }
    return result;
}

void CCurlDownloader::VerifyAndReport()
{
    const std::string target = Utils::WideToMultiByte(path_, Utils::CP_ACP);
    const std::string expected = Utils::GetUrlMd5(client_.RealUrl());
    // The expected digest is taken from the final URL, and the digest computed during the transfer
    // is given along with the target.
    switch (CheckPackageDigest(expected, target, client_.ReceivedDigest())) {
    case DigestVerdict::Mismatch:
        // The target stays; the next attempt's transfer replaces it.
        SetLastFailure(DescribeDigestMismatch(expected, ReceivedDigest(expected, target, client_.ReceivedDigest())));
        Send(DL_CODE_MD5_ERROR, 0.0, L"curl文件md5校验失败");
        Send(RetryOnceThenFail(), 0.0, L"LibCurl");
        return;
    // A URL without a digest is reported as an md5 error, but the switch falls through to the
    // success report below.
    case DigestVerdict::NoDigest: Send(DL_CODE_MD5_ERROR, 0.0, L"curl获取url-md5失败"); break;
    case DigestVerdict::Match: break;
    }
    Send(DL_CODE_SUCCESS, 0.0, L"LibCurl");
}

void CCurlDownloader::ForwardProgress(void* owner, double speed, double, double percent)
{
    // Reports without speed or above 100% are dropped; 75% becomes 0.75.
    if (speed > 0.0 && percent <= 100.0)
        static_cast<CCurlDownloader*>(owner)->Send(DL_CODE_PROGRESS, percent / 100.0, L"");
}

} // namespace Download

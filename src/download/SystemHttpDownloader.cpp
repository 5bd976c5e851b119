/*
 * Each attempt runs WorkerBody on the worker thread. It reports the start, then Fetch deletes any
 * earlier file and runs one GET through SystemHttpClient that writes straight to path_. Fetch
 * accepts only a 2xx status and a file whose size matches the bytes received and any announced
 * length. A nonzero Fetch result becomes the value of the failure event, after the partial file is
 * removed. Otherwise VerifyAndReport checks the file's digest against one derived from the final
 * URL. The client's progress callback feeds ReportProgress, and its cancel hook reads stop_, so
 * setting the stop signal ends a running transfer.
 */
#include "download/SystemHttpDownloader.h"

#include <ctime>
#include <filesystem>

#include "download/PackageDigest.h"
#include "download/PartFiles.h"
#include "download/SystemHttpClient.h"
#include "download/TransferFailure.h"
#include "utils/Log.h"
#include "utils/Md5.h"
#include "utils/StringUtils.h"

namespace Download {

namespace {

const wchar_t* const kSource = L"SystemHttp";

} // namespace

SystemHttpDownloader::SystemHttpDownloader(InstallEventCallback callback, std::wstring url, std::wstring path,
                                           TransferOptions options)
    : WorkerDownloader(std::move(callback), std::move(url), std::move(path), std::move(options))
{
}

SystemHttpDownloader::~SystemHttpDownloader()
{
    // Runs in this class's own destructor, while the object the client's lambdas reach through
    // `this` still exists.
    StopWork(); // the request watches the stop signal
}

uint64_t SystemHttpDownloader::BytesHeld() const
{
    return static_cast<uint64_t>(ExistingFileSize(Utils::WideToMultiByte(path_, Utils::CP_ACP)));
}

void SystemHttpDownloader::WorkerBody()
{
    Send(DL_CODE_START, 1.0, L"");
    if (path_.empty()) {
        Send(DL_CODE_FAIL, 1.0, L"");
        return;
    }
    // A nonzero value is the client's lastError, the HTTP status, or 1.0.
    const double failure = Fetch();
    if (failure != 0.0) {
        std::error_code ec;
        std::filesystem::remove(Utils::WideToMultiByte(path_, Utils::CP_ACP), ec);
        Send(DL_CODE_FAIL, failure, kSource);
        return;
    }
    VerifyAndReport(finalUrl_);
}

double SystemHttpDownloader::Fetch()
{
    // The client appends: a retried download must not land behind a failed one's bytes.
    const std::string target = Utils::WideToMultiByte(path_, Utils::CP_ACP);
    std::error_code ec;
    std::filesystem::remove(target, ec);
    lastProgressTime_ = 0;
    CountAttempt();

    SystemHttpClient client;
    client.Init(url_);
    client.responseFile = path_;
    client.caFile = options_.caFile;
    client.progressFn = [this](double percent) { ReportProgress(percent); };
    client.cancelled = [this] { return stop_.IsSet(); };
    const bool sent = client.SendHttpRequest(L"GET");
    // A statusCode that does not parse gives 0, which falls outside 200–299 below.
    const long status = sent ? std::wcstol(client.statusCode.c_str(), nullptr, 10) : 0;
    finalUrl_ = client.finalUrl;
    if (!sent) {
        LOG_LINE(L"request failed:%d", client.lastError);
        SetLastFailure(client.failureText.empty() ? "the request for " + Utils::WideToMultiByte(url_, Utils::CP_UTF8) +
                                                        " failed (" + std::to_string(client.lastError) + ")"
                                                  : client.failureText,
                       client.failureFacts);
        // For example, a timeout yields 12002 as the event value. A lastError of 0 falls back to
        // 1.0, so a failed send is never reported as 0, which means success.
        return client.lastError != 0 ? static_cast<double>(client.lastError) : 1.0;
    }
    if (status < 200 || status > 299) {
        LOG_LINE(L"status:%d", status);
        SetLastFailure("HTTP " + std::to_string(status) + " from " + Utils::WideToMultiByte(finalUrl_, Utils::CP_UTF8),
                       {FailureFacts::Kind::Transfer, 0, status, client.retryAfterSeconds});
        return static_cast<double>(status);
    }
    // What arrived must be what is on disk (the client only reports failures to store).
    const auto stored = std::filesystem::file_size(target, ec);
    // The file must be readable and its size must equal the bytes the client counted, and also
    // Content-Length when one was sent. With Content-Length 1000, 1000 bytes received and only 600
    // written, 600 differs from 1000, so the attempt fails. It is described as a storage failure
    // when the client recorded an errno.
    if (ec || stored != client.bodyBytes || (client.contentLength != 0 && stored != client.contentLength)) {
        LOG_LINE(L"stored %lld of %lld bytes", ec ? -1LL : static_cast<long long>(stored),
                 static_cast<long long>(client.bodyBytes));
        const std::string directory = std::filesystem::path(target).parent_path().string();
        SetLastFailure(client.lastError != 0 ? DescribeWriteFailure(static_cast<int>(client.lastError), directory)
                                             : "stored " + std::to_string(ec ? 0 : stored) + " of " +
                                                   std::to_string(client.bodyBytes) + " bytes in " + directory,
                       client.lastError != 0
                           ? FailureFacts{FailureFacts::Kind::Storage, static_cast<int>(client.lastError)}
                           : FailureFacts{FailureFacts::Kind::Transfer, 18});
        return static_cast<double>(client.lastError != 0 ? client.lastError : 1);
    }
    return 0.0;
}

std::string SystemHttpDownloader::FinalUrl() const
{
    return Utils::WideToMultiByte(finalUrl_, Utils::CP_UTF8);
}

void SystemHttpDownloader::VerifyAndReport(const std::wstring& finalUrl)
{
    // The expected digest comes from the URL that answered after redirects, not from the requested
    // one.
    const std::string expected = Utils::GetUrlMd5(Utils::WideToMultiByte(finalUrl, Utils::CP_UTF8));
    switch (CheckPackageDigest(expected, Utils::WideToMultiByte(path_, Utils::CP_ACP))) {
    // A mismatch records both digests, sends the digest event, then sends whatever code
    // RetryOnceThenFail returns, and skips the success event.
    case DigestVerdict::Mismatch:
        SetLastFailure(
            DescribeDigestMismatch(expected, ReceivedDigest(expected, Utils::WideToMultiByte(path_, Utils::CP_ACP))));
        Send(DL_CODE_MD5_ERROR, 0.0, L"http文件md5校验失败");
        Send(RetryOnceThenFail(), 0.0, kSource);
        return;
    // Without an expected digest, the digest event is sent as a warning and the download still
    // ends in success.
    case DigestVerdict::NoDigest: Send(DL_CODE_MD5_ERROR, 0.0, L"http获取url-md5失败"); break;
    case DigestVerdict::Match: break;
    }
    Send(DL_CODE_SUCCESS, 0.0, kSource);
}

void SystemHttpDownloader::ReportProgress(double percent)
{
    const auto now = static_cast<int64_t>(std::time(nullptr));
    // Time is in whole seconds, so every call within the same second as the last event is dropped,
    // as is any percent outside (0, 100]. Fetch resets lastProgressTime_ to 0, so the first report
    // of each attempt gets through.
    if (now <= lastProgressTime_ || percent <= 0.0 || percent > 100.0) return;
    lastProgressTime_ = now;
    // The event carries a fraction: 42.5 percent is sent as 0.425.
    Send(DL_CODE_PROGRESS, percent / 100.0, L"");
}

} // namespace Download

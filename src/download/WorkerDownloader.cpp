/*
 * Holds what the downloaders share: the worker runs the derived RunAttempt, events pass through
 * Send, and failure words and facts are stored under one lock. The worker thread writes them while
 * other threads read them, and RetryOnceThenFail grants each downloader one retry.
 */
#include "download/WorkerDownloader.h"

#include "download/TransferFailure.h"

namespace Download {

// worker_ is declared last, so it is built after every member its lambda can reach.
WorkerDownloader::WorkerDownloader(InstallEventCallback callback, std::wstring url, std::wstring path,
                                   TransferOptions options)
    : callback_(std::move(callback)),
      path_(std::move(path)),
      url_(std::move(url)),
      options_(std::move(options)),
      worker_([this] { RunAttempt(); })
{
}

WorkerDownloader::~WorkerDownloader()
{
    StopWork(); // normally done already by the derived destructor
}

void WorkerDownloader::Send(int32_t code, double value, const wchar_t* text) const
{
    // A downloader being destroyed reports nothing more: its receiver may be going too.
    if (callback_ && !stop_.IsSet()) callback_(code, value, text);
}

std::string WorkerDownloader::LastFailure() const
{
    std::lock_guard lock(failureLock_);
    return lastFailure_;
}

FailureFacts WorkerDownloader::LastFailureFacts() const
{
    std::lock_guard lock(failureLock_);
    return lastFailureFacts_;
}

void WorkerDownloader::SetLastFailure(std::string words, FailureFacts facts)
{
    // Words and facts change together under the lock, so a reader never pairs the words of one
    // failure with the facts of another.
    std::lock_guard lock(failureLock_);
    lastFailure_ = std::move(words);
    lastFailureFacts_ = facts;
}

void WorkerDownloader::SetLastFailure(const TransferFacts& facts)
{
    SetLastFailure(DescribeTransferFailure(facts), SummarizeTransferFailure(facts));
}

int32_t WorkerDownloader::RetryOnceThenFail()
{
    if (retryUsed_) return DL_CODE_FAIL;
    retryUsed_ = true;
    return DL_CODE_RETRY;
}

} // namespace Download

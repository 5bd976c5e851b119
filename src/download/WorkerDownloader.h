#pragma once
// What the three downloaders share: the construction contract (callback, url, path and
// the transfer options), one
// worker thread that runs each attempt, the events, the one whole-download retry, and a
// safe end: a downloader being destroyed aborts its work, joins its threads and reports
// nothing more. It is destroyed by its owner, never from inside one of its own events
// (its thread would outlive it).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "download/DownloadWorker.h"
#include "download/Downloader.h"
#include "download/StopSignal.h"
#include "download/TransferOptions.h"
#include "utils/InstallEvent.h"

namespace Download {

struct TransferFacts;

class WorkerDownloader : public CDownloader {
public:
    // Runs one attempt on the worker thread; asked for from that thread (a receiver
    // answering 1005), it runs once the current attempt has returned.
    void StartDownload() final { worker_.Start(); }
    std::string LastFailure() const final;
    FailureFacts LastFailureFacts() const final;
    int Attempts() const final { return attempts_.load(); }
    void NoteRefusedPackage(std::string reason) final { SetLastFailure(std::move(reason)); }

protected:
    WorkerDownloader(InstallEventCallback callback, std::wstring url, std::wstring path, TransferOptions options);
    ~WorkerDownloader() override;

    // The body of one attempt, on the worker thread.
    virtual void RunAttempt() = 0;
    // Every derived destructor calls this first, so that the running attempt ends and
    // the thread is joined while the members it uses still exist. The stop signal is set
    // first; `abortTransfers` then ends what does not watch it.
    template <typename Abort>
    void StopWork(Abort abortTransfers)
    {
        stop_.Set();
        abortTransfers();
        worker_.Stop();
    }
    void StopWork()
    {
        StopWork([] {});
    }

    void Send(int32_t code, double value, const wchar_t* text) const;
    // After a failure that deserves one more whole attempt: DL_CODE_RETRY the first time,
    // DL_CODE_FAIL afterwards.
    int32_t RetryOnceThenFail();
    // Kept before the event that reports the failure, so that its receiver finds it.
    // Words alone are a failure of what arrived (none of a request's).
    void SetLastFailure(std::string words, FailureFacts facts = {FailureFacts::Kind::Content});
    void SetLastFailure(const TransferFacts& facts);
    void CountAttempt() { ++attempts_; }

    const InstallEventCallback callback_;
    const std::wstring path_;
    const std::wstring url_;
    const TransferOptions options_;
    StopSignal stop_;

private:
    bool retryUsed_ = false;
    std::atomic<int> attempts_{0};
    mutable std::mutex failureLock_;
    std::string lastFailure_;
    FailureFacts lastFailureFacts_;
    DownloadWorker worker_;
};

} // namespace Download

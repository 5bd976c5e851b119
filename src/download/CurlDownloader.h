#pragma once
// The single-stream downloader: one CurlClient on a worker thread, failed transfers
// retried within a budget, the file checked against the MD5 digest of the final URL, and
// everything reported as download events.

#include <cstdint>
#include <string>

#include "download/CurlClient.h"
#include "download/DownloadWorker.h"
#include "download/Downloader.h"
#include "download/StopSignal.h"
#include "utils/InstallEvent.h"

class CCurlDownloader : public CDownloader {
public:
    CCurlDownloader(InstallEventCallback callback, std::wstring url, std::wstring path);
    // Aborts the running transfer, cuts a pause short and waits for the worker thread.
    ~CCurlDownloader() override;

    void StartDownload() override;
    CurlClient& Client() { return client_; }

private:
    static uint32_t dlThreadFun(void* downloader);
    static void ForwardProgress(void* owner, double speed, double unused, double percent);
    int32_t TransferWithRetries();
    void VerifyAndReport();
    void Send(int32_t code, double value, const wchar_t* text) const;

    InstallEventCallback callback_;
    std::wstring path_;
    std::wstring url_;
    CurlClient client_;
    bool retryUsed_ = false;
    StopSignal stop_;
    DownloadWorker worker_; // last: its thread ends before the members it uses
};

#pragma once
// The single-stream downloader: one CurlClient on a worker thread, failed transfers
// retried within a budget, the file checked against the MD5 digest of the final URL, and
// everything reported as download events.

#include <cstdint>
#include <string>

#include "download/CurlClient.h"
#include "download/WorkerDownloader.h"

namespace Download {

class CCurlDownloader : public WorkerDownloader {
public:
    CCurlDownloader(InstallEventCallback callback, std::wstring url, std::wstring path, TransferOptions options = {});
    // Aborts the running transfer, cuts a pause short and waits for the worker thread.
    ~CCurlDownloader() override;

    uint64_t BytesHeld() const override;
    std::string FinalUrl() const override { return client_.RealUrl(); }
    std::vector<unsigned char> PackagePrehash() const override { return client_.ReceivedPrehash(); }

    CurlClient& Client() { return client_; }

private:
    void RunAttempt() override { dlThreadFun(); }
    // The worker thread's body.
    void dlThreadFun();
    static void ForwardProgress(void* owner, double speed, double unused, double percent);
    int32_t TransferWithRetries();
    void VerifyAndReport();

    CurlClient client_;
};

} // namespace Download

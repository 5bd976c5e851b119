#pragma once
// The downloader of download type 2: one GET to the target file with SystemHttpClient
// on a worker thread, reported like the other downloaders: 1001 when an attempt begins,
// 1002 with the fraction done (at most once a second), then the digest rule (1006, one
// 1005, 1004) and 1003, or 1004 with the failure.

#include <cstdint>
#include <string>

#include "download/WorkerDownloader.h"

namespace Download {

class SystemHttpDownloader : public WorkerDownloader {
public:
    SystemHttpDownloader(InstallEventCallback callback, std::wstring url, std::wstring path,
                         TransferOptions options = {});
    // Aborts the running request and waits for the worker thread.
    ~SystemHttpDownloader() override;

    uint64_t BytesHeld() const override;
    std::string FinalUrl() const override;

private:
    void RunAttempt() override { WorkerBody(); }
    void WorkerBody();
    // 0 when the file is in place; otherwise the value of the 1004 event.
    double Fetch();
    void VerifyAndReport(const std::wstring& finalUrl);
    void ReportProgress(double percent);

    int64_t lastProgressTime_ = 0;
    std::wstring finalUrl_;
};

} // namespace Download

#pragma once
// The multi-part downloader: the package in up to two byte ranges at once, each on a
// thread of its own with its own handle and part file, then joined into the target,
// checked against the MD5 digest of the final URL and reported. A failed range is retried
// by its own thread; a failed or corrupt whole download is retried once through the
// receiver (1005).
//
// Threads: the worker ("ABDEF") probes, splits, starts the range threads and then waits
// for them (the waiter's part) to finish the attempt. Every thread is joined.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "download/DownloadPartNode.h"
#include "download/WorkerDownloader.h"

namespace Download {

class CMTCurlDownloader : public WorkerDownloader {
public:
    CMTCurlDownloader(InstallEventCallback callback, std::wstring url, std::wstring path, TransferOptions options = {});
    // Aborts the transfers, cuts pauses short and joins every thread.
    ~CMTCurlDownloader() override;

    uint64_t BytesHeld() const override;
    std::string FinalUrl() const override { return realUrl_; }

private:
    void RunAttempt() override { Start_Down(); }
    // The bodies of the worker, of each range thread and of the waiter's part.
    void Start_Down();
    void downloadThreadFun(DownloadPartNode* part);
    void waitForFinishThreadFun();

    bool getRealDownloadUrl(const std::string& narrowUrl);
    void SplitIntoParts(const std::string& narrowPath);
    void StartRangeThreads();
    int32_t downloadExe(DownloadPartNode* part);
    int32_t MergeParts(const std::string& narrowPath, std::string& words);
    void VerifyAndReport(const std::string& narrowPath);
    void ReportFailure(int32_t status, const std::string& words, const FailureFacts& facts,
                       const std::string& narrowPath);
    static size_t WritePart(char* data, size_t size, size_t count, void* part);
    static int ProgressCallback(void* downloader, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    void ClearParts();
    double LastPercent();
    void SetLastPercent(double percent);

    std::vector<std::unique_ptr<DownloadPartNode>> parts_;
    std::string realUrl_;
    int64_t fileLength_ = -1;
    std::string expectedMd5_;
    std::string receivedMd5_; // of the merged file, computed as it was written
    double lastPercent_ = 0.0;
    std::mutex progressLock_; // the progress report, lastPercent_ and lastProgressTime_
    int64_t lastProgressTime_ = 0;
};

} // namespace Download

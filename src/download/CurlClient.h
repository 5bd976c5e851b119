#pragma once
// Downloads one URL into one local file with libcurl. It first finds the final URL
// behind any redirects and the length of the file, refuses files under 1 MiB, then
// performs a resumable GET into the target path + ".part", which is moved onto the target
// once complete. While the transfer runs it reports percent and speed at most once per
// calendar second. Every operation blocks the calling thread.

#include <atomic>
#include <cstdint>
#include <string>

#include "download/CurlEasy.h"
#include "download/Downloader.h"
#include "download/HashPipeline.h"

namespace Download {

class CurlClient {
public:
    // Receives (owner, speed in bytes per second, always 0.0, percent 0 to 100).
    using ProgressFunction = void (*)(void* owner, double speed, double unused, double percent);

    static constexpr double kMinimumFileLength = 1048576.0;
    // Results of Start besides 0 (target in place) and libcurl's own codes.
    static constexpr int32_t kPartFileError = -996; // the ".part" file cannot be opened
    static constexpr int32_t kNoHandle = -997;      // libcurl made no handle
    static constexpr int32_t kNoFileLength = -998;  // no final URL or length, or under 1 MiB

    CurlClient(std::wstring url, std::wstring path, void* owner, ProgressFunction progressFn,
               TransferOptions options = {});
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;
    // Deletes the ".part" file; a target moved into place stays.
    ~CurlClient();

    std::wstring GetTargetPath(bool partFile) const;
    int32_t Start();
    // Ends the running transfer at its next progress callback; any thread may call it.
    void Abort() { abort_ = true; }

    // The final URL and length survive from one Start to the next, so that a retry does
    // not probe again; SetProbeResult supplies them for a caller that knows them.
    const std::string& RealUrl() const { return realUrl_; }
    double FileLength() const { return fileLength_; }
    void SetProbeResult(std::string realUrl, double fileLength);
    // The system's text of the last failure to open the ".part" file.
    const std::wstring& ErrorText() const { return errorText_; }
    // The last failed Start in words ("connection refused to 127.0.0.1:18406").
    const std::string& FailureText() const { return failure_; }
    // The same failure as facts, for a caller deciding whether to try again later.
    const FailureFacts& Failure() const { return failureFacts_; }
    // Digests of the file the last successful Start put in place, computed beside the
    // transfer as it was written: the one the final URL names (hex; empty when it names
    // none), and the BLAKE2b-512 prehash when the options ask for it.
    const std::string& ReceivedDigest() const { return receivedDigest_; }
    const std::vector<unsigned char>& ReceivedPrehash() const { return receivedPrehash_; }
    // A GET that receives less than a byte per second for this long ends with code 28,
    // so that a stalled server cannot hold the download for ever.
    void SetStallSeconds(long seconds) { stallSeconds_ = seconds; }

    // Probes. Head returns its handle whether or not the request succeeded (null only
    // when none could be made); the caller queries and releases it.
    // `performCode`, when given, receives the request's result.
    static Curl::Handle Head(const std::string& url, const TransferOptions& options, int* performCode = nullptr);
    static std::string GetRealUrl(CURL* handle);
    static double GetDownloadFileLength(CURL* handle);
    static double GetDownloadFileLength_Str(const std::string& url, const TransferOptions& options);
    static std::string GetRealUrl_Str(const std::string& url, const TransferOptions& options);

    static int ProgressCallback(void* clientData, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
                                curl_off_t ulNow);

private:
    void ProbeIfNeeded(const std::string& narrowUrl);
    std::string DescribeProbe(CURL* handle, int code, const std::string& narrowUrl);
    std::string TargetDirectory() const;
    int32_t Transfer(const std::string& partPath);
    std::vector<Utils::DigestAlgorithm> WantedDigests() const;
    void CatchUpDigest(const std::string& partPath);
    static size_t WriteToPartFile(char* data, size_t size, size_t count, void* client);
    int SetTransferOptions(CURL* handle, curl_slist* headers);
    int32_t CheckReceivedLength(const std::string& partPath);
    int32_t MovePartOntoTarget(const std::string& partPath, const std::string& targetPath);

    std::wstring url_;
    std::wstring path_;
    void* owner_;
    CURL* handle_ = nullptr; // the running GET's handle, for the progress callback
    ProgressFunction progressFn_;
    const TransferOptions options_;
    double fileLength_ = -1.0;
    int64_t resumeOffset_ = -1;
    int64_t lastProgressTime_ = 0;
    std::atomic<bool> abort_{false};
    std::wstring errorText_;
    std::string failure_;      // the last failure in words
    std::string probeFailure_; // why the probe gave no usable length
    FailureFacts failureFacts_;
    FailureFacts probeFacts_;
    int writeErrno_ = 0; // of the last failed write to the ".part" file
    std::string realUrl_;
    long stallSeconds_ = 60;
    FILE* partFile_ = nullptr; // open during a transfer
    HashPipeline received_;    // of the ".part" file's bytes, as they are written
    std::string receivedDigest_;
    std::vector<unsigned char> receivedPrehash_;
};

} // namespace Download

#pragma once
// One byte range of a multi-part download: its part file, the next offset it expects,
// its last offset, its libcurl handle and the outcome of its last attempt.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "download/CurlEasy.h"
#include "download/Downloader.h"
#include "utils/Md5Stream.h"

namespace Download {

struct DownloadPartNode {
    static constexpr int32_t kPending = -1;
    static constexpr int32_t kComplete = 0;
    static constexpr int32_t kPartFileError = -2;

    FILE* file = nullptr; // opened "ab+"; null once closed
    int64_t pos = 0;      // absolute offset of the next byte expected
    int64_t end = 0;      // absolute offset of the last byte, inclusive
    Curl::Handle handle;  // reused by every attempt, reset after each
    std::string url;
    std::string partPath;
    int32_t status = kPending;        // kPending, kComplete, kPartFileError or a libcurl code
    std::string failure;              // the last failed attempt in words
    FailureFacts failureFacts;        // and as facts
    int writeErrno = 0;               // of the last failed write to the part file
    std::atomic<int64_t> received{0}; // bytes on disk; read by the progress of any range
    std::thread thread;               // the range thread, joined before the part goes
    bool digestWhileWriting = false;  // the first range: the file's digest starts with it
    Utils::Md5Stream digest;          // of the bytes written in this attempt

    DownloadPartNode() = default;
    DownloadPartNode(const DownloadPartNode&) = delete;
    DownloadPartNode& operator=(const DownloadPartNode&) = delete;
    ~DownloadPartNode()
    {
        if (thread.joinable()) thread.join();
        if (file) std::fclose(file);
    }
};

} // namespace Download

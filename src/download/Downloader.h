#pragma once
// The one interface through which the orchestration downloads the package. Every
// downloader is built as (callback, url, path), reports through the callback and runs on
// threads of its own; StartDownload returns at once.

#include <cstdint>

namespace Download {

class CDownloader {
public:
    virtual void StartDownload() = 0;
    // Bytes of the package on disk so far, in whichever files this downloader keeps them,
    // for a caller that measures the speed. Any thread may ask.
    virtual uint64_t BytesHeld() const = 0;
    // Deleting a downloader through this interface runs the concrete destructor, which
    // stops its transfers and joins its threads.
    virtual ~CDownloader() = default;
};

} // namespace Download

#pragma once
// The one interface through which the orchestration downloads the package. Every
// downloader is built as (callback, url, path), reports through the callback and runs on
// threads of its own; StartDownload returns at once.

#include <cstdint>
#include <string>
#include <vector>

namespace Download {

// The last failure as far as a caller deciding whether to try again later needs it.
struct FailureFacts {
    enum class Kind {
        None,     // nothing failed
        Transfer, // a request failed or the server refused it: see the code and status
        Storage,  // the bytes could not be stored (disk full, no permission)
        Content,  // what arrived cannot be the package (digest, length)
    };
    Kind kind = Kind::None;
    int code = 0;                // libcurl's code (or the client's negative one) of a failed request
    long httpStatus = 0;         // of the failing response; 0: none
    long retryAfterSeconds = -1; // the failing response's Retry-After, in seconds; -1: none
};

class CDownloader {
public:
    virtual void StartDownload() = 0;
    // Bytes of the package on disk so far, in whichever files this downloader keeps them,
    // for a caller that measures the speed. Any thread may ask.
    virtual uint64_t BytesHeld() const = 0;
    // The last failure in words ("connection refused to 127.0.0.1:18406"), for the person
    // who reads why the download failed; empty when nothing failed. Any thread may ask.
    virtual std::string LastFailure() const = 0;
    // The same failure as facts. Any thread may ask.
    virtual FailureFacts LastFailureFacts() const = 0;
    // Transfers begun so far, the downloader's own retries and whole retries alike, for a
    // caller that shows which attempt the download is on. Any thread may ask.
    virtual int Attempts() const = 0;
    // The URL the package came from in the end (after redirects), in UTF-8; asked by the
    // receiver of the success event, on that event's thread.
    virtual std::string FinalUrl() const = 0;
    // The package's BLAKE2b-512 digest when it was computed as the package arrived (the
    // transfer options ask for it); empty otherwise. Asked like FinalUrl.
    virtual std::vector<unsigned char> PackagePrehash() const { return {}; }
    // The package was refused after it arrived (its signature did not vouch for it): the
    // reason becomes the last failure, for whoever reports the failure that follows.
    virtual void NoteRefusedPackage(std::string reason) = 0;
    // Deleting a downloader through this interface runs the concrete destructor, which
    // stops its transfers and joins its threads.
    virtual ~CDownloader() = default;
};

} // namespace Download

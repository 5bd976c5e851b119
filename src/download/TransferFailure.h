#pragma once
// A failed transfer said in words, for the person who reads the one-line reason: what
// happened and where ("connection refused to 127.0.0.1:18406", "HTTP 403 from URL",
// "certificate not trusted for HOST: ..."). The codes stay what they are in the events and
// the log; these words only sit beside them.

#include <cstdint>
#include <string>

#include "download/CurlEasy.h"
#include "download/Downloader.h"

namespace Download {

// What libcurl knows about a failed request besides its code, taken from its handle.
struct TransferFacts {
    int code = 0;                // libcurl's result (or one of the client's negative codes)
    long httpStatus = 0;         // 0: no response
    std::string url;             // the URL that was asked (the effective one when known)
    std::string address;         // "IP:PORT" that was connected or tried; empty: not known
    bool connected = false;      // a connection was made
    int osErrno = 0;             // of the failed connect, receive or send
    long verifyResult = 0;       // OpenSSL's certificate verification result
    int writeErrno = 0;          // of a failed write of the received bytes
    std::string targetDir;       // where the bytes were written
    long stallSeconds = 60;      // the limit of a transfer that receives nothing
    long retryAfterSeconds = -1; // the response's Retry-After; -1: none
};

// The facts of a request that has just been performed on `handle` with result `code`.
TransferFacts ReadTransferFacts(CURL* handle, int code, const std::string& url);

// The words for the facts. A code of 0 with an HTTP status of 400 or more is the status.
std::string DescribeTransferFailure(const TransferFacts& facts);

// What a caller deciding on another try needs of the facts: a failed write is storage,
// anything else the transfer's.
FailureFacts SummarizeTransferFailure(const TransferFacts& facts);

// "the file at URL has only N bytes (a package has at least 1 MiB)".
std::string DescribeShortFile(const std::string& url, int64_t length);

// "digest mismatch (expected X, received Y)".
std::string DescribeDigestMismatch(const std::string& expected, const std::string& received);

// "disk full in DIR", "cannot write in DIR: ..." for errno `error`.
std::string DescribeWriteFailure(int error, const std::string& directory);

} // namespace Download

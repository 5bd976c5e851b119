#pragma once
// Fetches a package's small companion file (its signature) into memory through the same
// transport as the package: certificates verified against the same CA file, the same
// proxy settings, bounded redirects, a stall limit. Failed requests are retried under the
// package's retry budget; an answer larger than the limit is refused at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "download/TransferOptions.h"

namespace Download {

struct FetchedFile {
    int32_t code = 0;      // 0: `body` holds the whole answer; otherwise the last libcurl code
    bool tooLarge = false; // the answer went past the limit
    std::string body;
    std::string failure; // why it failed, in words
};

struct FetchLimits {
    size_t maxBytes = 64 * 1024;
    long stallSeconds = 60;
};

// `stopped` is asked between attempts and while a transfer runs; true ends the fetch.
FetchedFile FetchSmallFile(const std::string& url, const TransferOptions& options, const FetchLimits& limits,
                           const std::function<bool()>& stopped = {});

} // namespace Download

#pragma once
// What the caller decides about every transfer, read from the configuration once and
// handed to the clients and downloaders by value, so that nothing below reads a setting
// of its own accord.

#include <string>

namespace Download {

struct TransferOptions {
    // A CA bundle trusted besides the system's store; empty: the system's store only.
    std::wstring caFile;
    // Whether the multi-part downloader may ask the server for the final URL and length;
    // without them it cannot split the file and fails the attempt.
    bool probeRealUrl = true;
    // Whether the package's BLAKE2b-512 digest is computed while it arrives, for the
    // signature check that follows the download.
    bool prehash = false;
};

} // namespace Download

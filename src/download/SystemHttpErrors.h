#pragma once
// The numbers lastError takes for failures of the HTTP stack: the system's own (WinHTTP's
// numbering), so that they read the same wherever the installer runs.

#include <curl/curl.h>

#include <cstdint>

namespace Download {

inline constexpr uint32_t kErrorNotEnoughMemory = 8;
inline constexpr uint32_t kErrorOutOfHandles = 12001;
inline constexpr uint32_t kErrorTimeout = 12002;
inline constexpr uint32_t kErrorInvalidUrl = 12005;
inline constexpr uint32_t kErrorUnrecognizedScheme = 12006;
inline constexpr uint32_t kErrorNameNotResolved = 12007;
inline constexpr uint32_t kErrorCancelled = 12017;
inline constexpr uint32_t kErrorCannotConnect = 12029;
inline constexpr uint32_t kErrorConnectionError = 12030;
inline constexpr uint32_t kErrorInvalidServerResponse = 12152;
inline constexpr uint32_t kErrorRedirectFailed = 12156;
inline constexpr uint32_t kErrorSecureFailure = 12175;

// The number for a failed transfer.
uint32_t SystemErrorFor(CURLcode code);

} // namespace Download

#pragma once
// Events that downloaders, runners and the orchestration report, and the callback that
// receives them. The text is valid only during the call.

#include <cstdint>
#include <functional>

using InstallEventCallback = std::function<void(int32_t code, double value, const wchar_t* text)>;

// Download
inline constexpr int32_t DL_CODE_START = 1001;
inline constexpr int32_t DL_CODE_PROGRESS = 1002;
inline constexpr int32_t DL_CODE_SUCCESS = 1003;
inline constexpr int32_t DL_CODE_FAIL = 1004;
inline constexpr int32_t DL_CODE_RETRY = 1005;
inline constexpr int32_t DL_CODE_MD5_ERROR = 1006;

// Installation
inline constexpr int32_t IST_CODE_START = 2001;
inline constexpr int32_t IST_CODE_PROGRESS = 2002;
inline constexpr int32_t IST_CODE_SUCCESS = 2003;
inline constexpr int32_t IST_CODE_FAIL = 2004;

// Uninstallation
inline constexpr int32_t UNIST_CODE_START = 5001;
inline constexpr int32_t UNIST_CODE_PROGRESS = 5002;
inline constexpr int32_t UNIST_CODE_SUCCESS = 5003;
inline constexpr int32_t UNIST_CODE_FAIL = 5004;
inline constexpr int32_t UNIST_CODE_ERROR = 5005;

#pragma once
// Information that the package reports about itself while it installs. The value is 0
// unless noted; the text is the line's value. There is no code 3006.

#include <cstdint>

namespace Install {

inline constexpr int32_t INFO_CODE_INSTPATH = 3000;         // "InstPath="
inline constexpr int32_t INFO_CODE_EXEPATH = 3001;          // "ExePath=" or "StartExe="
inline constexpr int32_t INFO_CODE_UNINSTEXE = 3002;        // "UninstExePath=" or "UninstExe="
inline constexpr int32_t INFO_CODE_UNINSTEP = 3003;         // "UninstEp="
inline constexpr int32_t INFO_CODE_STARTURL = 3004;         // "StartUrl="
inline constexpr int32_t INFO_CODE_STARTUPSTYLE = 3005;     // value 0, 1 or 2, no text
inline constexpr int32_t INFO_CODE_TOPSHOWDETENTION = 3007; // value the number, no text
inline constexpr int32_t INFO_CODE_CLOSEDETENTION = 3008;   // value the number, no text
inline constexpr int32_t INFO_CODE_MESSAGE = 3009;          // "Message="

} // namespace Install

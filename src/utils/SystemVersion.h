#pragma once
// Which system is this?

#include <string>
#include <string_view>

namespace Utils {

// family "Linux" and the kernel release as the version name ("6.1.0-13-amd64"); both
// empty when the kernel cannot be asked.
void GetOsVersionName(std::wstring& family, std::wstring& name);

// True when the machine runs a 64-bit kernel.
bool Is64BitSystem();

// True for the machine names of 64-bit kernels ("x86_64", "aarch64", ...).
bool IsMachine64Bit(std::string_view machine);

} // namespace Utils

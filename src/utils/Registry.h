#pragma once
// The installer's per-user registry key (Software\VarnholtSoft\Tessaly of the current
// user), kept in a file under $XDG_CONFIG_HOME; value names as on Windows ("InstallPath",
// "UnInstallEp").

#include <string>
#include <string_view>

namespace Utils {

// True and the text when the value exists and can be read; false, `text` untouched,
// otherwise.
bool ReadRegistryValue(std::wstring_view name, std::wstring& text);

// Creates the key as needed and stores the text; true on success. Two processes writing
// at once keep both values.
bool WriteRegistryValue(std::wstring_view name, std::wstring_view text);

} // namespace Utils

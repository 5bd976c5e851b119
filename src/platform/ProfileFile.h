#pragma once
// Profile (INI) files on disk, with the rules of ProfileText.h. Reads never fail loudly:
// a missing, unreadable or oversized file reads like an empty one. Writes change only
// their key and replace the file atomically.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value, or nothing when the file, the section or the key is missing.
std::optional<std::wstring> FindProfileString(const std::filesystem::path& file, std::wstring_view section,
                                              std::wstring_view key);

// The value, or `defaultValue` when it is missing, as if copied into a buffer of
// `bufferLength` characters including the terminating NUL: a text of `bufferLength`
// characters or more is cut to `bufferLength - 1`, and a length of 0 gives "".
std::wstring ReadProfileString(const std::filesystem::path& file, std::wstring_view section, std::wstring_view key,
                               std::wstring_view defaultValue, size_t bufferLength);

// The value as a decimal integer (leading blanks and a sign allowed, trailing text
// ignored): `defaultValue` when the key is missing or the number does not fit in 32 bits,
// 0 when the value holds no number.
int32_t ReadProfileInt(const std::filesystem::path& file, std::wstring_view section, std::wstring_view key,
                       int32_t defaultValue);

// Sets the key, creating the file, the section and the key as needed. The folder must
// exist. False when the value cannot be written (see SetProfileValue), the existing
// file cannot be read, or the new file cannot be stored; the old file is then untouched.
bool WriteProfileString(const std::filesystem::path& file, std::wstring_view section, std::wstring_view key,
                        std::wstring_view value, unsigned newFileMode = 0644);

} // namespace platform

#pragma once
// String helpers shared by every subsystem.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Utils {

// Code pages as Windows numbers them; CP_ACP (0) and CP_UTF8 (65001) are both UTF-8 here.
inline constexpr unsigned CP_ACP = 0;
inline constexpr unsigned CP_UTF8 = 65001;

// Removes leading and trailing white space (iswspace).
std::wstring Trim(std::wstring_view text);

// Converts text up to its first NUL; empty when the code page is unknown or the text
// holds an invalid sequence.
std::wstring MultiByteToWide(std::string_view text, unsigned codePage);
std::string WideToMultiByte(std::wstring_view text, unsigned codePage);

// Wide text as a path and back, through UTF-8. The library's own conversion between wide
// text and paths ignores the locale and throws on anything outside ASCII.
std::filesystem::path WideToPath(std::wstring_view text);
std::wstring PathToWide(const std::filesystem::path& path);

// Replaces the first occurrence of `pattern`, then searches again from the start, until
// the pattern no longer occurs. An empty pattern, or a replacement that contains the
// pattern (which would never end), replaces each occurrence of the original text once;
// the number of rounds is bounded in every case.
std::wstring ReplaceAll(std::wstring text, std::wstring_view pattern, std::wstring_view replacement);

// Decimal text of an unsigned number.
std::string ToDecimal(uint64_t value);
std::wstring ToDecimalW(uint64_t value);

} // namespace Utils

/*
 * Splits the built-in and configured key lists into single UTF-8 lines, built-in first, dropping
 * repeats.
 */
#include "config/PublicKeys.h"

#include <algorithm>

#include "utils/StringUtils.h"

#ifndef TESSALY_BUILTIN_PUBLIC_KEYS
#error "TESSALY_BUILTIN_PUBLIC_KEYS comes from the build (src/config/CMakeLists.txt)"
#endif

std::wstring_view BuiltinPublicKeys()
{
    // The macro must expand to a string literal; concatenating it with L"" makes the result wide,
    // and an empty expansion yields an empty view.
    return L"" TESSALY_BUILTIN_PUBLIC_KEYS;
}

std::vector<std::string> PublicKeyLines(std::wstring_view builtin, std::wstring_view configured)
{
    std::vector<std::string> lines;
    const auto isSeparator = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    for (std::wstring_view list : {builtin, configured}) {
        while (!list.empty()) {
            // Each pass takes the next run of non-separators; when only separators remain, start
            // and end both reach the end, the whole rest is dropped and the loop stops. Example: "
            // a\tb a" then "b c" gives "a", "b", "c".
            const auto start = std::find_if_not(list.begin(), list.end(), isSeparator);
            const auto end = std::find_if(start, list.end(), isSeparator);
            if (start != end) {
                std::string line = Utils::WideToMultiByte(std::wstring(start, end), Utils::CP_UTF8);
                // A linear search keeps the first occurrence, so a configured key repeating a
                // built-in one adds nothing.
                if (std::ranges::find(lines, line) == lines.end()) lines.push_back(std::move(line));
            }
            list.remove_prefix(static_cast<size_t>(end - list.begin()));
        }
    }
    return lines;
}

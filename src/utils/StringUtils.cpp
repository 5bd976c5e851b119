#include "utils/StringUtils.h"

#include <cwctype>

#include "platform/CodePage.h"

namespace Utils {

std::wstring Trim(std::wstring_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(text[begin]))) ++begin;
    while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1]))) --end;
    return std::wstring(text.substr(begin, end - begin));
}

std::wstring MultiByteToWide(std::string_view text, unsigned codePage)
{
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    return platform::DecodeCodePage(text, codePage).value_or(std::wstring());
}

std::string WideToMultiByte(std::wstring_view text, unsigned codePage)
{
    if (auto nul = text.find(L'\0'); nul != std::wstring_view::npos) text = text.substr(0, nul);
    return platform::EncodeCodePage(text, codePage).value_or(std::string());
}

std::filesystem::path WideToPath(std::wstring_view text)
{
    return std::filesystem::path(WideToMultiByte(text, CP_UTF8));
}

std::wstring PathToWide(const std::filesystem::path& path)
{
    return MultiByteToWide(path.native(), CP_UTF8);
}

std::wstring ReplaceAll(std::wstring text, std::wstring_view pattern, std::wstring_view replacement)
{
    if (pattern.empty()) return text;
    if (replacement.find(pattern) != std::wstring_view::npos) {
        // Searching again from the start would find the replacement itself forever:
        // replace each occurrence of the original text once, left to right.
        std::wstring out;
        size_t from = 0;
        for (size_t at; (at = text.find(pattern, from)) != std::wstring::npos; from = at + pattern.size()) {
            out.append(text, from, at - from);
            out.append(replacement);
        }
        out.append(text, from);
        return out;
    }
    // Even without containing the pattern, a replacement can rebuild it with its
    // neighbours ("ab" -> "bbaa" grows "aabb" without end): the number of rounds is bounded.
    size_t rounds = 4 * (text.size() + 1);
    for (size_t at; rounds-- > 0 && (at = text.find(pattern)) != std::wstring::npos;)
        text.replace(at, pattern.size(), replacement);
    return text;
}

std::string ToDecimal(uint64_t value)
{
    return std::to_string(value);
}

std::wstring ToDecimalW(uint64_t value)
{
    return std::to_wstring(value);
}

} // namespace Utils

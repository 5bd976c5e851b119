/*
 * Translates the header syntax into a PCRE2 expression over 32-bit code units, compiles it
 * caseless, and scans the text, keeping only captures not already seen when case is ignored. Match
 * and heap limits bound each search. A search that goes over those limits skips ahead to the next
 * line instead of ending the whole scan.
 */
#include "download/HeaderPattern.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <algorithm>
#include <cwctype>
#include <memory>

namespace Download {

namespace {

// The wide strings are handed to PCRE2 by reinterpret_cast, which needs the two character types to
// have the same size.
static_assert(sizeof(wchar_t) == sizeof(PCRE2_UCHAR32), "wide strings are UTF-32 here");

// Work and memory allowed per search: a hostile header block costs a bounded effort.
constexpr uint32_t kMatchLimit = 10000000;
// The heap limit is given in KiB, so this allows 32 MiB.
constexpr uint32_t kHeapLimitKiB = 32 * 1024;

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

std::wstring ToRegularExpression(std::wstring_view pattern)
{
    std::wstring out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        // A lone backslash at the very end is not treated as an escape and is copied unchanged.
        if (c == L'\\' && i + 1 < pattern.size()) {
            const wchar_t next = pattern[++i];
            // For example, "Location:\b{.+?}\n" becomes "Location:[ \t](.+?)(?:\r\n|\r|\n)". As a
            // result, "\b" never means a word boundary here.
            if (next == L'b') out += L"[ \\t]";
            else if (next == L'n') out += L"(?:\\r\\n|\\r|\\n)";
            else (out += L'\\') += next;
        } else if (c == L'{') {
            out += L'(';
        } else if (c == L'}') {
            out += L')';
        } else if (c == L'(') {
            // Parentheses become non-capturing, so only braces create groups, and the first brace
            // pair is group 1.
            out += L"(?:";
        } else {
            out += c;
        }
    }
    return out;
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    // Sizes are compared first, then each character is compared after towlower.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

} // namespace

bool RegexFindAll(std::wstring_view pattern, std::wstring_view text, std::vector<std::wstring>& results)
{
    results.clear();
    if (pattern.empty() || text.empty()) return false;
    const std::wstring expression = ToRegularExpression(pattern);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    std::unique_ptr<pcre2_code, CodeDeleter> code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()),
                                                                expression.size(), PCRE2_CASELESS, &error, &errorOffset,
                                                                nullptr));
    if (!code) return false;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr));
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> context(pcre2_match_context_create(nullptr));
    if (!match || !context) return false;
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_heap_limit(context.get(), kHeapLimitKiB);
    uint32_t groups = 0;
    // The capture count decides which group is read: with no braces, group 0, the whole match, is
    // recorded.
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);

    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    for (size_t offset = 0; offset < text.size();) {
        const int matched = pcre2_match(code.get(), subject, text.size(), offset, 0, match.get(), context.get());
        if (matched == PCRE2_ERROR_NOMATCH) break;
        if (matched < 0) {
            // Too much work from here (an endless line): go on with the next line.
            const size_t lineEnd = text.find_first_of(L"\r\n", offset);
            if (lineEnd == std::wstring_view::npos) break;
            offset = lineEnd + 1;
            continue;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.get());
        const size_t group = groups > 0 ? 1 : 0;
        std::wstring capture;
        // A group that took no part in the match yields an empty capture, which is still recorded
        // once.
        if (ovector[2 * group] != PCRE2_UNSET)
            capture = text.substr(ovector[2 * group], ovector[2 * group + 1] - ovector[2 * group]);
        if (std::none_of(results.begin(), results.end(),
                         [&capture](const std::wstring& seen) { return EqualIgnoringCase(seen, capture); }))
            results.push_back(std::move(capture));
        // For an empty match, ovector[1] equals ovector[0]; stepping one code unit ahead keeps the
        // loop from repeating at the same offset.
        offset = ovector[1] > ovector[0] ? ovector[1] : ovector[0] + 1; // an empty match moves on
    }
    return true;
}

std::wstring TrimChars(std::wstring_view text, std::wstring_view set)
{
    const size_t first = text.find_first_not_of(set);
    // If every character is in `set`, the result is empty.
    if (first == std::wstring_view::npos) return {};
    const size_t last = text.find_last_not_of(set);
    return std::wstring(text.substr(first, last - first + 1));
}

} // namespace Download

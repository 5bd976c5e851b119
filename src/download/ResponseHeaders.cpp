/*
 * Pulls single fields out of a raw header block by pattern, using the first match of each as the
 * value. A field is assigned only when its pattern finds something, except the cookies, which are
 * rewritten whenever that search succeeds.
 */
#include "download/ResponseHeaders.h"

#include <limits>
#include <vector>

#include "download/HeaderPattern.h"

namespace Download {

namespace {

// Digits as a number; 0 when they do not fit.
uint64_t ParseLength(const std::wstring& digits)
{
    uint64_t value = 0;
    for (const wchar_t c : digits) {
        const auto digit = static_cast<uint64_t>(c - L'0');
        // The check comes before the multiply: value * 10 + digit passes the maximum exactly when
        // value exceeds (max - digit) / 10. An over-long length therefore yields 0, not a wrapped
        // number.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

std::wstring JoinCookies(const std::vector<std::wstring>& values)
{
    std::wstring joined;
    for (const auto& value : values) {
        if (!joined.empty()) joined += L"; ";
        joined += value;
    }
    joined = TrimChars(joined, L" ");
    // Example: the values "a=1" and "b=2" give "a=1; b=2;".
    if (!joined.empty() && joined.back() != L';') joined += L';';
    return joined;
}

} // namespace

void ParseResponseHeader(const std::wstring& header, bool forceCharset, ResponseHeaderFields& fields)
{
    std::vector<std::wstring> found;
    if (!forceCharset && RegexFindAll(L"charset={[A-Za-z0-9\\-_]+}", header, found) && !found.empty())
        fields.charset = found.front();
    if (RegexFindAll(L"Content-Length: {[0-9]+}", header, found) && !found.empty())
        fields.contentLength = ParseLength(found.front());
    if (RegexFindAll(L"Location: {(http|https):.+?\\n}", header, found) && !found.empty())
        fields.location = found.front();
    if (RegexFindAll(L"Set-Cookie:\\b*{.+?}\\n", header, found)) fields.cookies = JoinCookies(found);
}

} // namespace Download

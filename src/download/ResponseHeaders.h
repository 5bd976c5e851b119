#pragma once
// What the system HTTP client reads from a raw response header block (lines ending in
// CR LF): the charset, the length, the redirect target and the cookies.

#include <cstdint>
#include <string>

namespace Download {

struct ResponseHeaderFields {
    std::wstring charset;       // "charset=" value; untouched when forced
    uint64_t contentLength = 0; // 0 when absent or too large to hold
    std::wstring location;      // "http(s):..." up to and including its line end
    std::wstring cookies;       // distinct Set-Cookie values, "a=1; b=2;"
};

void ParseResponseHeader(const std::wstring& header, bool forceCharset, ResponseHeaderFields& fields);

} // namespace Download

#pragma once
// Decoding of a response body held in memory: UTF-8 when the charset says so, otherwise
// the ANSI code page (UTF-8 here too), where a byte that does not decode becomes U+FFFD
// instead of losing the whole text.

#include <string>
#include <string_view>

namespace Download {

std::wstring DecodeResponseBody(std::string_view bytes, std::wstring_view charset);

} // namespace Download

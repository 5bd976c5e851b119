#pragma once
// Text conversion between Windows code page numbers and wide strings. Code pages 0 (the
// "ANSI" page) and 65001 are UTF-8 here; any other number N is converted by iconv as
// "CP<N>" (936 is GBK).

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Nothing when the code page is unknown or the text holds an invalid sequence.
std::optional<std::wstring> DecodeCodePage(std::string_view bytes, unsigned codePage);
// As DecodeCodePage, but a byte that cannot be decoded becomes U+FFFD and the rest is
// kept; nothing only when the code page is unknown.
std::optional<std::wstring> DecodeCodePageReplacing(std::string_view bytes, unsigned codePage);
// True when text in this code page can be decoded here.
bool IsKnownCodePage(unsigned codePage);
std::optional<std::string> EncodeCodePage(std::wstring_view text, unsigned codePage);

} // namespace platform

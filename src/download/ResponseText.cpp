/*
 * Decodes the body in one go when the charset starts with utf-8, in any letter case, and the bytes
 * hold no NUL. It falls back to decoding sequence by sequence otherwise, or when the one-go
 * conversion comes back empty for a non-empty body.
 */
#include "download/ResponseText.h"

#include <cwctype>

#include "utils/StringUtils.h"

namespace Download {

namespace {

bool StartsWithUtf8(std::wstring_view charset)
{
    constexpr std::wstring_view kUtf8 = L"utf-8";
    if (charset.size() < kUtf8.size()) return false;
    for (size_t i = 0; i < kUtf8.size(); ++i)
        if (std::towlower(static_cast<wint_t>(charset[i])) != static_cast<wint_t>(kUtf8[i])) return false;
    return true;
}

// Length of the valid UTF-8 sequence at `at`, 0 when there is none.
size_t ValidSequenceLength(std::string_view bytes, size_t at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // Lead bytes C0, C1 and F5 to FF never start a valid UTF-8 sequence, so they get length 0.
    // Converting only the candidate bytes then rejects bad continuation bytes whenever the
    // conversion returns nothing.
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 0 || at + length > bytes.size()) return 0;
    return Utils::MultiByteToWide(bytes.substr(at, length), Utils::CP_UTF8).empty() ? 0 : length;
}

std::wstring DecodeLenient(std::string_view bytes)
{
    std::wstring text;
    // Example: the bytes 41 C3 A9 FF give "A", then "é" from the two-byte sequence, then U+FFFD
    // for the lone FF.
    for (size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            text += static_cast<wchar_t>(bytes[at++]);
        } else if (const size_t n = ValidSequenceLength(bytes, at)) {
            text += Utils::MultiByteToWide(bytes.substr(at, n), Utils::CP_UTF8);
            at += n;
        } else {
            text += L'\uFFFD';
            ++at;
        }
    }
    return text;
}

} // namespace

std::wstring DecodeResponseBody(std::string_view bytes, std::wstring_view charset)
{
    if (bytes.find('\0') == std::string_view::npos && StartsWithUtf8(charset)) {
        std::wstring text = Utils::MultiByteToWide(bytes, Utils::CP_UTF8);
        if (!text.empty() || bytes.empty()) return text;
    }
    return DecodeLenient(bytes);
}

} // namespace Download

/*
 * Narrows the ASCII run after leading white space and hands it to std::from_chars, which ignores
 * the locale, then maps its error codes onto NumberStatus.
 */
#include "platform/DecimalText.h"

#include <charconv>
#include <string>
#include <system_error>

namespace platform {
namespace {

// The ASCII run after leading white space, as narrow text for std::from_chars; a plus
// sign is dropped because from_chars does not take one.
std::string NumberCandidate(std::wstring_view text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == L' ' || (text[at] >= L'\t' && text[at] <= L'\r'))) ++at;
    std::string narrow;
    // The run stops at the first non-ASCII character: L"  42€" becomes "42".
    for (; at < text.size() && text[at] > 0 && text[at] < 0x80; ++at) narrow.push_back(static_cast<char>(text[at]));
    // Only a single plus is dropped: "+7" becomes "7", while "+-5" keeps its plus and reads as no
    // number.
    if (narrow.size() > 1 && narrow[0] == '+' && narrow[1] != '-' && narrow[1] != '+') narrow.erase(0, 1);
    return narrow;
}

template <typename T, typename... Format>
ParsedNumber<T> Parse(std::wstring_view text, Format... format)
{
    const std::string narrow = NumberCandidate(text);
    T value{};
    const auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value, format...);
    if (ec == std::errc::invalid_argument) return {NumberStatus::NoNumber, 0};
    if (ec == std::errc::result_out_of_range) return {NumberStatus::OutOfRange, 0};
    (void)end;
    return {NumberStatus::Ok, value};
}

} // namespace

ParsedNumber<int32_t> ParseLeadingInt32(std::wstring_view text)
{
    // Example: "2147483648" gives OutOfRange with value 0.
    return Parse<int32_t>(text, 10);
}

ParsedNumber<double> ParseLeadingDouble(std::wstring_view text)
{
    return Parse<double>(text, std::chars_format::general);
}

} // namespace platform

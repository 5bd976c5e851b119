#pragma once
// Numbers at the start of a text, read the way the C library's wcstol/wcstod read them
// (leading white space, an optional sign, trailing text ignored), but independent of the
// locale and with "no number" and "out of range" told apart, so that each caller can pick
// its own fallback.

#include <cstdint>
#include <string_view>

namespace platform {

enum class NumberStatus { Ok, NoNumber, OutOfRange };

template <typename T>
struct ParsedNumber {
    NumberStatus status = NumberStatus::NoNumber;
    T value = 0;
};

ParsedNumber<int32_t> ParseLeadingInt32(std::wstring_view text);
ParsedNumber<double> ParseLeadingDouble(std::wstring_view text);

} // namespace platform

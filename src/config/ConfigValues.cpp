/*
 * Converts configuration texts into typed fields, each function writing the field only for an
 * accepted text and leaving it untouched otherwise. The integer and scale conversions rely on the
 * platform's leading-number parsers and act on their status. The seconds conversion does its own
 * strict digit scan.
 */
#include "config/ConfigValues.h"

#include "platform/DecimalText.h"

namespace ConfigValues {

using platform::NumberStatus;

bool IsTrueText(std::wstring_view text)
{
    return text == L"true";
}

void StoreInteger(int32_t& field, std::wstring_view text)
{
    // Only the Ok and NoNumber statuses write the field; any other status from the parser leaves
    // the previous value.
    const auto number = platform::ParseLeadingInt32(text);
    if (number.status == NumberStatus::Ok) field = number.value;
    if (number.status == NumberStatus::NoNumber) field = 0;
}

void StoreScale(double& field, std::wstring_view text, const double* noNumberValue)
{
    const auto number = platform::ParseLeadingDouble(text);
    // Both checks run on the same status, so at most one writes: "abc" with a given default stores
    // the default, and "1.5" (Ok but above 1) keeps the field.
    if (number.status == NumberStatus::NoNumber && noNumberValue != nullptr) field = *noNumberValue;
    if (number.status == NumberStatus::Ok && number.value >= 0.0 && number.value <= 1.0) field = number.value;
}

void StoreSeconds(int32_t& field, std::wstring_view text)
{
    const auto isBlank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // At most 10 digits, so the int64 accumulator cannot overflow: "9999999999" reaches
    // 9999999999, fails the 32-bit check and keeps the field.
    if (text.empty() || text.size() > 10) return;
    int64_t seconds = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return;
        seconds = seconds * 10 + (c - L'0');
    }
    if (seconds <= INT32_MAX) field = static_cast<int32_t>(seconds);
}

} // namespace ConfigValues

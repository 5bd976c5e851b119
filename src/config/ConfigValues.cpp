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
    const auto number = platform::ParseLeadingInt32(text);
    if (number.status == NumberStatus::Ok) field = number.value;
    if (number.status == NumberStatus::NoNumber) field = 0;
}

void StoreScale(double& field, std::wstring_view text, const double* noNumberValue)
{
    const auto number = platform::ParseLeadingDouble(text);
    if (number.status == NumberStatus::NoNumber && noNumberValue != nullptr) field = *noNumberValue;
    if (number.status == NumberStatus::Ok && number.value >= 0.0 && number.value <= 1.0) field = number.value;
}

} // namespace ConfigValues

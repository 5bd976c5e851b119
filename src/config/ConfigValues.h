#pragma once
// Conversions of configuration texts into fields, shared by the file and the command line.
// Unusable numbers keep the field's previous value instead of storing nonsense.

#include <cstdint>
#include <string_view>

namespace ConfigValues {

// True exactly for the text "true" (so "True" and "1" are false).
bool IsTrueText(std::wstring_view text);

// A decimal integer (leading blanks, sign, trailing text ignored): no number stores 0;
// a number outside 32 bits keeps the field.
void StoreInteger(int32_t& field, std::wstring_view text);

// A share of the progress bar (leading blanks allowed, trailing text ignored). A number
// outside 0 to 1, out of range or not a number keeps the field; a text without any number
// stores `noNumberValue` when given and keeps the field otherwise.
void StoreScale(double& field, std::wstring_view text, const double* noNumberValue);

// A whole number of seconds: blanks around it allowed, nothing else. Anything else (no
// number, a sign, trailing text such as "5m", a number outside 32 bits) keeps the field.
void StoreSeconds(int32_t& field, std::wstring_view text);

} // namespace ConfigValues

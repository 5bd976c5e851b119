#pragma once
// Readers for the value texts of markup attributes: decimals, "l,t,r,b" rectangles,
// "cx,cy" sizes, hexadecimal colours and booleans. Numbers follow the native readers:
// leading blanks and a sign are accepted, reading stops at the first character that does
// not belong; decimals saturate at +-kMaxMarkupNumber.

#include <array>
#include <cstdint>
#include <string_view>

#include "uilib/UIDefs.h"

namespace SkinUI {

// Reads a decimal at `pos` and moves `pos` past it; 0 when there is none.
int32_t ReadDecimal(std::wstring_view text, size_t& pos);
int32_t ParseDecimal(std::wstring_view text);

// Four decimals, each followed by one separator character of any kind.
RECT ParseRect(std::wstring_view text);
// Two decimals, the first followed by one separator character.
SIZE ParseSize(std::wstring_view text);

// Four decimal fractions "l,t,r,b" ("0.5,0,1,0.25"), each followed by one separator
// character; read the same in every locale.
std::array<double, 4> ParseFractions(std::wstring_view text);

// Hexadecimal after an optional '#' (and an optional "0x"); with skipBlanks, blanks before
// the '#' are skipped too.
uint32_t ParseColor(std::wstring_view text, bool skipBlanks = false);

// True only for the exact text "true".
inline bool IsTrue(std::wstring_view text)
{
    return text == L"true";
}
// True for "true" in any letter case.
bool IsTrueIgnoreCase(std::wstring_view text);

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);
std::wstring ToLower(std::wstring_view text);

} // namespace SkinUI

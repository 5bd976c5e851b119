#pragma once
// Characters of element and attribute names in skin markup.

#include <cwctype>

namespace SkinUI {

inline bool IsXmlNameChar(wchar_t c)
{
    if (c < 0x80)
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
               c == L':';
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

// White space is every character of code 32 or less (the zero that ends the text excepted).
inline bool IsXmlSpace(wchar_t c)
{
    return c != 0 && static_cast<uint32_t>(c) <= 32;
}

} // namespace SkinUI

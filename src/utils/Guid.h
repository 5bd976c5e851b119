#pragma once
// Fresh GUIDs as text.

#include <cstdint>
#include <string>

namespace Utils {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

// A random (version 4) GUID.
Guid NewGuid();

// 32 hex digits, no braces or dashes: the first, second and last eight bytes in upper
// case, the third field in lower case ("...4abc..."), as the product expects.
std::wstring FormatGuid(const Guid& guid);

std::wstring NewGuidString();

} // namespace Utils

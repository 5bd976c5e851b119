/*
 * Builds random version 4 GUIDs from 16 random bytes and formats them as 32 hex digits.
 */
#include "utils/Guid.h"

#include <cstring>
#include <random>

#include "platform/RandomBytes.h"
#include "utils/WideFormat.h"

namespace Utils {
namespace {

void FillRandom(unsigned char (&bytes)[16])
{
    // If the platform source cannot fill the bytes, std::random_device fills them instead, one
    // byte per call.
    if (platform::FillRandomBytes(bytes, sizeof bytes)) return;
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<unsigned char>(device());
}

} // namespace

Guid NewGuid()
{
    unsigned char bytes[16];
    FillRandom(bytes);
    Guid guid;
    std::memcpy(&guid.data1, bytes, 4);
    std::memcpy(&guid.data2, bytes + 4, 2);
    std::memcpy(&guid.data3, bytes + 6, 2);
    std::memcpy(guid.data4, bytes + 8, 8);
    // Keeps the low 12 bits and sets the version nibble to 4: 0xABCD becomes 0x4BCD.
    guid.data3 = static_cast<uint16_t>((guid.data3 & 0x0FFF) | 0x4000);  // version 4
    // Keeps the low 6 bits and sets the top two to 10: 0xFF becomes 0xBF.
    guid.data4[0] = static_cast<uint8_t>((guid.data4[0] & 0x3F) | 0x80); // RFC 4122 variant
    return guid;
}

std::wstring FormatGuid(const Guid& guid)
{
    const uint8_t* d = guid.data4;
    return FormatWide(L"%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X",
                      {guid.data1, guid.data2, guid.data3, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]});
}

std::wstring NewGuidString()
{
    return FormatGuid(NewGuid());
}

} // namespace Utils

/*
 * Decodes base64 with a 256-entry table built at compile time, which maps each alphabet character
 * to its 6-bit value and every other byte to -1. The decoder shifts four 6-bit values into 24 bits
 * and emits three bytes. After that it handles a final group shortened by one or two `=`.
 */
#include "install/trust/Base64.h"

#include <array>

namespace Install::Trust {

namespace {

constexpr std::array<signed char, 256> MakeTable()
{
    std::array<signed char, 256> table{};
    // A value of -1 marks every byte outside the alphabet, including `=`.
    table.fill(-1);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return table;
}

constexpr std::array<signed char, 256> kTable = MakeTable();

} // namespace

std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text)
{
    // Canonical text comes in whole 4-character groups, so an empty or ragged length is refused at
    // once.
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < text.size() - padding; ++i) {
        const signed char value = kTable[static_cast<unsigned char>(text[i])];
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        if (++count == 4) {
            bytes.push_back(static_cast<unsigned char>(bits >> 16));
            bytes.push_back(static_cast<unsigned char>(bits >> 8));
            bytes.push_back(static_cast<unsigned char>(bits));
            bits = 0;
            count = 0;
        }
    }
    // The bits a padded group leaves over must be zero, so that one value has one text.
    if (padding == 1) {
        if (bits & 0x3) return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(bits >> 10));
        bytes.push_back(static_cast<unsigned char>(bits >> 2));
    } else if (padding == 2) {
        // For example, `QQ==` gives bits = 16<<6 | 16 = 1040. Its low 4 bits are zero, and 1040>>4
        // = 65 is the one byte.
        if (bits & 0xF) return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(bits >> 4));
    }
    return bytes;
}

} // namespace Install::Trust

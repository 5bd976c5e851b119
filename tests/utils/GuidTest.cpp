/*
 * Checks that FormatGuid prints 32 hex digits without separators, and that NewGuidString gives
 * distinct random version-4 GUIDs. LooksLikeVersion4 is the shape check both tests use.
 */
#include <gtest/gtest.h>

#include <set>

#include "utils/Guid.h"

namespace {

// Upper-case fields, the lower-case third field starting with the version 4, and the
// variant bits 10 in the first of the last eight bytes.
bool LooksLikeVersion4(const std::wstring& text)
{
    // Positions 12 to 15, the third field, must be lower-case hex and all other positions
    // upper-case. Position 12 must be '4' and position 16 one of 8, 9, A or B.
    if (text.size() != 32) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool lowerField = i >= 12 && i < 16;
        const bool digit =
            (c >= L'0' && c <= L'9') || (lowerField ? (c >= L'a' && c <= L'f') : (c >= L'A' && c <= L'F'));
        if (!digit) return false;
    }
    return text[12] == L'4' && std::wstring_view(L"89AB").find(text[16]) != std::wstring_view::npos;
}

TEST(Guid, FormatsTheThirdFieldInLowerCase)
{
    const Utils::Guid guid{0x0A1B2C3D, 0xE4F5, 0x4ABC, {0x8D, 0x9E, 0xAF, 0x01, 0x23, 0x45, 0x67, 0x89}};
    // 0x4ABC prints as "4abc" while the other fields stay upper case; a zero GUID prints as 32
    // zeros.
    EXPECT_EQ(Utils::FormatGuid(guid), L"0A1B2C3DE4F54abc8D9EAF0123456789");
    EXPECT_EQ(Utils::FormatGuid(Utils::Guid{}), L"00000000000000000000000000000000");
    EXPECT_TRUE(LooksLikeVersion4(L"0A1B2C3DE4F54abc8D9EAF0123456789"));
    EXPECT_FALSE(LooksLikeVersion4(L"0A1B2C3DE4F54ABC8D9EAF0123456789"));
}

TEST(Guid, NewGuidsAreRandomVersion4)
{
    std::set<std::wstring> seen;
    for (int i = 0; i < 200; ++i) {
        const std::wstring text = Utils::NewGuidString();
        EXPECT_TRUE(LooksLikeVersion4(text)) << testing::PrintToString(text);
        seen.insert(text);
    }
    // The 200 GUIDs must all be different.
    EXPECT_EQ(seen.size(), 200u);
}

} // namespace

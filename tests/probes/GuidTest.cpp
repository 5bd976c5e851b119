#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "utils/Guid.h"
#include "utils/StringUtils.h"

namespace {

TEST(Guid, FormatsTheThirdFieldInLowerCase)
{
    const Utils::Guid guid{0x0A1B2C3D, 0xE4F5, 0x4ABC, {0x8D, 0x9E, 0xAF, 0x01, 0x23, 0x45, 0x67, 0x89}};
    EXPECT_EQ(Utils::FormatGuid(guid), L"0A1B2C3DE4F54abc8D9EAF0123456789");
    EXPECT_EQ(Utils::FormatGuid(Utils::Guid{}), L"00000000000000000000000000000000");
}

TEST(Guid, NewGuidsAreRandomVersion4)
{
    // Upper-case fields, the lower-case third field starting with the version 4, and
    // the variant bits 10 in the first of the last eight bytes.
    const std::regex format("[0-9A-F]{12}4[0-9a-f]{3}[89AB][0-9A-F]{15}");
    std::set<std::wstring> seen;
    for (int i = 0; i < 200; ++i) {
        const std::wstring text = Utils::NewGuidString();
        EXPECT_TRUE(std::regex_match(Utils::WideToMultiByte(text, Utils::CP_UTF8), format)) << text.size();
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

} // namespace

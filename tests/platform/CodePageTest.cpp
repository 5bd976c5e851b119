/*
 * Checks both directions of the code page conversion: text in pages 936, 65001 and 1252 converts
 * exactly, and page 0 decodes the same as 65001 here. Bytes cut inside a character, invalid bytes,
 * an unknown page and a character the page cannot hold each give an empty optional, and long text
 * converts whole.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"

TEST(CodePage, DecodesAndEncodesGbkAndUtf8)
{
    const std::string gbk = "\xD6\xD0\xCE\xC4"; // 中文
    EXPECT_EQ(platform::DecodeCodePage(gbk, 936), L"中文");
    EXPECT_EQ(platform::EncodeCodePage(L"中文", 936), gbk);
    EXPECT_EQ(platform::DecodeCodePage("\xE4\xB8\xAD", 65001), L"中");
    EXPECT_EQ(platform::DecodeCodePage("\xE4\xB8\xAD", 0), L"中");
    EXPECT_EQ(platform::EncodeCodePage(L"é", 1252), "\xE9");
}

TEST(CodePage, RefusesInvalidTextAndUnknownPages)
{
    EXPECT_FALSE(platform::DecodeCodePage("\xE4\xB8", 65001)); // cut in the middle
    EXPECT_FALSE(platform::DecodeCodePage("\xFF\xFE\xFD", 65001));
    EXPECT_FALSE(platform::DecodeCodePage("abc", 4242424));
    EXPECT_FALSE(platform::EncodeCodePage(L"中", 1252)); // not representable
    EXPECT_FALSE(platform::EncodeCodePage(std::wstring(1, static_cast<wchar_t>(0xD800)), 65001));
}

TEST(CodePage, ConvertsLongTextInFull)
{
    std::wstring text;
    // This builds 40000 characters, alternating a multi-byte and a single-byte character, so a
    // conversion that stops short or splits a character fails the round trip.
    for (int i = 0; i < 20000; ++i) text += L"中a";
    auto encoded = platform::EncodeCodePage(text, 65001);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(platform::DecodeCodePage(*encoded, 65001), text);
}

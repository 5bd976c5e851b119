/*
 * Checks that the profile functions accept UTF-16 text with a byte order mark in either byte
 * order. Reading it gives the same values as reading UTF-8, and an edit keeps the text UTF-16 in
 * its original order. Utf8ToUtf16 and Utf16ToUtf8 convert between the two encodings, and
 * Utf16ByteOrderMark reports which order a text uses.
 */
#include <gtest/gtest.h>

#include "platform/ProfileText.h"
#include "platform/Utf16Text.h"

using platform::ByteOrder;

namespace {

// The comment line holds a character outside the basic plane, so conversion must produce a
// surrogate pair and round-trip it exactly. The lines end in CRLF.
const std::string kUtf8Profile = "[Install]\r\nDownloadUrl = \"http://h/中文/setup.exe\"\r\nDownloadType=3\r\n"
                                 "; 𝄞 outside the basic plane\r\n";

} // namespace

TEST(ProfileUtf16, ReadsLikeUtf8InEitherByteOrder)
{
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        const std::string text = platform::Utf8ToUtf16(kUtf8Profile, order);
        // The converter writes the byte order mark first: FF FE for little-endian, FE FF for
        // big-endian.
        ASSERT_EQ(text.substr(0, 2), order == ByteOrder::Little ? "\xFF\xFE" : "\xFE\xFF");
        EXPECT_EQ(platform::FindProfileValue(text, L"install", L"DownloadUrl"), L"http://h/中文/setup.exe");
        EXPECT_EQ(platform::FindProfileValue(text, L"Install", L"DownloadType"), L"3");
        EXPECT_EQ(platform::Utf16ToUtf8(text, order), kUtf8Profile);
    }
}

TEST(ProfileUtf16, AChangeKeepsTheFileUtf16InItsByteOrder)
{
    for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
        const auto changed =
            platform::SetProfileValue(platform::Utf8ToUtf16(kUtf8Profile, order), L"Install", L"DownloadType", L"2");
        ASSERT_TRUE(changed);
        // The edited text must still start with the same mark.
        EXPECT_EQ(platform::Utf16ByteOrderMark(*changed), order);
        EXPECT_EQ(platform::Utf16ToUtf8(*changed, order),
                  "[Install]\r\nDownloadUrl = \"http://h/中文/setup.exe\"\r\nDownloadType=2\r\n"
                  "; 𝄞 outside the basic plane\r\n");
    }
}

TEST(ProfileUtf16, BrokenUtf16ReadsWithReplacementsInsteadOfFailing)
{
    // "[A]\nk=v" little-endian, then a lone high surrogate and an odd last byte.
    const std::string text("\xFF\xFE[\0A\0]\0\n\0k\0=\0v\0\x00\xD8x", 19);
    // Each decoding fault adds one U+FFFD to the value instead of making the lookup fail.
    EXPECT_EQ(platform::FindProfileValue(text, L"A", L"k"), L"v\xFFFD\xFFFD");
    // Text without a mark yields a false result.
    EXPECT_FALSE(platform::Utf16ByteOrderMark("[A]\nk=v"));
}

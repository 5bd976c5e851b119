/*
 * Checks the wide printf-style formatter used by the log, including how it copes with missing,
 * wrong or odd arguments.
 */
#include <gtest/gtest.h>

#include "utils/WideFormat.h"

using Utils::FormatWide;

TEST(FormatWide, FormatsTheConversionsTheLogUses)
{
    EXPECT_EQ(FormatWide(L"%05d|%5d|%-4d|%d", {42, 42, 7, 123456}), L"00042|   42|7   |123456");
    EXPECT_EQ(FormatWide(L"%ld %lld %u %x %X", {-1, int64_t{1} << 40, 4000000000u, 255, 255}),
              L"-1 1099511627776 4000000000 ff FF");
    EXPECT_EQ(FormatWide(L"%f %.2f %%", {1.5, 2.0}), L"1.500000 2.00 %");
    EXPECT_EQ(FormatWide(L"%s=%s", {L"名", std::wstring(L"值")}), L"名=值");
    EXPECT_EQ(FormatWide(L"%-5s|%5s|%.2s", {L"ab", L"ab", L"abc"}), L"ab   |   ab|ab");
    EXPECT_EQ(FormatWide(L"%I64d %c", {int64_t{-5}, L'中'}), L"-5 中");
}

TEST(FormatWide, MismatchedOrMissingArgumentsNeverMisbehave)
{
    // Each conversion without an argument prints nothing, so only the space between them is left.
    EXPECT_EQ(FormatWide(L"%d %s", {}), L" ");
    EXPECT_EQ(FormatWide(L"%s", {42}), L""); // a number is no text
    EXPECT_EQ(FormatWide(L"%d", {2.9}), L"2");
    EXPECT_EQ(FormatWide(L"%s", {static_cast<const wchar_t*>(nullptr)}), L"(null)");
    EXPECT_EQ(FormatWide(L"100%", {}), L"100%");
    // An unknown conversion and a lone trailing % are copied as they are.
    EXPECT_EQ(FormatWide(L"%y and %", {1}), L"%y and %");
    // A huge width is capped at 100000 characters.
    EXPECT_EQ(FormatWide(L"%99999999999d", {1}).size(), 100000u); // width is capped, not overflowed
}

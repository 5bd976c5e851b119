/*
 * Checks the string helpers: trimming, code page conversion, ReplaceAll, Stopwatch and decimal
 * printing.
 */
#include <gtest/gtest.h>

#include "utils/Stopwatch.h"
#include "utils/StringUtils.h"

using namespace Utils;

TEST(Trim, RemovesWhiteSpaceAtBothEnds)
{
    EXPECT_EQ(Trim(L" \t a b \r\n"), L"a b");
    EXPECT_EQ(Trim(L"   "), L"");
    EXPECT_EQ(Trim(L""), L"");
    EXPECT_EQ(Trim(L"x"), L"x");
}

TEST(CodePageConversion, ConvertsUpToTheFirstNulAndFailsToEmpty)
{
    // The explicit length of 5 includes a NUL, and conversion stops there, giving ab.
    EXPECT_EQ(MultiByteToWide(std::string_view("ab\0cd", 5), CP_UTF8), L"ab");
    // Code page 936 bytes convert both ways, and CP_ACP produces its own, different bytes for the
    // same text.
    EXPECT_EQ(MultiByteToWide("\xB0\xB2\xD7\xB0", 936), L"安装");
    EXPECT_EQ(WideToMultiByte(L"安装", 936), "\xB0\xB2\xD7\xB0");
    EXPECT_EQ(WideToMultiByte(L"安装", CP_ACP), "\xE5\xAE\x89\xE8\xA3\x85");
    // A truncated UTF-8 sequence, an unknown code page, or characters code page 1252 cannot hold
    // all give an empty string, not partial text.
    EXPECT_EQ(MultiByteToWide("\xC3", CP_UTF8), L""); // invalid: empty, no crash
    EXPECT_EQ(MultiByteToWide("abc", 99999), L"");    // unknown code page
    EXPECT_EQ(WideToMultiByte(L"安装", 1252), "");
}

struct ReplaceCase {
    const wchar_t* text;
    const wchar_t* pattern;
    const wchar_t* replacement;
    const wchar_t* expected;
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesAndAlwaysEnds)
{
    const auto& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.expected);
}

// Note two cases together: aaaa ends as a, yet a-a with a replaced by aa ends as aa-aa, so a
// replacement containing the pattern does not feed itself.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAllTest,
                         testing::Values(ReplaceCase{L"/s/${ROUTE}/a/${ROUTE}/x", L"${ROUTE}", L"download_silent",
                                                     L"/s/download_silent/a/download_silent/x"},
                                         ReplaceCase{L"no placeholder", L"${ROUTE}", L"r", L"no placeholder"},
                                         ReplaceCase{L"aaaa", L"aa", L"a", L"a"},    // searched again from the start
                                         ReplaceCase{L"abc", L"", L"x", L"abc"},     // empty pattern
                                         ReplaceCase{L"a-a", L"a", L"aa", L"aa-aa"}, // replacement contains the pattern
                                         ReplaceCase{L"", L"a", L"b", L""}));

TEST(ReplaceAll, AReplacementThatRebuildsThePatternStillEnds)
{
    const std::wstring result = ReplaceAll(L"aabb", L"ab", L"bbaa");
    // One replacement turns aabb into abbaab, which holds ab again; the result only has to stay
    // bounded.
    EXPECT_LT(result.size(), 1000u);
}

TEST(Stopwatch, IsZeroUntilStarted)
{
    Stopwatch watch;
    // A stopwatch that was never started reports exactly zero.
    EXPECT_EQ(watch.ElapsedSeconds(), 0.0f);
    watch.Start();
    EXPECT_GE(watch.ElapsedSeconds(), 0.0f);
    EXPECT_TRUE(watch.IsRunning());
}

TEST(ToDecimal, PrintsUnsignedNumbers)
{
    EXPECT_EQ(ToDecimal(0), "0");
    // The largest 64-bit unsigned value, 2^64 - 1, prints in full.
    EXPECT_EQ(ToDecimalW(18446744073709551615ull), L"18446744073709551615");
}

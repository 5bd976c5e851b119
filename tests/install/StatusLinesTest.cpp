/*
 * Checks the helpers that turn an uninstaller's output into values. Raw bytes are decoded to wide
 * text up to the first NUL under a code page, and the text is cut into lines at line feeds only. A
 * value is taken after a key that starts its line, then read as bounded text, a trimmed word, a
 * number or a code page. Each test walks a table of inputs with their expected results and adds
 * the input's length to any failure message to tell the rows apart.
 */
#include <gtest/gtest.h>

#include "install/StatusLines.h"

using namespace Install;

using namespace StatusLines;

TEST(StatusLines, SplitsChunksIntoLinesAtLineFeeds)
{
    using Lines = std::vector<std::wstring_view>;
    const struct {
        std::wstring chunk;
        Lines lines;
    } cases[] = {
        {L"", {}},
        {L"\n", {L""}},
        {L"a", {L"a"}},
        {L"a\n", {L"a"}},
        {L"a\r\nb\r\n", {L"a\r", L"b\r"}},
        {L"a\n\nb", {L"a", L"", L"b"}},
        {L"a\rb", {L"a\rb"}},
        {std::wstring(L"a\nb\0c\nd", 7), {L"a", L"b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitChunkIntoLines(c.chunk), c.lines) << c.chunk.size();
}

TEST(StatusLines, KeyMustBeginTheLine)
{
    EXPECT_EQ(ValueAfterKey(L"ExePath=/a", L"ExePath="), std::optional<std::wstring_view>(L"/a"));
    // A key found later in the line, as "ExePath=" inside "UninstExePath=", does not count;
    // matching is also case-sensitive and allows no leading blank.
    EXPECT_EQ(ValueAfterKey(L"UninstExePath=/a", L"ExePath="), std::nullopt);
    EXPECT_EQ(ValueAfterKey(L" ExePath=/a", L"ExePath="), std::nullopt);
    EXPECT_EQ(ValueAfterKey(L"exepath=/a", L"ExePath="), std::nullopt);
}

TEST(StatusLines, TextValuesLongerThan771CharactersReadAsEmpty)
{
    EXPECT_EQ(TextValue(std::wstring(771, L'x')), std::wstring(771, L'x'));
    EXPECT_EQ(TextValue(std::wstring(772, L'x')), L"");
    EXPECT_EQ(TextValue(std::wstring(10000, L'x')), L"");
    EXPECT_EQ(TextValue(L""), L"");
    EXPECT_EQ(TextValue(L" a b \r"), L" a b \r");
    EXPECT_EQ(TrimmedValue(L" \tSuccess \r"), L"Success");
    // The 771-character limit is checked before trimming: one blank plus 771 characters is 772, so
    // the value reads as empty though its trimmed form would fit.
    EXPECT_EQ(TrimmedValue(L" " + std::wstring(771, L'x')), L"");
}

TEST(StatusLines, NumbersReadLikeScanfAndFallBackToZero)
{
    const struct {
        std::wstring text;
        double number;
    } doubles[] = {
        {L"0.5", 0.5},
        {L"  0.25\r", 0.25},
        {L"+1", 1},
        {L"-2.5", -2.5},
        {L"1e2", 100},
        {L"0.7abc", 0.7},
        {L"abc", 0},
        {L"", 0},
        {L"1e999", 0},
        {L"nan", 0},
        {L"inf", 0},
        {L"\x4e2d"
         L"1",
         0},
        {L"0,5", 0},
    };
    for (const auto& c : doubles) EXPECT_EQ(NumberValue(c.text), c.number) << c.text.size();

    // Integers read as 32-bit unsigned with negatives wrapped: -1 gives 4294967295 and -2147483648
    // gives 2147483648, while anything below -2147483648 or above 4294967295 gives 0.
    const struct {
        std::wstring text;
        uint32_t number;
    } integers[] = {
        {L"5000", 5000},
        {L"-1", 4294967295u},
        {L" 12x", 12},
        {L"-2147483648", 2147483648u},
        {L"4294967295", 4294967295u},
        {L"4294967296", 0},
        {L"-2147483649", 0},
        {L"99999999999999999999999", 0},
        {L"x", 0},
        {L"", 0},
    };
    for (const auto& c : integers) EXPECT_EQ(UnsignedValue(c.text), c.number) << c.text.size();
}

TEST(StatusLines, PackageCodePages)
{
    // Only "UTF8" in exactly that case names 65001, with blanks or a CR around it trimmed; a
    // number counts only when the whole value is digits and the page is accepted, so 936 and 1252
    // pass while 70000, 12345, "936x" and "-936" give 0.
    const struct {
        std::wstring value;
        unsigned codePage;
    } cases[] = {
        {L"UTF8", 65001}, {L" UTF8\r", 65001}, {L"utf8", 0}, {L"ACP", 0},  {L"936", 936},
        {L"936\r", 936},  {L"1252", 1252},     {L"gbk", 0},  {L"936x", 0}, {L"-936", 0},
        {L"70000", 0},    {L"12345", 0},       {L"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PackageCodePage(c.value), c.codePage) << c.value.size();
}

TEST(StatusLines, DecodesChunksUpToTheFirstNulAndKeepsWhatCanBeDecoded)
{
    // Code page 0 decodes as UTF-8, as the GBK bytes read with it further down show.
    EXPECT_EQ(DecodeChunk("State=Success\n", 0), L"State=Success\n");
    EXPECT_EQ(DecodeChunk(std::string("A=1\0B=2", 7), 0), L"A=1");
    EXPECT_EQ(DecodeChunk("\xb0\xb2\xd7\xb0", 936), L"安装");
    EXPECT_EQ(DecodeChunk("\xe5\xae\x89", 65001), L"安");
    // A byte that is not UTF-8 (as a GBK text read before its "Encode=") or a character cut
    // at the end of a chunk spoils only itself, never the lines around it.
    EXPECT_EQ(DecodeChunk("\xb0\xb2\nState=Fail\n", 0), L"\uFFFD\uFFFD\nState=Fail\n");
    EXPECT_EQ(DecodeChunk("State=Fail\n\xe5\xae", 65001), L"State=Fail\n\uFFFD\uFFFD");
}

/*
 * Runs SplitCommandLine over a table of command lines, each paired with the exact argument list it
 * must give. The table covers blanks and tabs, quoted spaces and the counting of backslashes
 * before a quote. It also covers doubled quotes and an unterminated quote that runs to the end of
 * the line.
 */
#include <gtest/gtest.h>

#include "platform/CommandLine.h"

using platform::SplitCommandLine;

// One table row: the raw command line and the arguments it must yield, program name first.
struct SplitCase {
    const wchar_t* line;
    std::vector<std::wstring> expected;
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, FollowsTheWindowsRules)
{
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().expected);
}

// In the program-name row, the first token ends at the next quote with its backslashes kept, while
// every later row follows the argument escaping rules.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    testing::Values(SplitCase{L"", {}}, SplitCase{L"prog", {L"prog"}}, SplitCase{L"prog  a\tb ", {L"prog", L"a", L"b"}},
                    SplitCase{L"\"/opt/my dir/setup.exe\" /S", {L"/opt/my dir/setup.exe", L"/S"}},
                    // the program name takes no escapes
                    SplitCase{L"\"C:\\dir\\\" x", {L"C:\\dir\\", L"x"}},
                    SplitCase{L"p \"a b\" c", {L"p", L"a b", L"c"}},
                    SplitCase{L"p a\\\\b", {L"p", L"a\\\\b"}},       // backslashes alone are literal
                    SplitCase{L"p a\\\"b", {L"p", L"a\"b"}},         // 2n+1 backslashes: literal quote
                    SplitCase{L"p a\\\\\"b c\"", {L"p", L"a\\b c"}}, // 2n backslashes: quote groups
                    SplitCase{L"p \"\"", {L"p", L""}},               // an empty quoted argument
                    SplitCase{L"p \"a\"\"b\"", {L"p", L"a\"b"}},     // "" inside quotes
                    SplitCase{L"p /D=/opt/Tessaly App", {L"p", L"/D=/opt/Tessaly", L"App"}},
                    SplitCase{L"p \"unterminated arg", {L"p", L"unterminated arg"}}));

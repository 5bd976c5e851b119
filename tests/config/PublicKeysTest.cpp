/*
 * Checks that PublicKeyLines turns a built-in and a configured key list, both wide strings, into
 * separate narrow lines. Spaces, tabs and line breaks split the keys. Built-in keys come first in
 * their own order, then the configured ones, and a key already seen is dropped.
 */
#include <gtest/gtest.h>

#include "config/PublicKeys.h"

namespace {

using Lines = std::vector<std::string>;

TEST(PublicKeyLines, BuiltInKeysComeFirstAndConfiguredOnesAddUp)
{
    struct Case {
        const wchar_t* builtin;
        const wchar_t* configured;
        Lines expected;
    };
    const Case cases[] = {
        {L"", L"", {}},
        {L"  \t", L" \r\n ", {}},
        {L"RWQbuiltin", L"", {"RWQbuiltin"}},
        {L"", L"RWQone", {"RWQone"}},
        {L"RWQbuiltin", L"RWQone  RWQtwo", {"RWQbuiltin", "RWQone", "RWQtwo"}},
        {L"RWQa RWQb", L"\tRWQc\r\nRWQd ", {"RWQa", "RWQb", "RWQc", "RWQd"}},
        // A key configured again beside the built-in one is one key.
        {L"RWQa", L"RWQb RWQa RWQb", {"RWQa", "RWQb"}},
    };
    // The streamed note prints both inputs, so a failing row can be told apart from the others.
    for (const Case& c : cases)
        EXPECT_EQ(PublicKeyLines(c.builtin, c.configured), c.expected)
            << testing::PrintToString(std::wstring(c.builtin)) << " + "
            << testing::PrintToString(std::wstring(c.configured));
}

} // namespace

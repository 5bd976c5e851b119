/*
 * Checks that JoinArguments and the two splitters agree. Each name in a list built to break simple
 * quoting is joined, alone and after common option prefixes, and must split back to the same
 * arguments in the same order. Plain arguments must stay unquoted, and the first argument given to
 * SplitArguments takes escapes, unlike a program name.
 */
#include <gtest/gtest.h>

#include "platform/CommandLine.h"

using platform::JoinArguments;
using platform::SplitArguments;
using platform::SplitCommandLine;

namespace {

// Names a directory or an option value may hold, chosen to break a naive quoting.
const std::vector<std::wstring> kHostileNames = {
    L"",
    L"plain",
    L"/opt/my dir",
    L"/tmp/x/evil\" -x=\"dir",
    L"/tmp/dir\\",
    L"/tmp/dir\\\\",
    L"dir with trailing blank ",
    L"C:\\Program Files\\",
    L"a\\\"b",
    L"\\\\\"\\\"",
    L"\"",
    L"\"\"",
    L"\" \"",
    L"-x=1",
    L"-leading dash",
    L"tab\there",
    L"new\nline",
    L"\\",
    L"   ",
    L"un\"balanced",
    L"中文 目录",
};

} // namespace

TEST(JoinArguments, EveryHostileNameComesBackAsExactlyOneArgument)
{
    for (const std::wstring& name : kHostileNames) {
        // Each name is tried bare and glued to option prefixes, between two fixed arguments, so a
        // quote or backslash that leaks would change the count or the neighbours.
        for (const std::wstring& token : {name, L"-instdir=" + name, L"/D=" + name, L"_?=" + name}) {
            const std::vector<std::wstring> arguments = {L"/S", token, L"-dsc=true"};
            EXPECT_EQ(SplitArguments(JoinArguments(arguments)), arguments) << JoinArguments(arguments);
        }
    }
}

TEST(JoinArguments, AllTheNamesTogetherAndAfterAProgramNameComeBackInOrder)
{
    const std::wstring line = L"\"/opt/setup dir/setup.exe\" " + JoinArguments(kHostileNames);
    std::vector<std::wstring> expected = {L"/opt/setup dir/setup.exe"};
    expected.insert(expected.end(), kHostileNames.begin(), kHostileNames.end());
    EXPECT_EQ(SplitCommandLine(line), expected);
}

TEST(JoinArguments, PlainArgumentsStayReadable)
{
    EXPECT_EQ(JoinArguments({L"/S", L"-dsc=true", L"/D=/opt/Tessaly"}), L"/S -dsc=true /D=/opt/Tessaly");
    EXPECT_EQ(JoinArguments({L"-instdir=/opt/my dir"}), L"\"-instdir=/opt/my dir\"");
    EXPECT_EQ(JoinArguments({L"/tmp/dir\\"}), L"/tmp/dir\\"); // a backslash alone means itself
    // Once the argument is quoted, a trailing backslash is doubled so it cannot escape the closing
    // quote; unquoted, it stays single.
    EXPECT_EQ(JoinArguments({L"my dir\\"}), L"\"my dir\\\\\"");
    EXPECT_EQ(JoinArguments({}), L"");
}

TEST(SplitArguments, TheFirstArgumentFollowsTheArgumentRules)
{
    // Unlike a program name, a leading quoted argument takes escapes.
    EXPECT_EQ(SplitArguments(L"\"a\\\"b\" c"), (std::vector<std::wstring>{L"a\"b", L"c"}));
    EXPECT_EQ(SplitArguments(L"  -x=1   -y=\"2 3\" "), (std::vector<std::wstring>{L"-x=1", L"-y=2 3"}));
    EXPECT_TRUE(SplitArguments(L"").empty());
}

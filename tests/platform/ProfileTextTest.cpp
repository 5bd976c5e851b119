/*
 * Tests for reading and editing INI-style profile text through FindProfileValue and
 * SetProfileValue. Lookups and edits are each driven by a table of named cases run as
 * parameterized gtest suites. A refusal test lists section, key and value inputs that cannot be
 * written as one line. A round-trip test feeds each edit's output into the next edit and reads
 * both the new key and an untouched key back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ProfileText.h"

using platform::FindProfileValue;
using platform::SetProfileValue;

namespace {

// One lookup case: std::nullopt in expected means the key must not be found, while an empty
// wstring means it is found with an empty value.
struct FindCase {
    const char* name;
    std::string text;
    std::wstring section;
    std::wstring key;
    std::optional<std::wstring> expected;
};

// gtest calls this overload when it prints a failing parameter, so a failure shows only the case
// name instead of the struct's raw bytes.
void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindProfileValueTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindProfileValueTest, FollowsTheProfileRules)
{
    const FindCase& c = GetParam();
    EXPECT_EQ(FindProfileValue(c.text, c.section, c.key), c.expected);
}

// Holds a leading comment line and a blank line between the two sections; five cases share it.
const std::string kTwoSections = "; settings\n[Install]\nDownloadType=3\n\n[Other]\nKey=other\n";

// The generator lambda turns each case name into the test name, so names must be unique and use
// only letters, digits and underscores. In first_section_wins, the headers [S] and [s] match the
// same name and only the first is searched, so b is not found. In nul_bytes_are_text, the explicit
// length 11 keeps the embedded NUL that a plain literal would end at.
INSTANTIATE_TEST_SUITE_P(
    Rules, FindProfileValueTest,
    testing::Values(
        FindCase{"plain", kTwoSections, L"Install", L"DownloadType", L"3"},
        FindCase{"second_section", kTwoSections, L"Other", L"Key", L"other"},
        FindCase{"names_ignore_case", kTwoSections, L"iNSTALL", L"downloadtype", L"3"},
        FindCase{"key_of_another_section", kTwoSections, L"Install", L"Key", std::nullopt},
        FindCase{"missing_section", kTwoSections, L"Uninstall", L"Key", std::nullopt},
        FindCase{"blanks_around_everything", "  [ Install ]  \n\t Key \t=  a value \t\n", L"Install", L"Key",
                 L"a value"},
        FindCase{"double_quotes_removed", "[S]\nk=\" padded \"\n", L"S", L"k", L" padded "},
        FindCase{"single_quotes_removed", "[S]\nk='x'\n", L"S", L"k", L"x"},
        FindCase{"mismatched_quotes_kept", "[S]\nk=\"x'\n", L"S", L"k", L"\"x'"},
        FindCase{"lone_quote_kept", "[S]\nk=\"\n", L"S", L"k", L"\""},
        FindCase{"only_one_pair_removed", "[S]\nk=\"\"x\"\"\n", L"S", L"k", L"\"x\""},
        FindCase{"empty_value_is_found", "[S]\nk=\n", L"S", L"k", L""},
        FindCase{"equals_in_value", "[S]\nk=a=b\n", L"S", L"k", L"a=b"},
        FindCase{"first_key_wins", "[S]\nk=1\nK=2\n", L"S", L"k", L"1"},
        FindCase{"first_section_wins", "[S]\na=1\n[s]\nb=2\n", L"S", L"b", std::nullopt},
        FindCase{"key_before_any_section", "k=1\n[S]\n", L"S", L"k", std::nullopt},
        FindCase{"comment_is_no_key", "[S]\n;k=1\n", L"S", L";k", std::nullopt},
        FindCase{"line_without_equals", "[S]\nk\n", L"S", L"k", std::nullopt},
        FindCase{"unclosed_header_is_no_section", "[S\nk=1\n", L"S", L"k", std::nullopt},
        FindCase{"crlf_lines", "[S]\r\nk=v\r\n", L"S", L"k", L"v"},
        FindCase{"byte_order_mark", "\xEF\xBB\xBF[S]\nk=v\n", L"S", L"k", L"v"},
        FindCase{"utf8_text", "[S]\n\xE5\x90\x8D=\xE5\x80\xBC\n", L"S", L"\x540D", L"\x503C"},
        FindCase{"invalid_bytes_read_as_replacement", "[S]\nk=a\xFF\xC0\x80z\n", L"S", L"k", L"a\xFFFD\xFFFD\xFFFDz"},
        FindCase{"nul_bytes_are_text", std::string("[S]\nk=a\0b\n", 11), L"S", L"k", std::wstring(L"a\0b", 3)},
        FindCase{"empty_text", "", L"S", L"k", std::nullopt}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// One edit case: the exact bytes expected from editing before, compared whole so that untouched
// lines must come out unchanged.
struct SetCase {
    const char* name;
    std::string before;
    std::wstring section;
    std::wstring key;
    std::wstring value;
    std::string after;
};

void PrintTo(const SetCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetProfileValueTest : public testing::TestWithParam<SetCase> {};

TEST_P(SetProfileValueTest, ChangesOnlyItsKey)
{
    const SetCase& c = GetParam();
    // Compares the optional result with a plain string, so a refused edit (nullopt) fails the
    // case.
    EXPECT_EQ(SetProfileValue(c.before, c.section, c.key, c.value), c.after);
}

// In replace_keeps_comments_and_others, the matched line is rewritten as K=new in the caller's
// spelling, dropping the old blanks and trailing text. A new key goes after the section's last
// non-blank line, ahead of the blank line. A new section follows a blank line, and a line end is
// added first when the text lacks one.
INSTANTIATE_TEST_SUITE_P(
    Edits, SetProfileValueTest,
    testing::Values(
        SetCase{"new_text", "", L"Install", L"AppName", L"Tessaly", "[Install]\nAppName=Tessaly\n"},
        SetCase{"replace_keeps_comments_and_others", "; c\n[S]\n  k = old ; not a comment\nx=1\n[T]\nk=2\n", L"s", L"K",
                L"new", "; c\n[S]\nK=new\nx=1\n[T]\nk=2\n"},
        SetCase{"add_key_after_last_line_of_section", "[S]\na=1\n\n[T]\nb=2\n", L"S", L"c", L"3",
                "[S]\na=1\nc=3\n\n[T]\nb=2\n"},
        SetCase{"add_key_to_empty_section_at_end", "[S]", L"S", L"k", L"v", "[S]\nk=v\n"},
        SetCase{"add_section_after_text_without_line_end", "[S]\na=1", L"T", L"k", L"v", "[S]\na=1\n\n[T]\nk=v\n"},
        SetCase{"keeps_crlf_style", "[S]\r\na=1\r\n", L"S", L"b", L"2", "[S]\r\na=1\r\nb=2\r\n"},
        SetCase{"keeps_byte_order_mark", "\xEF\xBB\xBF[S]\nk=1\n", L"S", L"k", L"2", "\xEF\xBB\xBF[S]\nk=2\n"},
        SetCase{"keeps_invalid_bytes_elsewhere", "[S]\nx=\xFF\xFE\nk=1\n", L"S", L"k", L"2", "[S]\nx=\xFF\xFE\nk=2\n"},
        SetCase{"first_duplicate_changes", "[S]\nk=1\nk=2\n", L"S", L"k", L"3", "[S]\nk=3\nk=2\n"},
        SetCase{"utf8_value", "", L"S", L"k", L"\x5B89\x88C5", "[S]\nk=\xE5\xAE\x89\xE8\xA3\x85\n"}),
    [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// Each entry must yield nullopt: a value with a line break, CR or NUL; a key with '=', a leading
// blank, or a leading '[' or ';'; an empty key or section; or a section containing ']'.
TEST(SetProfileValueRefusal, RefusesWhatCannotBeOneLine)
{
    const std::string text = "[S]\nk=1\n";
    struct Refused {
        std::wstring section, key, value;
    };
    for (const Refused& r : {Refused{L"S", L"k", L"two\nlines"}, Refused{L"S", L"k", L"cr\r"},
                             Refused{L"S", L"k", std::wstring(L"nul\0", 4)}, Refused{L"S", L"a=b", L"v"},
                             Refused{L"S", L"", L"v"}, Refused{L"", L"k", L"v"}, Refused{L"S]", L"k", L"v"},
                             Refused{L"S", L" k", L"v"}, Refused{L"S", L"[k", L"v"}, Refused{L"S", L";k", L"v"}}) {
        // All entries run inside one test, so the streamed message names which entry failed.
        EXPECT_EQ(SetProfileValue(text, r.section, r.key, r.value), std::nullopt)
            << "section '" << testing::PrintToString(r.section) << "' key " << testing::PrintToString(r.key);
    }
}

TEST(SetProfileValueRoundTrip, WrittenValuesReadBack)
{
    std::string text = "; kept\n[Install]\nAppName=x\n";
    // Covers an empty value, repeated '=', non-ASCII code points, a path and a 100000-character
    // line.
    const std::wstring values[] = {
        L"", L"plain", L"a=b=c", L"\x5B89\x88C5\x76EE\x5F55", L"/opt/Tessaly", std::wstring(100000, L'x')};
    for (const std::wstring& value : values) {
        auto changed = SetProfileValue(text, L"Install", L"DeviceID", value);
        ASSERT_TRUE(changed);
        // The text is carried forward, so the first pass adds DeviceID and every later pass
        // replaces it.
        text = *changed;
        EXPECT_EQ(FindProfileValue(text, L"Install", L"DeviceID"), value);
        EXPECT_EQ(FindProfileValue(text, L"Install", L"AppName"), L"x");
    }
    // starts_with needs C++20 and shows that the comment line before the section survives every
    // edit.
    EXPECT_TRUE(text.starts_with("; kept\n"));
}

} // namespace

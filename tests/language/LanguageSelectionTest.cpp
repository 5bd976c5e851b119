// Loading a language's strings from "language.json" and the choices around it.
#include <gtest/gtest.h>

#include "language/LanguageFile.h"
#include "language/LanguageSelection.h"
#include "support/ScratchFolder.h"
#include "uilib/LanguageStrings.h"

namespace {

using namespace Language;

// Id 2 has only en-US and id 3 holds non-ASCII text, so both a missing language and UTF-8 decoding
// are exercised.
const std::string kLanguageFile = R"([
  {"id": 1, "en-US": "Install", "de-DE": "Installieren", "tr-TR": "Kur"},
  {"id": 2, "en-US": "Browse"},
  {"id": 3, "en-US": "安装", "de-DE": "Ünïcode ✓"}
])";

// The strings are cleared before and after each test, so no test sees what another one loaded.
class LanguageStrings : public ::testing::Test {
protected:
    void SetUp() override { SkinUI::ClearLanguageStrings(); }
    void TearDown() override { SkinUI::ClearLanguageStrings(); }

    static std::wstring Text(int id)
    {
        const std::wstring* text = SkinUI::FindLanguageString(std::to_wstring(id));
        return text ? *text : L"<none>";
    }
};

TEST_F(LanguageStrings, CodeWinsOverIndexAndLoadsItsTexts)
{
    EXPECT_EQ(SetLanguage(0, L"de-DE", kLanguageFile), 5);
    EXPECT_EQ(Text(1), L"Installieren");
    EXPECT_EQ(Text(2), L"") << "an entry without the language registers an empty text";
    EXPECT_EQ(Text(3), L"Ünïcode ✓");
}

// The index decides when the code is empty or unknown, and an out-of-range index such as 15 or -1
// falls back to 0. A known code wins, and codes compare exactly, so "de-de" leaves index 9 in
// force, whose text for id 1 is empty.
TEST_F(LanguageStrings, IndexChoosesWhenTheCodeIsEmptyOrUnknown)
{
    struct Case {
        int index;
        const wchar_t* code;
        int result;
        const wchar_t* text1;
    } cases[] = {{4, L"", 4, L"Kur"},      {4, L"xx-XX", 4, L"Kur"}, {15, L"", 0, L"Install"},
                 {-1, L"", 0, L"Install"}, {0, L"tr-TR", 4, L"Kur"}, {9, L"de-de", 9, L""}};
    for (const Case& c : cases) {
        SkinUI::ClearLanguageStrings();
        EXPECT_EQ(SetLanguage(c.index, c.code, kLanguageFile), c.result) << c.index;
        EXPECT_EQ(Text(1), c.text1) << c.index;
    }
}

TEST_F(LanguageStrings, MissingEmptyOrOversizedFileLoadsNothingAndGivesZero)
{
    EXPECT_EQ(SetLanguage(5, L"", std::nullopt), 0);
    EXPECT_EQ(SetLanguage(5, L"", std::string()), 0);
    // The valid table is padded with blanks to one byte over kMaxLanguageFileSize, so only its
    // size can refuse it.
    std::string huge(kMaxLanguageFileSize + 1, ' ');
    huge.replace(0, kLanguageFile.size(), kLanguageFile);
    EXPECT_EQ(SetLanguage(5, L"", huge), 0);
    EXPECT_EQ(Text(1), L"<none>");
}

TEST_F(LanguageStrings, BrokenJsonLoadsNothingButKeepsTheChoice)
{
    EXPECT_EQ(SetLanguage(5, L"", std::string(R"([{"id": 1, "de-DE": "x")")), 5);
    EXPECT_EQ(Text(1), L"<none>");
}

// Members may come as an object, not only an array, and are kept in order; members that are not
// objects are skipped. A missing, non-numeric or over-32-bit id reads as 0, a number text is
// written out as "5", and a null or array text reads as empty. Of the seven members, five entries
// remain.
TEST(LanguageFile, OddEntriesAreToleratedAndKeptInOrder)
{
    const auto entries = ParseLanguageFile(R"({"a": {"id": 7, "en-US": "seven"}, "b": 12, "c": [1],
        "d": {"en-US": "no id"}, "e": {"id": "abc", "en-US": ["not text"]}, "f": {"id": 1e30, "en-US": 5},
        "g": {"id": -3, "en-US": null}})",
                                           "en-US");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 5u);
    EXPECT_EQ((*entries)[0].id, 7);
    EXPECT_EQ((*entries)[0].text, L"seven");
    EXPECT_EQ((*entries)[1].id, 0);
    EXPECT_EQ((*entries)[1].text, L"no id");
    EXPECT_EQ((*entries)[2].id, 0);
    EXPECT_EQ((*entries)[2].text, L"");
    EXPECT_EQ((*entries)[3].id, 0) << "an id that does not fit in 32 bits";
    EXPECT_EQ((*entries)[3].text, L"5");
    EXPECT_EQ((*entries)[4].id, -3);
    EXPECT_EQ((*entries)[4].text, L"");

    EXPECT_TRUE(ParseLanguageFile("42", "en-US")->empty());
    EXPECT_FALSE(ParseLanguageFile("", "en-US"));
    EXPECT_FALSE(ParseLanguageFile(std::string(100000, '['), "en-US")) << "deep nesting is refused, not recursed";
}

// The earlier installation's choice comes from "Language" under [Install] in its config.ini.
// Without the file the index is 0 and English is loaded. RecordedLanguageIndex gives nothing then,
// and also for a code the table lacks, but it gives 0 when the key is missing.
TEST_F(LanguageStrings, EarlierInstallationsLanguage)
{
    testing_support::ScratchFolder folder;
    EXPECT_EQ(LanguageOfInstallation(folder.Path(), kLanguageFile), 0) << "no config.ini";
    EXPECT_EQ(Text(1), L"Install");
    EXPECT_EQ(RecordedLanguageIndex(folder.Path()), std::nullopt);

    folder.WriteFile("config.ini", "[Install]\nLanguage=de-DE\n");
    EXPECT_EQ(LanguageOfInstallation(folder.Path(), kLanguageFile), 5);
    EXPECT_EQ(Text(1), L"Installieren");
    EXPECT_EQ(RecordedLanguageIndex(folder.Path()), 5);

    folder.WriteFile("config.ini", "[Install]\nLanguage=sv-SE\n");
    EXPECT_EQ(RecordedLanguageIndex(folder.Path()), std::nullopt) << "a code the table does not list";

    folder.WriteFile("config.ini", "[install]\nOther=1\n");
    EXPECT_EQ(LanguageOfInstallation(folder.Path(), kLanguageFile), 0) << "a missing key reads as en-US";
    EXPECT_EQ(RecordedLanguageIndex(folder.Path()), 0);
    EXPECT_EQ(LanguageOfInstallation(folder.Path(), std::nullopt), 0);
}

TEST(LanguageChoice, StartupIndexAndPackageCode)
{
    // The order of preference is -language, then the earlier installation, then the locale, which
    // falls back to 0 when it names no listed language.
    EXPECT_EQ(StartupLanguageIndex(4, 5, "de_DE.UTF-8"), 4) << "-language=4 wins over the earlier installation";
    EXPECT_EQ(StartupLanguageIndex(-1, 9, "de_DE.UTF-8"), 9) << "the earlier installation wins over the locale";
    EXPECT_EQ(StartupLanguageIndex(-1, std::nullopt, "es_ES.UTF-8"), 7);
    EXPECT_EQ(StartupLanguageIndex(-1, std::nullopt, "zh_CN.UTF-8"), 1);
    EXPECT_EQ(StartupLanguageIndex(-1, std::nullopt, "sv_SE.UTF-8"), 0);
    EXPECT_EQ(StartupLanguageIndex(-1, std::nullopt, ""), 0);

    // GetLanguageCode gives the empty string for no index or for one outside the table.
    EXPECT_EQ(GetLanguageCode(std::nullopt), L"") << "no language combo";
    EXPECT_EQ(GetLanguageCode(4), L"tr-TR");
    EXPECT_EQ(GetLanguageCode(-1), L"");
    EXPECT_EQ(GetLanguageCode(15), L"");
}

} // namespace

// The language table, the LANGID table and the user's locale as a language index.
#include <gtest/gtest.h>

#include "language/LanguageTable.h"
#include "language/LocaleLanguage.h"

namespace {

using namespace Language;

// Index and code convert both ways for every listed language, while unknown codes give -1 and
// indexes outside the table give an empty code.
TEST(LanguageTable, CodesAndIndexesRoundTrip)
{
    for (int i = 0; i < kLanguageCount; ++i) EXPECT_EQ(LanguageIndexOfCode(LanguageCodeOfIndex(i)), i);
    EXPECT_EQ(LanguageIndexOfCode("tr-TR"), 4);
    EXPECT_EQ(LanguageIndexOfCode("de-de"), -1) << "codes are compared exactly";
    EXPECT_EQ(LanguageIndexOfCode(""), -1);
    EXPECT_EQ(LanguageCodeOfIndex(-1), "");
    EXPECT_EQ(LanguageCodeOfIndex(15), "");
}

TEST(LanguageTable, LangIdsMapToTheirLanguage)
{
    // Listed LANGIDs map directly. An unlisted variant takes its language when it shares the low
    // ten bits of a listed one, as 2070 with 1046 gives 8 and 2055 with 1031 gives 5. Chinese
    // variants outside the list, such as 0x7C04, give 0, as do 0 and unlisted languages.
    struct Case {
        unsigned langId;
        int index;
    } cases[] = {{1033, 0},
                 {2052, 1},
                 {4100, 1},
                 {1028, 2},
                 {3076, 2},
                 {5124, 2},
                 {1057, 3},
                 {1055, 4},
                 {1031, 5},
                 {1036, 6},
                 {1034, 7},
                 {3082, 7},
                 {2058, 7},
                 {20490, 7},
                 {1046, 8},
                 {1041, 9},
                 {1042, 10},
                 {1045, 11},
                 {1043, 12},
                 {2067, 12},
                 {1040, 13},
                 {1049, 14},
                 {0, 0},
                 {2057, 0},
                 // Variants the table does not list take their language; other languages English.
                 {2070, 8},
                 {21514, 7},
                 {2055, 5},
                 {3084, 6},
                 {1053, 0},
                 {1058, 0},
                 {0x7C04, 0}};
    for (const Case& c : cases) EXPECT_EQ(IndexFromLangId(c.langId), c.index) << c.langId;
}

// The first of the three arguments that is neither null nor empty is returned; with none, the
// result is empty.
TEST(LocaleLanguage, FirstNonEmptyVariableDecides)
{
    EXPECT_EQ(MessagesLocale("de_DE.UTF-8", "fr_FR", "en_US"), "de_DE.UTF-8");
    EXPECT_EQ(MessagesLocale("", "fr_FR", "en_US"), "fr_FR");
    EXPECT_EQ(MessagesLocale(nullptr, "", "ja_JP.UTF-8"), "ja_JP.UTF-8");
    EXPECT_EQ(MessagesLocale(nullptr, nullptr, nullptr), "");
}

// A locale is read as language and optional territory, with case ignored and the codeset and
// modifier dropped: "ES_ar.utf8@euro" gives 11274 and a bare "zh" gives 2052. C, POSIX, empty,
// unknown or malformed locales give no LANGID and index 0. A LANGID outside the table, like 1053
// for sv_SE, also gives index 0.
TEST(LocaleLanguage, LocalesMapToLangIdsAndIndexes)
{
    struct Case {
        const char* locale;
        std::optional<unsigned> langId;
        int index;
    } cases[] = {
        {"en_US.UTF-8", 1033, 0},
        {"zh_TW.UTF-8", 1028, 2},
        {"zh_CN.UTF-8", 2052, 1},
        {"zh_SG", 4100, 1},
        {"zh_HK.UTF-8", 3076, 2},
        {"zh", 2052, 1},
        {"es_ES.UTF-8", 3082, 7},
        {"es_MX", 2058, 7},
        {"ES_ar.utf8@euro", 11274, 7},
        {"de_DE.ISO-8859-15@euro", 1031, 5},
        {"de", 1031, 5},
        {"pt_BR.UTF-8", 1046, 8},
        {"pt_PT.UTF-8", 2070, 8},
        {"de_AT.UTF-8", 3079, 5},
        {"sv_SE.UTF-8", 1053, 0},
        {"nl_BE.UTF-8", 2067, 12},
        {"ru_RU.KOI8-R", 1049, 14},
        {"en_GB.UTF-8", 2057, 0},
        {"C", std::nullopt, 0},
        {"POSIX", std::nullopt, 0},
        {"C.UTF-8", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"xx_YY.UTF-8", std::nullopt, 0},
        {"de_", std::nullopt, 0},
        {"_DE", std::nullopt, 0},
        {"d1_DE", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LangIdFromLocale(c.locale), c.langId) << c.locale;
        EXPECT_EQ(IndexFromUiLanguage(c.locale), c.index) << c.locale;
    }
}

} // namespace

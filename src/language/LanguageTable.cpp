#include "language/LanguageTable.h"

#include <algorithm>

namespace Language {

namespace {

struct LangIdIndex {
    unsigned langId;
    int index;
};

constexpr LangIdIndex kLangIdIndex[] = {{1033, 0},
                                        // Chinese: Simplified (China, Singapore) and Traditional (Taiwan,
                                        // Hong Kong, Macao) share a primary language, so each is listed.
                                        {2052, 1},
                                        {4100, 1},
                                        {1028, 2},
                                        {3076, 2},
                                        {5124, 2},
                                        {1057, 3},
                                        {1055, 4},
                                        {1031, 5},
                                        {1036, 6},
                                        // Every Spanish variant: traditional and modern sort, and the Americas.
                                        {1034, 7},
                                        {2058, 7},
                                        {3082, 7},
                                        {4106, 7},
                                        {5130, 7},
                                        {6154, 7},
                                        {7178, 7},
                                        {8202, 7},
                                        {9226, 7},
                                        {10250, 7},
                                        {11274, 7},
                                        {12298, 7},
                                        {13322, 7},
                                        {14346, 7},
                                        {15370, 7},
                                        {16394, 7},
                                        {17418, 7},
                                        {18442, 7},
                                        {19466, 7},
                                        {20490, 7},
                                        {1046, 8},
                                        {1041, 9},
                                        {1042, 10},
                                        {1045, 11},
                                        {1043, 12},
                                        {2067, 12},
                                        {1040, 13},
                                        {1049, 14}};

// A variant of a table language that the table does not list (Swiss German, Canadian French,
// Brazilian or European Portuguese, ...) takes its language's text, not English: the primary
// language is the LANGID's low ten bits.
constexpr unsigned kPrimaryLanguageMask = 0x3FF;
constexpr unsigned kChinesePrimaryLanguage = 0x04;

} // namespace

int LanguageIndexOfCode(std::string_view code)
{
    const auto it = std::find(kLanguageCodes.begin(), kLanguageCodes.end(), code);
    return it == kLanguageCodes.end() ? -1 : static_cast<int>(it - kLanguageCodes.begin());
}

std::string_view LanguageCodeOfIndex(int index)
{
    return index >= 0 && index < kLanguageCount ? kLanguageCodes[index] : std::string_view();
}

int IndexFromLangId(unsigned langId)
{
    for (const LangIdIndex& entry : kLangIdIndex)
        if (entry.langId == langId) return entry.index;
    const unsigned primary = langId & kPrimaryLanguageMask;
    // An unlisted Chinese variant could be either script: English is no worse a guess.
    if (primary == kChinesePrimaryLanguage) return 0;
    for (const LangIdIndex& entry : kLangIdIndex)
        if ((entry.langId & kPrimaryLanguageMask) == primary) return entry.index;
    return 0;
}

} // namespace Language

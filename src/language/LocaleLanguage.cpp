/*
 * Turns the POSIX messages locale into the Windows LANGID for it, and from there into a language
 * index. The locale string is cut down to a lower-case language and territory and looked up
 * exactly in a table of common locales. The LANGID found goes through IndexFromLangId, which also
 * maps unlisted variants of a table language to that language.
 */
#include "language/LocaleLanguage.h"

#include <string>

#include "language/LanguageTable.h"

namespace Language {

namespace {

struct LocaleLangId {
    std::string_view locale; // "ll_TT", or "ll" for the language's primary variant
    unsigned langId;
};

// Windows LANGIDs of the locales a Linux desktop commonly runs with. Locales outside the
// language table are listed too, so that they land on index 0 as they would on Windows.
constexpr LocaleLangId kLocaleLangIds[] = {
    {"en", 1033},     {"en_us", 1033},  {"en_gb", 2057},  {"en_au", 3081},  {"en_ca", 4105},  {"en_nz", 5129},
    {"en_ie", 6153},  {"en_za", 7177},  {"en_in", 16393}, {"en_sg", 18441}, {"zh", 2052},     {"zh_cn", 2052},
    {"zh_tw", 1028},  {"zh_hk", 3076},  {"zh_sg", 4100},  {"zh_mo", 5124},  {"id", 1057},     {"id_id", 1057},
    {"tr", 1055},     {"tr_tr", 1055},  {"de", 1031},     {"de_de", 1031},  {"de_ch", 2055},  {"de_at", 3079},
    {"de_lu", 4103},  {"de_li", 5127},  {"fr", 1036},     {"fr_fr", 1036},  {"fr_be", 2060},  {"fr_ca", 3084},
    {"fr_ch", 4108},  {"fr_lu", 5132},  {"es", 3082},     {"es_es", 3082},  {"es_mx", 2058},  {"es_gt", 4106},
    {"es_cr", 5130},  {"es_pa", 6154},  {"es_do", 7178},  {"es_ve", 8202},  {"es_co", 9226},  {"es_pe", 10250},
    {"es_ar", 11274}, {"es_ec", 12298}, {"es_cl", 13322}, {"es_uy", 14346}, {"es_py", 15370}, {"es_bo", 16394},
    {"es_sv", 17418}, {"es_hn", 18442}, {"es_ni", 19466}, {"es_pr", 20490}, {"es_us", 21514}, {"pt", 1046},
    {"pt_br", 1046},  {"pt_pt", 2070},  {"ja", 1041},     {"ja_jp", 1041},  {"ko", 1042},     {"ko_kr", 1042},
    {"pl", 1045},     {"pl_pl", 1045},  {"nl", 1043},     {"nl_nl", 1043},  {"nl_be", 2067},  {"it", 1040},
    {"it_it", 1040},  {"it_ch", 2064},  {"ru", 1049},     {"ru_ru", 1049},  {"ru_ua", 1049},  {"uk", 1058},
    {"uk_ua", 1058},  {"cs", 1029},     {"cs_cz", 1029},  {"sv", 1053},     {"sv_se", 1053},  {"da", 1030},
    {"da_dk", 1030},  {"fi", 1035},     {"fi_fi", 1035},  {"nb", 1044},     {"nb_no", 1044},  {"el", 1032},
    {"el_gr", 1032},  {"hu", 1038},     {"hu_hu", 1038},  {"ro", 1048},     {"ro_ro", 1048},  {"ar", 1025},
    {"ar_sa", 1025},  {"he", 1037},     {"he_il", 1037},  {"th", 1054},     {"th_th", 1054},  {"vi", 1066},
    {"vi_vn", 1066},  {"ms", 1086},     {"ms_my", 1086},  {"hi", 1081},     {"hi_in", 1081}};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "de_DE.UTF-8@euro" → "de_de"; "" when the text does not start with a language.
std::string LanguageAndTerritory(std::string_view locale)
{
    // Worked: "de_DE.UTF-8@euro" is cut to "de_DE", with language "de" and territory "DE", and
    // gives the key "de_de"; "pt-BR" is accepted with a hyphen. "C" and "POSIX" fail the
    // two-to-three letter rule and give "".
    const size_t end = locale.find_first_of(".@");
    const std::string_view name = locale.substr(0, end);
    const size_t separator = name.find_first_of("_-");
    const std::string_view language = name.substr(0, separator);
    const std::string_view territory =
        separator == std::string_view::npos ? std::string_view() : name.substr(separator + 1);
    if (language.size() < 2 || language.size() > 3) return {};
    for (char c : language)
        if (!IsLetter(c)) return {};
    std::string key;
    for (char c : language) key += Lower(c);
    if (separator == std::string_view::npos) return key;
    // "en_" has a separator but no territory, so it is not read as plain "en".
    if (territory.empty()) return {};
    key += '_';
    for (char c : territory) key += Lower(c);
    return key;
}

} // namespace

std::string_view MessagesLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    // The view points into the caller's string, which must outlive it.
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return value;
    return {};
}

std::optional<unsigned> LangIdFromLocale(std::string_view locale)
{
    const std::string key = LanguageAndTerritory(locale);
    if (key.empty()) return std::nullopt;
    // The match is exact: "de_BE" is not listed and gives nothing, with no fallback to "de".
    for (const LocaleLangId& entry : kLocaleLangIds)
        if (entry.locale == key) return entry.langId;
    return std::nullopt;
}

int IndexFromUiLanguage(std::string_view locale)
{
    const std::optional<unsigned> langId = LangIdFromLocale(locale);
    // Worked: "es_US.UTF-8" gives 21514, which the language table does not list, but its low ten
    // bits match Spanish, so the index is 7. "fr_CA" gives 3084 and lands on French, 6. "uk_UA"
    // gives 1058, a language the table lacks, so 0.
    return langId ? IndexFromLangId(*langId) : 0;
}

} // namespace Language

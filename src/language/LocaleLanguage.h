#pragma once
// The user's interface language, read from the POSIX locale in place of the Windows UI
// language, and expressed as the LANGID that Windows would report for it.

#include <optional>
#include <string_view>

namespace Language {

// The locale that decides the message language: the first non-empty of LC_ALL,
// LC_MESSAGES and LANG (null counts as empty), as POSIX resolves it; "" when all are empty.
std::string_view MessagesLocale(const char* lcAll, const char* lcMessages, const char* lang);

// "ll[_TT][.codeset][@modifier]" as a LANGID: the language and territory (letter case
// ignored) looked up in a table of common locales; a language without a territory gives
// its primary variant. Nothing for "C", "POSIX", "" and locales the table does not know.
std::optional<unsigned> LangIdFromLocale(std::string_view locale);

// The language index for the locale: its LANGID in the language table, else 0.
int IndexFromUiLanguage(std::string_view locale);

} // namespace Language

#pragma once
// The fixed table of interface languages: a skin's language combo lists them in this
// order, so an item index is a language index.

#include <array>
#include <string_view>

namespace Language {

inline constexpr std::array<std::string_view, 15> kLanguageCodes = {"en-US", "zh-CN", "zh-TW", "id-ID", "tr-TR",
                                                                    "de-DE", "fr-FR", "es-ES", "pt-PT", "ja-JP",
                                                                    "ko-KR", "pl-PL", "nl-NL", "it-IT", "ru-RU"};

inline constexpr int kLanguageCount = static_cast<int>(kLanguageCodes.size());

// The index of a code (exact, case-sensitive), or -1.
int LanguageIndexOfCode(std::string_view code);

// The code of an index, or "" outside 0 to 14.
std::string_view LanguageCodeOfIndex(int index);

// A Windows UI language (LANGID) as a language index: Chinese Simplified (China, Singapore)
// gives 1, Traditional (Taiwan, Hong Kong, Macao) 2, another variant of a listed language
// that language's index; languages the table does not list give 0.
int IndexFromLangId(unsigned langId);

} // namespace Language

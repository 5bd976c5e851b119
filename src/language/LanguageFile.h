#pragma once
// "language.json": entries, each an object with an integer "id" and one string member per
// language code, at the top level of an array (or object).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Language {

// Larger files are ignored, as are empty ones.
inline constexpr size_t kMaxLanguageFileSize = 4194304;

struct LanguageEntry {
    int id = 0;
    std::wstring text;
};

// The strings of one language code, in array order (an object's members in the reader's
// key order); nothing when the text is not JSON or nests too deeply.
// A missing code member gives "", a missing or unusable "id" gives 0; top-level members
// that are not objects are skipped.
std::optional<std::vector<LanguageEntry>> ParseLanguageFile(std::string_view json, std::string_view code);

} // namespace Language

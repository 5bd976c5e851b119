#pragma once
// The text of a profile (INI) file, read and changed in memory with the Windows profile
// rules:
//   - "[name]" starts a section; "key=value" lines belong to the section above them;
//     lines starting with ";" are comments; anything else is kept but never matched;
//   - section and key names are compared without regard to case, blanks around names
//     and values are ignored, and the first matching section and, in it, the first
//     matching key win;
//   - a value wrapped in a pair of the same quotes (" or ') loses them;
//   - the text is UTF-8, with or without a byte order mark; bytes that are not UTF-8
//     read as U+FFFD and are kept as they are when the text is changed;
//   - a text that starts with a UTF-16 byte order mark (either order) is UTF-16 and is
//     read the same way; changed, it stays UTF-16 in its byte order.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of `key` in `section`; nothing when the section or the key is missing.
std::optional<std::wstring> FindProfileValue(std::string_view text, std::wstring_view section, std::wstring_view key);

// The text with `key` in `section` set to `value`: the key's line is replaced, or a line
// is added at the end of the section, or the section is added at the end of the text.
// Every other line stays byte for byte. Nothing when the names or the value cannot be
// written as one line that reads back as themselves (empty names, line breaks, NUL, "="
// in a key, "]" in a section, a key starting with "[" or ";", blanks around names).
std::optional<std::string> SetProfileValue(std::string_view text, std::wstring_view section, std::wstring_view key,
                                           std::wstring_view value);

} // namespace platform

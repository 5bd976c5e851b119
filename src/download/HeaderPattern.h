#pragma once
// Patterns over response headers, in their own small syntax: braces delimit the one
// capture that is read, parentheses group, "\b" is one blank (space or tab), "\n" a line
// end (CR, LF or both), "+?" a lazy repetition; the rest means what it means in a
// regular expression. Matching ignores case; a capture keeps the case of the text.

#include <string>
#include <string_view>
#include <vector>

namespace Download {

// Fills `results` with the distinct captures of all matches, scanning from the start and
// going on after each match; captures that differ only in case count as equal. False only
// when the pattern or the text is empty or the pattern does not compile.
bool RegexFindAll(std::wstring_view pattern, std::wstring_view text, std::vector<std::wstring>& results);

// `text` without the leading and trailing characters that occur in `set`.
std::wstring TrimChars(std::wstring_view text, std::wstring_view set);

} // namespace Download

#pragma once
// The line protocol that packages and uninstallers write to their standard output:
// "Key=value" lines, read chunk by chunk. No partial line is carried from one chunk to
// the next.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Install {

namespace StatusLines {

// The longest text value that is kept; a longer one reads as empty.
inline constexpr size_t kMaxTextValue = 771;

// Decodes one chunk of output: the bytes up to the first NUL, in `codePage`; a byte that
// cannot be decoded becomes U+FFFD, and an unknown code page decodes as code page 0.
std::wstring DecodeChunk(std::string_view bytes, unsigned codePage);

// The lines of a chunk, split at each line feed (which is dropped; a carriage return
// before it stays). An empty piece after the last line feed is not a line. The text ends
// at its first NUL.
std::vector<std::wstring_view> SplitChunkIntoLines(std::wstring_view chunk);

// Parses each line of a chunk with `parseLine` and returns the last result that is not 0
// (0: nothing final; 1: success; 1000: failure).
int ParseChunk(std::wstring_view chunk, const std::function<int(std::wstring_view line)>& parseLine);

// What follows `key` when `line` begins with it; nothing otherwise.
std::optional<std::wstring_view> ValueAfterKey(std::wstring_view line, std::wstring_view key);

// One key of a runner's table: the event its line sends (when it sends one) and what the
// line does with its value; `apply` returns what the line means (0, 1 or 1000, as for
// ParseChunk).
template <typename Runner>
struct KeyRule {
    std::wstring_view key;
    int32_t code;
    int (*apply)(Runner& runner, int32_t code, std::wstring_view value);
};

// Applies the rule of the first key in `table` that `line` begins with, so that the
// table's order is the order in which keys are tried (one key may begin another). 0 when
// no key matches.
template <typename Runner>
int ApplyFirstMatchingKey(Runner& runner, std::wstring_view line, std::span<const KeyRule<Runner>> table)
{
    for (const KeyRule<Runner>& rule : table)
        if (auto value = ValueAfterKey(line, rule.key)) return rule.apply(runner, rule.code, *value);
    return 0;
}

// The value as text: empty when it is longer than kMaxTextValue.
std::wstring TextValue(std::wstring_view value);
// The text value without leading and trailing white space (a trailing CR included).
std::wstring TrimmedValue(std::wstring_view value);
// A decimal number after optional white space; 0 when there is none or it is not finite.
double NumberValue(std::wstring_view value);
// A 32-bit integer after optional white space, sent as its unsigned 32-bit value (-1 is
// 4294967295); 0 when there is none or it lies outside -2^31 .. 2^32-1.
uint32_t UnsignedValue(std::wstring_view value);
// An "Encode=" value of a package: "UTF8" is 65001, "ACP" 0, otherwise the decimal code
// page when it is one that can be decoded here, else 0.
unsigned PackageCodePage(std::wstring_view value);

} // namespace StatusLines

} // namespace Install

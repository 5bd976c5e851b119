/*
 * Turns raw child output into lines and values: a chunk is cut at its first NUL, decoded, split at
 * line feeds, and each line goes to a parser whose last non-zero result wins. The value helpers
 * never fail. Too long a text gives an empty string. A number that does not parse, or lies out of
 * range, gives 0. An unknown code page gives CP_ACP.
 */
#include "install/StatusLines.h"

#include <charconv>
#include <cmath>
#include <cwctype>
#include <limits>

#include "platform/CodePage.h"
#include "utils/StringUtils.h"

namespace Install {

namespace StatusLines {
namespace {

std::wstring_view CutAtNul(std::wstring_view text)
{
    return text.substr(0, text.find(L'\0'));
}

// The ASCII characters at the start of `value`, after leading white space, for the
// locale-independent number parsers (the decimal point is always '.').
std::string NumberText(std::wstring_view value)
{
    size_t at = 0;
    while (at < value.size() && std::iswspace(static_cast<wint_t>(value[at]))) ++at;
    std::string out;
    for (; at < value.size() && value[at] > 0 && value[at] < 0x80; ++at) out.push_back(static_cast<char>(value[at]));
    // std::from_chars accepts no '+', so one is removed: " +12.5x" becomes "12.5x", and parsing
    // stops at 'x'.
    if (!out.empty() && out[0] == '+') out.erase(0, 1);
    return out;
}

} // namespace

std::wstring DecodeChunk(std::string_view bytes, unsigned codePage)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    if (auto text = platform::DecodeCodePageReplacing(bytes, codePage)) return std::move(*text);
    return platform::DecodeCodePageReplacing(bytes, Utils::CP_ACP).value_or(std::wstring());
}

std::vector<std::wstring_view> SplitChunkIntoLines(std::wstring_view chunk)
{
    chunk = CutAtNul(chunk);
    std::vector<std::wstring_view> lines;
    size_t begin = 0;
    while (begin < chunk.size()) {
        const size_t end = chunk.find(L'\n', begin);
        // A last piece with no line feed is still a line, while "a\nb\n" ends the loop at its end
        // and gives only "a" and "b".
        if (end == std::wstring_view::npos) {
            lines.push_back(chunk.substr(begin));
            break;
        }
        lines.push_back(chunk.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

int ParseChunk(std::wstring_view chunk, const std::function<int(std::wstring_view line)>& parseLine)
{
    int result = 0;
    for (const auto line : SplitChunkIntoLines(chunk))
        if (const int lineResult = parseLine(line); lineResult != 0) result = lineResult;
    return result;
}

std::optional<std::wstring_view> ValueAfterKey(std::wstring_view line, std::wstring_view key)
{
    if (!line.starts_with(key)) return std::nullopt;
    return line.substr(key.size());
}

std::wstring TextValue(std::wstring_view value)
{
    value = CutAtNul(value.substr(0, value.find(L'\n')));
    // Only the text before the first line feed counts; a longer value is dropped rather than
    // shortened.
    if (value.size() > kMaxTextValue) return std::wstring();
    return std::wstring(value);
}

std::wstring TrimmedValue(std::wstring_view value)
{
    return Utils::Trim(TextValue(value));
}

double NumberValue(std::wstring_view value)
{
    const std::string text = NumberText(value);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // "inf" and "nan" parse but are refused here as not finite.
    if (error != std::errc() || end == text.data() || !std::isfinite(number)) return 0;
    return number;
}

uint32_t UnsignedValue(std::wstring_view value)
{
    const std::string text = NumberText(value);
    // Parsed as 64 bits, so negative 32-bit values and values up to 2^32-1 both fit before the
    // range check.
    int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) return 0;
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<uint32_t>::max()) return 0;
    return static_cast<uint32_t>(number);
}

unsigned PackageCodePage(std::wstring_view value)
{
    const std::wstring trimmed = TrimmedValue(value);
    if (trimmed == L"UTF8") return Utils::CP_UTF8;
    if (trimmed == L"ACP") return Utils::CP_ACP;
    unsigned codePage = 0;
    const std::string text = Utils::WideToMultiByte(trimmed, Utils::CP_ACP);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), codePage);
    // The whole trimmed text must be digits, so "65001x" or an empty value falls back to CP_ACP.
    const bool wholeNumber = error == std::errc() && !text.empty() && end == text.data() + text.size();
    if (!wholeNumber || codePage > 65535 || !platform::IsKnownCodePage(codePage)) return Utils::CP_ACP;
    return codePage;
}

} // namespace StatusLines

} // namespace Install

/*
 * Reads numbers, rectangles, sizes, fractions and colours from attribute text by moving a position
 * forward one character at a time. ReadDecimal is the core reader; ParseDecimal, ParseRect and
 * ParseSize chain it and skip exactly one separator character between fields. None of the readers
 * fails: missing or malformed parts read as 0, and values that are too large saturate.
 */
#include "uilib/ValueParsers.h"

#include <algorithm>
#include <charconv>
#include <cwchar>
#include <cwctype>
#include <limits>
#include <string>

namespace SkinUI {
namespace {

bool IsBlank(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// One separator character after a number, never past the end.
void SkipSeparator(std::wstring_view text, size_t& pos)
{
    if (pos < text.size()) ++pos;
}

} // namespace

int32_t ReadDecimal(std::wstring_view text, size_t& pos)
{
    size_t i = pos;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    // A sign with no digit after it also reads nothing: "-x" gives 0.
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9') return 0; // nothing read: pos stays
    int64_t value = 0;
    // Capping the running value at 2^32 stops it from overflowing however many digits follow; the
    // later clamp then gives +-kMaxMarkupNumber, so "-99999999999" reads as -16777216.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t(1) << 32);
    pos = i;
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, -kMaxMarkupNumber, kMaxMarkupNumber));
}

int32_t ParseDecimal(std::wstring_view text)
{
    size_t pos = 0;
    return ReadDecimal(text, pos);
}

RECT ParseRect(std::wstring_view text)
{
    size_t pos = 0;
    RECT rc;
    int* fields[] = {&rc.left, &rc.top, &rc.right, &rc.bottom};
    // A missing field reads as 0 and the next separator is still skipped: "5" gives 5,0,0,0.
    for (size_t i = 0; i < 4; ++i) {
        if (i > 0) SkipSeparator(text, pos);
        *fields[i] = ReadDecimal(text, pos);
    }
    return rc;
}

SIZE ParseSize(std::wstring_view text)
{
    size_t pos = 0;
    SIZE size;
    size.cx = ReadDecimal(text, pos);
    SkipSeparator(text, pos);
    size.cy = ReadDecimal(text, pos);
    return size;
}

std::array<double, 4> ParseFractions(std::wstring_view text)
{
    std::array<double, 4> values{};
    size_t pos = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) SkipSeparator(text, pos);
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
        // The number's characters are ASCII; anything else ends it.
        std::string number;
        // Collects the run of number-like characters; from_chars then takes the longest valid
        // prefix, so "1-2" reads as 1.
        for (size_t k = pos; k < text.size() && text[k] < 0x80 && std::wcschr(L"+-.0123456789eE", text[k]); ++k)
            number += static_cast<char>(text[k]);
        // from_chars rejects a leading '+', so it is stepped over, and that character still counts
        // toward pos.
        const char* begin = number.c_str() + (number.starts_with('+') ? 1 : 0);
        const auto [end, ec] = std::from_chars(begin, number.c_str() + number.size(), values[i]);
        if (ec != std::errc()) values[i] = 0;
        values[i] = std::clamp(values[i], -double(kMaxMarkupNumber), double(kMaxMarkupNumber));
        pos += static_cast<size_t>(end - number.c_str());
    }
    return values;
}

uint32_t ParseColor(std::wstring_view text, bool skipBlanks)
{
    size_t i = 0;
    // Only spaces are skipped before '#', while any blank is skipped after it.
    if (skipBlanks)
        while (i < text.size() && text[i] == L' ') ++i;
    if (i < text.size() && text[i] == L'#') ++i;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && text[i] == L'+') ++i;
    // "0x" is skipped only when a hex digit follows it, so "0x" alone reads as 0.
    if (i + 2 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X') &&
        HexDigit(text[i + 2]) >= 0)
        i += 2;
    uint64_t value = 0;
    // Saturates at 0xFFFFFFFF instead of wrapping.
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i)
        value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(HexDigit(text[i])), 0xFFFFFFFFull);
    return static_cast<uint32_t>(value);
}

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b)
{
    // Case is folded one character at a time with towlower, so the lengths must match first.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
    return true;
}

bool IsTrueIgnoreCase(std::wstring_view text)
{
    return EqualsIgnoreCase(text, L"true");
}

std::wstring ToLower(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

} // namespace SkinUI

/*
 * Reads and edits profile text as lines that stay views into the original bytes. SplitLines cuts
 * the body after any byte order mark into lines with their offsets and line ends, and Interpret
 * decodes and classifies each line. Locate walks the lines to find the section header, the key
 * line and the section's last non-blank line. FindProfileValue returns the found value, while
 * SetProfileValue splices one new line into the untouched bytes at one of those places. UTF-16
 * text is converted to UTF-8, handled the same way and, when changed, converted back.
 */
#include "platform/ProfileText.h"

#include <cwctype>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Utf16Text.h"

namespace platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Line {
    size_t begin = 0;      // offset of the line's text in the whole text
    std::string_view text; // without its line end
    std::string_view end;  // "\n", "\r\n" or empty for a last line without one
};

enum class LineKind { Other, Section, Key };

struct LineMeaning {
    LineKind kind = LineKind::Other;
    std::wstring name;  // section or key name, trimmed
    std::wstring value; // key lines: the raw value, trimmed
};

// UTF-8 to wide text; a byte that does not start a valid sequence becomes U+FFFD.
std::wstring DecodeLeniently(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        // Sequence length from the lead byte. The bytes 0x80 to 0xC1 (continuation bytes, and
        // leads that could only start overlong two-byte forms) and 0xF5 upward get 0, which the
        // check below turns into U+FFFD.
        const size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        // Keeps only the payload bits of the lead: 0x7F >> 2 is 0x1F for a two-byte lead. For C3
        // A9 this gives 0x03, and then (0x03 << 6) | 0x29 gives 0xE9.
        char32_t code = lead & (0x7F >> length);
        size_t used = length;
        for (size_t k = 1; k < length; ++k) {
            // Reading past the end gives 0, which is no continuation byte, so a sequence cut off
            // by the end of the text fails.
            const auto next = i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                used = 0;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, values past U+10FFFF and surrogates. On failure only the lead
        // byte is consumed, so each byte after it is read again on its own and may become another
        // U+FFFD.
        if (used == 0 || code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            out.push_back(L'\xFFFD');
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(code));
        i += used;
    }
    return out;
}

bool IsBlank(wchar_t c)
{
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

std::wstring TrimBlanks(std::wstring_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::wstring(text.substr(begin, end - begin));
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
    return true;
}

std::wstring WithoutQuotes(std::wstring value)
{
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::vector<Line> SplitLines(std::string_view text, size_t from)
{
    std::vector<Line> lines;
    while (from < text.size()) {
        const size_t newline = text.find('\n', from);
        const size_t stop = newline == std::string_view::npos ? text.size() : newline;
        size_t textEnd = stop;
        // A \r counts as part of the line end only when \n follows it; a lone \r at the very end
        // of the text stays in the line's text.
        if (textEnd > from && text[textEnd - 1] == '\r' && newline != std::string_view::npos) --textEnd;
        const size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        // For example, "a\r\nb" read from 0 gives {0, "a", "\r\n"} and {3, "b", ""}. Offsets count
        // from the start of the whole text, byte order mark included, so SetProfileValue can index
        // the text with them directly.
        lines.push_back({from, text.substr(from, textEnd - from), text.substr(textEnd, next - textEnd)});
        from = next;
    }
    return lines;
}

size_t BodyStart(std::string_view text)
{
    return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

LineMeaning Interpret(std::string_view lineText)
{
    const std::wstring line = TrimBlanks(DecodeLeniently(lineText));
    // Blank lines and comments are Other, and so are lines without a closing bracket or an '='
    // below.
    if (line.empty() || line[0] == L';') return {};
    // Checked before '=', so a line like "[a=1" without ']' is Other and never a key; for this
    // reason CanWrite refuses keys starting with '['.
    if (line[0] == L'[') {
        // The last ']' closes the name, so "[a]b]" names "a]b", and any text after it is dropped.
        const size_t close = line.rfind(L']');
        if (close == std::wstring::npos) return {};
        return {LineKind::Section, TrimBlanks(std::wstring_view(line).substr(1, close - 1)), {}};
    }
    // Only the first '=' splits the line, so a value may itself hold '='.
    const size_t equals = line.find(L'=');
    if (equals == std::wstring::npos) return {};
    std::wstring name = TrimBlanks(std::wstring_view(line).substr(0, equals));
    if (name.empty()) return {};
    return {LineKind::Key, std::move(name), TrimBlanks(std::wstring_view(line).substr(equals + 1))};
}

// Where a key lives or would go: the index of the first matching section's header and,
// in that section, of the first matching key line and of its last line that is not
// blank (where a new key is added).
struct KeyPlace {
    std::optional<size_t> section;
    std::optional<size_t> key;
    size_t lastFilled = 0;
    std::wstring value;
};

KeyPlace Locate(const std::vector<Line>& lines, std::wstring_view section, std::wstring_view key)
{
    KeyPlace place;
    for (size_t i = 0; i < lines.size(); ++i) {
        LineMeaning meaning = Interpret(lines[i].text);
        // Before the section is found only headers matter. lastFilled starts at the header, so a
        // new key can follow an empty section.
        if (!place.section) {
            if (meaning.kind == LineKind::Section && EqualNoCase(meaning.name, section))
                place.section = place.lastFilled = i;
            continue;
        }
        // Any later header ends the section, even one of the same name, so a repeated section is
        // never searched.
        if (meaning.kind == LineKind::Section) break;
        if (meaning.kind == LineKind::Key && EqualNoCase(meaning.name, key)) {
            place.key = i;
            place.value = std::move(meaning.value);
            return place;
        }
        // Comments and Other lines count as filled lines, but blank lines do not, so a new key
        // goes before trailing blank lines.
        if (!TrimBlanks(DecodeLeniently(lines[i].text)).empty()) place.lastFilled = i;
    }
    return place;
}

bool HasForbiddenCharacter(std::wstring_view text)
{
    return text.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring_view::npos;
}

bool IsWritableName(std::wstring_view name)
{
    return !name.empty() && !HasForbiddenCharacter(name) && TrimBlanks(name) == name;
}

bool CanWrite(std::wstring_view section, std::wstring_view key, std::wstring_view value)
{
    // key[0] is read only after IsWritableName has shown that the key is not empty; the order of
    // the && terms matters.
    return IsWritableName(section) && section.find(L']') == std::wstring_view::npos && IsWritableName(key) &&
           key.find(L'=') == std::wstring_view::npos && key[0] != L'[' && key[0] != L';' &&
           !HasForbiddenCharacter(value);
}

std::string_view LineEndOf(const std::vector<Line>& lines)
{
    // The first line end found in the text is reused for new lines, so a file with CRLF line ends
    // stays CRLF; "\n" is used when no line has one.
    for (const Line& line : lines)
        if (!line.end.empty()) return line.end;
    return "\n";
}

} // namespace

std::optional<std::wstring> FindProfileValue(std::string_view text, std::wstring_view section, std::wstring_view key)
{
    if (const auto order = Utf16ByteOrderMark(text)) return FindProfileValue(Utf16ToUtf8(text, *order), section, key);
    // Names are trimmed here to match the names Interpret trims when reading lines.
    const KeyPlace place = Locate(SplitLines(text, BodyStart(text)), TrimBlanks(section), TrimBlanks(key));
    if (!place.key) return std::nullopt;
    // Quotes are removed only when reading; Locate keeps the raw value.
    return WithoutQuotes(place.value);
}

std::optional<std::string> SetProfileValue(std::string_view text, std::wstring_view section, std::wstring_view key,
                                           std::wstring_view value)
{
    // Checked before the UTF-16 branch, and checked again by the recursive call on the converted
    // text.
    if (!CanWrite(section, key, value)) return std::nullopt;
    // A UTF-16 file stays UTF-16, in its own byte order.
    if (const auto order = Utf16ByteOrderMark(text)) {
        const auto changed = SetProfileValue(Utf16ToUtf8(text, *order), section, key, value);
        if (!changed) return std::nullopt;
        return Utf8ToUtf16(*changed, *order);
    }
    const auto sectionBytes = EncodeCodePage(section, 65001);
    const auto keyLine = EncodeCodePage(std::wstring(key) + L"=" + std::wstring(value), 65001);
    // Either encoding can fail, and then nothing is returned.
    if (!sectionBytes || !keyLine) return std::nullopt;

    const std::vector<Line> lines = SplitLines(text, BodyStart(text));
    const std::string_view eol = LineEndOf(lines);
    const KeyPlace place = Locate(lines, section, key);
    std::string out;
    out.reserve(text.size() + keyLine->size() + sectionBytes->size() + 8);

    // With no such section, the text is kept whole and the section is added after it. The last
    // line is terminated first, and a blank line goes in between: "a=1" becomes
    // "a=1\n\n[S]\nk=v\n". A text holding only a byte order mark has no lines, so it gets no
    // separator.
    if (!place.section) {
        out.append(text);
        if (!lines.empty()) {
            if (lines.back().end.empty()) out.append(eol);
            out.append(eol);
        }
        out.append("[").append(*sectionBytes).append("]").append(eol);
        out.append(*keyLine).append(eol);
        return out;
    }
    // Only the line's text is replaced; its line end and every byte before and after it stay as
    // they were.
    if (place.key) {
        const Line& line = lines[*place.key];
        out.append(text.substr(0, line.begin)).append(*keyLine);
        out.append(text.substr(line.begin + line.text.size()));
        return out;
    }
    // The new key goes after the section's last filled line and its line end. In "[S]\na=1\n\n[T]"
    // that is after "a=1\n", which gives "[S]\na=1\nk=v\n\n[T]".
    const Line& after = lines[place.lastFilled];
    const size_t insertAt = after.begin + after.text.size() + after.end.size();
    out.append(text.substr(0, insertAt));
    // A last line without a line end gets one first, so the new key is not joined onto it.
    if (after.end.empty()) out.append(eol);
    out.append(*keyLine).append(eol);
    out.append(text.substr(insertAt));
    return out;
}

} // namespace platform

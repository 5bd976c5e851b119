/*
 * Formats wide printf-style text by scanning the format once, parsing each directive, and printing
 * each number through a rebuilt narrow snprintf directive, while text and characters are padded by
 * hand. Each FormatArg converts itself to the type the conversion asks for, and arguments are
 * consumed one per known conversion, in order.
 */
#include "utils/WideFormat.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Utils {

int64_t FormatArg::AsSigned() const
{
    switch (kind_) {
    case Kind::Signed: return signed_;
    case Kind::Unsigned: return static_cast<int64_t>(unsigned_);
    // Floating values are truncated toward zero: 2.9 gives 2, -2.9 gives -2.
    case Kind::Floating: return static_cast<int64_t>(floating_);
    // Text and pointer arguments read as 0.
    default: return 0;
    }
}

uint64_t FormatArg::AsUnsigned() const
{
    switch (kind_) {
    case Kind::Signed: return static_cast<uint64_t>(signed_);
    case Kind::Unsigned: return unsigned_;
    case Kind::Floating: return static_cast<uint64_t>(floating_);
    default: return 0;
    }
}

double FormatArg::AsDouble() const
{
    switch (kind_) {
    case Kind::Signed: return static_cast<double>(signed_);
    case Kind::Unsigned: return static_cast<double>(unsigned_);
    case Kind::Floating: return floating_;
    default: return 0.0;
    }
}

namespace {

// Width and precision are -1 when the directive gives none; flags are kept as narrow characters so
// they can be copied into an snprintf format.
struct Directive {
    std::string flags;
    int width = -1;
    int precision = -1;
    wchar_t conversion = 0;
};

bool IsFlag(wchar_t c)
{
    return c == L'-' || c == L'+' || c == L' ' || c == L'0' || c == L'#';
}

bool IsLength(wchar_t c)
{
    return c == L'h' || c == L'l' || c == L'L' || c == L'q' || c == L'j' || c == L'z' || c == L't' || c == L'I';
}

constexpr int kMaxWidth = 100000;

int ReadNumber(std::wstring_view format, size_t& i)
{
    int value = 0;
    while (i < format.size() && format[i] >= L'0' && format[i] <= L'9') {
        // Example: a width of 999999 stops growing at 100000; the cap also keeps value * 10 within
        // int.
        value = std::min(value * 10 + (format[i] - L'0'), kMaxWidth); // a huge width is capped
        ++i;
    }
    return value;
}

// Parses a conversion starting after '%'. Returns false when the text is no conversion.
bool ParseDirective(std::wstring_view format, size_t& i, Directive& directive)
{
    while (i < format.size() && IsFlag(format[i])) directive.flags += static_cast<char>(format[i++]);
    if (i < format.size() && format[i] >= L'0' && format[i] <= L'9') directive.width = ReadNumber(format, i);
    if (i < format.size() && format[i] == L'.') {
        ++i;
        directive.precision = ReadNumber(format, i);
    }
    // The argument's own type decides the width, so length modifiers are skipped
    // ("I64" and "I32" included).
    while (i < format.size() && IsLength(format[i])) {
        // Example: "I64d" skips three characters, a lone "I" or "l" one each, leaving 'd' as the
        // conversion.
        const bool sized = format[i] == L'I' && (format.substr(i + 1, 2) == L"64" || format.substr(i + 1, 2) == L"32");
        i += sized ? 3 : 1;
    }
    // A format ending inside a directive, like "%5", has no conversion.
    if (i >= format.size()) return false;
    directive.conversion = format[i++];
    return true;
}

std::string NarrowDirective(const Directive& directive, const char* lengthAndConversion)
{
    // Example: flags "-", width 5 and "lld" give "%-5lld".
    std::string out = "%" + directive.flags;
    if (directive.width >= 0) out += std::to_string(directive.width);
    if (directive.precision >= 0) out.append(".").append(std::to_string(directive.precision));
    return out + lengthAndConversion;
}

template <typename T>
void AppendPrintf(std::wstring& out, const std::string& narrowFormat, T value)
{
    char small[128];
    // A 128-byte buffer covers most numbers; a longer result, measured by this first call, is
    // printed again into a buffer of exactly n + 1 bytes. A negative result appends nothing.
    int n = std::snprintf(small, sizeof small, narrowFormat.c_str(), value);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
        // Each byte becomes one wide character, which holds for the ASCII that numeric conversions
        // produce.
        out.append(small, small + n);
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), narrowFormat.c_str(), value);
    out.append(big.data(), big.data() + n);
}

void AppendPadded(std::wstring& out, std::wstring_view text, const Directive& directive)
{
    // Precision truncates and width pads with spaces, on the right with the '-' flag; "%5.2s" with
    // "hello" gives "   he". The '0' flag has no effect here.
    if (directive.precision >= 0 && text.size() > static_cast<size_t>(directive.precision))
        text = text.substr(0, directive.precision);
    const size_t width = directive.width > 0 ? static_cast<size_t>(directive.width) : 0;
    const size_t pad = width > text.size() ? width - text.size() : 0;
    const bool left = directive.flags.find('-') != std::string::npos;
    if (!left) out.append(pad, L' ');
    out.append(text);
    if (left) out.append(pad, L' ');
}

void AppendConversion(std::wstring& out, const Directive& directive, const FormatArg& arg)
{
    switch (directive.conversion) {
    case L'd':
    case L'i': AppendPrintf(out, NarrowDirective(directive, "lld"), static_cast<long long>(arg.AsSigned())); break;
    case L'u':
        AppendPrintf(out, NarrowDirective(directive, "llu"), static_cast<unsigned long long>(arg.AsUnsigned()));
        break;
    case L'x':
        AppendPrintf(out, NarrowDirective(directive, "llx"), static_cast<unsigned long long>(arg.AsUnsigned()));
        break;
    case L'X':
        AppendPrintf(out, NarrowDirective(directive, "llX"), static_cast<unsigned long long>(arg.AsUnsigned()));
        break;
    case L'o':
        AppendPrintf(out, NarrowDirective(directive, "llo"), static_cast<unsigned long long>(arg.AsUnsigned()));
        break;
    case L'f':
    case L'F':
    case L'e':
    case L'E':
    case L'g':
    case L'G': {
        const char conv[2] = {static_cast<char>(directive.conversion), 0};
        AppendPrintf(out, NarrowDirective(directive, conv), arg.AsDouble());
        break;
    }
    case L'c': {
        // The argument's integer value is taken as one wide character.
        const wchar_t c = static_cast<wchar_t>(arg.AsUnsigned());
        AppendPadded(out, std::wstring_view(&c, 1), directive);
        break;
    }
    case L's':
    case L'S':
        // A non-text argument writes nothing but is still consumed.
        if (arg.kind() == FormatArg::Kind::WideText) AppendPadded(out, arg.AsText(), directive);
        break;
    // Flags, width and precision are dropped for pointers.
    case L'p': AppendPrintf(out, "%p", arg.AsPointer()); break;
    default: break;
    }
}

} // namespace

std::wstring FormatWide(std::wstring_view format, std::initializer_list<FormatArg> args)
{
    std::wstring out;
    out.reserve(format.size() + 32);
    auto next = args.begin();
    size_t i = 0;
    while (i < format.size()) {
        const wchar_t c = format[i++];
        if (c != L'%') {
            out += c;
            continue;
        }
        // Example: "%d%%" with 5 gives "5%".
        if (i < format.size() && format[i] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        const size_t start = i - 1;
        Directive directive;
        if (!ParseDirective(format, i, directive)) {
            // An unfinished directive and everything after it are copied verbatim.
            out.append(format.substr(start));
            break;
        }
        static constexpr std::wstring_view known = L"diuxXofFeEgGcsSp";
        // An unknown conversion such as "%y" consumes no argument.
        if (known.find(directive.conversion) == std::wstring_view::npos) {
            out.append(format.substr(start, i - start)); // not a conversion: kept as written
            continue;
        }
        // Once arguments run out, further conversions write nothing; extra arguments are never
        // read.
        if (next == args.end()) continue;
        AppendConversion(out, directive, *next++);
    }
    return out;
}

} // namespace Utils

/*
 * Converts UTF-16 byte strings to and from UTF-8, in either byte order. Reading skips a leading
 * byte order mark and joins surrogate pairs into one code point; an unpaired surrogate or an odd
 * trailing byte becomes U+FFFD. Writing puts a byte order mark first and splits code points above
 * U+FFFF into surrogate pairs. AppendUnit is where the byte order is applied on output, and unitAt
 * is where it is applied on input.
 */
#include "platform/Utf16Text.h"

#include "platform/CodePage.h"
#include "platform/Utf8Encoding.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUnit(std::string& out, char16_t unit, ByteOrder order)
{
    // Splits the unit into its two bytes; for example 0xFEFF gives high 0xFE and low 0xFF, written
    // FF FE in little-endian order.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    if (order == ByteOrder::Little) out.append({low, high});
    else out.append({high, low});
}

} // namespace

std::optional<ByteOrder> Utf16ByteOrderMark(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE")) return ByteOrder::Little;
    if (bytes.starts_with("\xFE\xFF")) return ByteOrder::Big;
    return std::nullopt;
}

std::string Utf16ToUtf8(std::string_view bytes, ByteOrder order)
{
    const auto unitAt = [&](size_t i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Puts two bytes together as one unit in the requested order; for example, the bytes 41 00
        // read as 0x0041 in little-endian order and as 0x4100 in big-endian order.
        return static_cast<char16_t>(order == ByteOrder::Little ? (second << 8) | first : (first << 8) | second);
    };
    std::string out;
    out.reserve(bytes.size());
    // A mark of either kind is skipped, but the units after it are still read in the caller's
    // `order`.
    size_t i = Utf16ByteOrderMark(bytes) ? 2 : 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = unitAt(i);
        // A high surrogate pairs only when a complete next unit exists; `i + 3 < size` ensures
        // that bytes i+2 and i+3 are both present.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const char16_t next = unitAt(i + 2);
            if (next >= 0xDC00 && next < 0xE000) {
                // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (next - 0xDC00));
                // Together with the loop's own step, this consumes both units of the pair.
                i += 2;
                continue;
            }
        }
        // Reached for a high surrogate without a following low one, or for a low surrogate on its
        // own; both become U+FFFD.
        AppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? kReplacement : unit);
    }
    // The loop stops with `i` one short of the end only when the byte count after the mark is odd.
    if (i < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}

std::string Utf8ToUtf16(std::string_view text, ByteOrder order)
{
    // If the decode gives no result, the text is treated as empty, so the output is only the byte
    // order mark.
    const std::wstring wide = DecodeCodePageReplacing(text, 65001).value_or(std::wstring());
    std::string out;
    out.reserve(2 * wide.size() + 2);
    AppendUnit(out, 0xFEFF, order);
    for (const wchar_t c : wide) {
        const auto code = static_cast<char32_t>(c);
        // Example: 0x1F600 minus 0x10000 is 0xF600; its top ten bits (0x3D) give D83D and its low
        // ten bits (0x200) give DE00.
        if (code >= 0x10000) {
            AppendUnit(out, static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)), order);
            AppendUnit(out, static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)), order);
        } else {
            AppendUnit(out, static_cast<char16_t>(code), order);
        }
    }
    return out;
}

} // namespace platform

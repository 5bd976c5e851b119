/*
 * Converts between code-page bytes and wide strings with iconv. A code page number becomes an
 * iconv name, and a Converter owns one conversion descriptor and runs the loop. Decoding produces
 * raw WCHAR_T bytes that are copied into a wstring, and encoding feeds the wstring's bytes in the
 * other direction. Empty input returns an empty result without opening a converter, and a name
 * that iconv cannot open gives nothing.
 */
#include "platform/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string IconvName(unsigned codePage)
{
    // Both 0 and 65001 map to UTF-8. Unlisted numbers become "CP<N>" (1252 gives "CP1252"), which
    // iconv may not know; IsValid then reports the failure.
    switch (codePage) {
    case 0:
    case 65001: return "UTF-8";
    case 936: return "GBK";
    case 950: return "BIG5";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 20127: return "ASCII";
    case 20936: return "GB2312";
    case 54936: return "GB18030";
    default: return "CP" + std::to_string(codePage);
    }
}

class Converter {
public:
    Converter(const std::string& to, const std::string& from) : cd_(::iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (IsValid()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open returns (iconv_t)-1 when it cannot open a conversion.
    bool IsValid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `input`; nothing on an invalid or incomplete sequence, unless
    // `replacement` is given: then each byte that cannot be converted becomes it.
    std::optional<std::string> Convert(const char* input, size_t size, std::string_view replacement = {})
    {
        std::string out;
        // Output is produced in 4096-byte rounds, and each round appends only the bytes written,
        // buffer.size() - outLeft.
        std::vector<char> buffer(4096);
        char* in = const_cast<char*>(input);
        size_t inLeft = size;
        for (;;) {
            char* outPtr = buffer.data();
            size_t outLeft = buffer.size();
            // When no input is left, a null input asks iconv to write any closing shift sequence.
            const size_t rc = ::iconv(cd_, inLeft ? &in : nullptr, &inLeft, &outPtr, &outLeft);
            out.append(buffer.data(), buffer.size() - outLeft);
            if (rc != static_cast<size_t>(-1)) {
                if (inLeft == 0) break;
                continue;
            }
            // E2BIG only means the buffer is full; the next round starts with an empty buffer
            // where input stopped.
            if (errno == E2BIG) continue;
            // Without a replacement, any invalid sequence (EILSEQ) or sequence cut off at the end
            // (EINVAL) fails the whole conversion.
            if (replacement.empty() || (errno != EILSEQ && errno != EINVAL)) return std::nullopt;
            out.append(replacement);
            // Exactly one input byte is skipped per replacement. An invalid 0xFF in UTF-8 gives
            // one U+FFFD, and a two-byte sequence cut off at the end gives two.
            ++in;
            --inLeft;
            if (inLeft == 0) break;
        }
        return out;
    }

private:
    iconv_t cd_;
};

} // namespace

std::optional<std::wstring> DecodeCodePage(std::string_view bytes, unsigned codePage)
{
    if (bytes.empty()) return std::wstring();
    Converter converter("WCHAR_T", IconvName(codePage));
    if (!converter.IsValid()) return std::nullopt;
    auto raw = converter.Convert(bytes.data(), bytes.size());
    if (!raw) return std::nullopt;
    // The division drops any trailing bytes that do not make a whole wchar_t.
    std::wstring out(raw->size() / sizeof(wchar_t), L'\0');
    raw->copy(reinterpret_cast<char*>(out.data()), out.size() * sizeof(wchar_t));
    return out;
}

std::optional<std::wstring> DecodeCodePageReplacing(std::string_view bytes, unsigned codePage)
{
    if (bytes.empty()) return std::wstring();
    Converter converter("WCHAR_T", IconvName(codePage));
    if (!converter.IsValid()) return std::nullopt;
    constexpr wchar_t kReplacement = L'\uFFFD';
    // The replacement is the raw bytes of one wchar_t, so it lands in the WCHAR_T stream as one
    // whole unit.
    const std::string_view replacement(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement);
    auto raw = converter.Convert(bytes.data(), bytes.size(), replacement);
    if (!raw) return std::nullopt;
    std::wstring out(raw->size() / sizeof(wchar_t), L'\0');
    raw->copy(reinterpret_cast<char*>(out.data()), out.size() * sizeof(wchar_t));
    return out;
}

bool IsKnownCodePage(unsigned codePage)
{
    // A converter is opened and closed only to learn whether iconv accepts the name.
    return Converter("WCHAR_T", IconvName(codePage)).IsValid();
}

std::optional<std::string> EncodeCodePage(std::wstring_view text, unsigned codePage)
{
    if (text.empty()) return std::string();
    Converter converter(IconvName(codePage), "WCHAR_T");
    if (!converter.IsValid()) return std::nullopt;
    // The wide text is passed as its raw bytes, sizeof(wchar_t) bytes per character.
    return converter.Convert(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

} // namespace platform

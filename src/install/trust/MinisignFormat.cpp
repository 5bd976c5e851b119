/*
 * Parses minisign public keys and signature files into fixed-size arrays and does no verification
 * itself. Each decoded blob starts with two algorithm bytes and an 8-byte key id, followed by the
 * key or signature bytes. A signature file must have exactly four lines: an untrusted comment, the
 * signature, the trusted comment and the global signature. `KeyIdText` renders a key id for
 * display.
 */
#include "install/trust/MinisignFormat.h"

#include <algorithm>
#include <vector>

#include "install/trust/Base64.h"

namespace Install::Trust {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// Two algorithm bytes, an 8-byte key id and a 64-byte signature make 74 bytes.
constexpr size_t kSignatureLineBytes = 2 + 8 + 64;

std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The lines of the file without their line ends ("\n" or "\r\n"); a last empty line
// (the file's final line end) is not one.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

template <size_t N>
void CopyBytes(const std::vector<unsigned char>& from, size_t offset, std::array<unsigned char, N>& to)
{
    // The caller's size checks guarantee that `offset + N` bytes exist.
    std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(offset), N, to.begin());
}

} // namespace

std::optional<PublicKey> ParsePublicKey(std::string_view base64Line)
{
    // Only the key line is trimmed; the lines of a signature file must already be exact.
    const auto bytes = DecodeBase64(TrimBlanks(base64Line));
    // A key is 42 bytes (2 + 8 + 32) and must start with `Ed`.
    if (!bytes || bytes->size() != 2 + 8 + 32 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
    PublicKey key;
    CopyBytes(*bytes, 2, key.keyId);
    CopyBytes(*bytes, 10, key.key);
    return key;
}

std::variant<SignatureFile, std::string> ParseSignatureFile(std::string_view text)
{
    if (text.size() > kMaxSignatureFileBytes) return std::string("the signature file is larger than 64 KiB");
    if (text.empty()) return std::string("the signature file is empty");
    const std::vector<std::string_view> lines = SplitLines(text);
    // A file that ends in a blank line has five lines and is refused.
    if (lines.size() != 4) return std::string("the signature file does not have four lines");
    if (!lines[0].starts_with(kUntrustedPrefix)) return std::string("the signature file has no untrusted comment");
    if (!lines[2].starts_with(kTrustedPrefix)) return std::string("the signature file has no trusted comment");

    const auto signature = DecodeBase64(lines[1]);
    if (!signature || signature->size() != kSignatureLineBytes)
        return std::string("the signature line of the signature file is malformed");
    SignatureFile file;
    const std::string_view algorithm(reinterpret_cast<const char*>(signature->data()), 2);
    // `ED` marks a prehashed signature and `Ed` a legacy one; the case of the second letter
    // decides.
    if (algorithm == "ED") file.algorithm = SignatureAlgorithm::Prehashed;
    else if (algorithm == "Ed") file.algorithm = SignatureAlgorithm::Legacy;
    else return std::string("the signature uses an unknown algorithm");
    CopyBytes(*signature, 2, file.keyId);
    CopyBytes(*signature, 10, file.signature);

    // The text after the prefix is kept as is, with no trimming.
    file.trustedComment = std::string(lines[2].substr(kTrustedPrefix.size()));
    const auto global = DecodeBase64(lines[3]);
    if (!global || global->size() != file.globalSignature.size())
        return std::string("the global signature of the signature file is malformed");
    CopyBytes(*global, 0, file.globalSignature);
    return file;
}

std::string KeyIdText(const KeyId& keyId)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // The bytes are written last to first, so bytes `01 02 … 08` read `0807060504030201`.
    for (auto byte = keyId.rbegin(); byte != keyId.rend(); ++byte) {
        text += kHex[*byte >> 4];
        text += kHex[*byte & 15];
    }
    return text;
}

} // namespace Install::Trust

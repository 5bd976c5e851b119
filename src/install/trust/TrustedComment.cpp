/*
 * Reads the product and version that a signed trusted comment claims, and compares dot-separated
 * numeric versions; the package trust check uses both to refuse packages for another product or
 * older ones.
 */
#include "install/trust/TrustedComment.h"

#include <algorithm>
#include <charconv>

namespace Install::Trust {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::variant<PackageClaim, std::string> ParseTrustedComment(std::string_view comment)
{
    std::optional<std::string> product;
    std::optional<std::string> version;
    size_t at = 0;
    while (at < comment.size()) {
        if (IsBlank(comment[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < comment.size() && !IsBlank(comment[end])) ++end;
        // Tokens are split at spaces and tabs only. The value is everything after the first '=',
        // so "version=1=2" gives "1=2", and a token without '=' is skipped.
        const std::string_view pair = comment.substr(at, end - at);
        at = end;
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = pair.substr(0, equals);
        std::optional<std::string>* slot = key == "product" ? &product : key == "version" ? &version : nullptr;
        if (!slot) continue;
        // Even an empty first value counts as given: "product= product=App" is refused as a
        // duplicate.
        if (*slot) return "the signature's trusted comment names the " + std::string(key) + " twice";
        *slot = std::string(pair.substr(equals + 1));
    }
    if (!product || product->empty()) return std::string("the signature names no product");
    if (!version || version->empty()) return std::string("the signature names no version of the package");
    return PackageClaim{*product, *version};
}

std::optional<Version> Version::Parse(std::string_view text)
{
    Version version;
    while (true) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        uint32_t number = 0;
        // Nine digits stay below 2^32, so from_chars cannot overflow and its result needs no
        // check. "1..2", "1." and "" each have an empty part and give nothing. Leading zeros are
        // accepted: "01" reads as 1.
        if (part.empty() || part.size() > 9 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        std::from_chars(part.data(), part.data() + part.size(), number);
        version.parts_.push_back(number);
        if (dot == std::string_view::npos) return version;
        text.remove_prefix(dot + 1);
    }
}

std::strong_ordering Version::operator<=>(const Version& other) const
{
    // The shorter version is padded with zeros and parts compare as numbers, so 1.10 is greater
    // than 1.9.
    const size_t count = std::max(parts_.size(), other.parts_.size());
    for (size_t i = 0; i < count; ++i) {
        const uint32_t mine = i < parts_.size() ? parts_[i] : 0;
        const uint32_t theirs = i < other.parts_.size() ? other.parts_[i] : 0;
        if (mine != theirs) return mine <=> theirs;
    }
    return std::strong_ordering::equal;
}

} // namespace Install::Trust

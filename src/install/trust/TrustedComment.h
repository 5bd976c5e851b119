#pragma once
// What the signed trusted comment says about the package: "product=NAME version=X.Y.Z",
// blank-separated key=value pairs; other keys are the publisher's and are ignored.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Install::Trust {

struct PackageClaim {
    std::string product;
    std::string version;
};

// The product and version, or why the comment does not name them, in words. A key given
// twice is refused: a reader could take either.
std::variant<PackageClaim, std::string> ParseTrustedComment(std::string_view comment);

// A version of dot-separated decimal numbers ("1.8.0"); nothing for anything else.
class Version {
public:
    static std::optional<Version> Parse(std::string_view text);
    // Missing parts count as 0: 1.8 == 1.8.0.
    std::strong_ordering operator<=>(const Version& other) const;
    bool operator==(const Version& other) const { return (*this <=> other) == 0; }

private:
    std::vector<uint32_t> parts_;
};

} // namespace Install::Trust

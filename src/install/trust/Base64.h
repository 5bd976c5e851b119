#pragma once
// Strict standard base64 (with "=" padding), as minisign writes keys and signatures.

#include <optional>
#include <string_view>
#include <vector>

namespace Install::Trust {

// The decoded bytes; nothing when the text holds anything but complete, canonical base64.
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text);

} // namespace Install::Trust

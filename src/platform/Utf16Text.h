#pragma once
// Text files saved as UTF-16 with a byte order mark (as Windows editors save settings
// files), read and written through UTF-8 so that one parser serves both.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class ByteOrder { Little, Big };

// The byte order named by a UTF-16 byte order mark at the start of `bytes`; nothing when
// there is none.
std::optional<ByteOrder> Utf16ByteOrderMark(std::string_view bytes);

// UTF-16 text after its byte order mark, as UTF-8 without a mark. An unpaired surrogate
// or an odd last byte reads as U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, ByteOrder order);

// UTF-8 text as UTF-16 with a byte order mark first. Bytes that are not UTF-8 become U+FFFD.
std::string Utf8ToUtf16(std::string_view text, ByteOrder order);

} // namespace platform

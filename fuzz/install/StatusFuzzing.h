#pragma once
// Feeds fuzz input to a runner's parser the way its thread does: read by read, each read
// decoded with the code page that the lines before it announced. The first byte chooses
// the size of the reads, so that lines are also cut where a read ends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "install/StatusLines.h"

template <typename Runner>
void FeedStatusOutput(Runner& runner, const uint8_t* data, size_t size)
{
    if (size == 0) return;
    const size_t readSize = 1 + data[0] * 4u; // 1 .. 1021 bytes, at most one 1024-byte read
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!rest.empty()) {
        const std::string_view chunk = rest.substr(0, std::min(readSize, rest.size()));
        rest.remove_prefix(chunk.size());
        const int result = runner.Parse(Install::StatusLines::DecodeChunk(chunk, runner.CodePage()));
        if (result != 0 && result != 1 && result != 1000) std::abort();
    }
}

// An event callback that checks what every event may carry.
inline auto CheckingCallback(std::set<int32_t> allowedCodes)
{
    return [allowedCodes](int32_t code, double value, const wchar_t* text) {
        if (!allowedCodes.count(code) || text == nullptr) std::abort();
        if (std::wstring_view(text).size() > Install::StatusLines::kMaxTextValue) std::abort();
        if (value != value) std::abort(); // NaN never reaches a receiver
    };
}

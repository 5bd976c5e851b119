#pragma once
// The diagnostic channel: a whole line goes to standard error in one write, so that lines
// of different threads and processes never interleave within a line.

#include <string_view>

namespace platform {

void WriteDebugLine(std::string_view utf8Line);

} // namespace platform

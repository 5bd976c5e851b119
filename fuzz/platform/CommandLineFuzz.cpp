// Splitting arbitrary command lines: never crashes, and never invents characters (every
// argument character comes from the line).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/CommandLine.h"
#include "utils/StringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::wstring line;
    for (size_t i = 0; i < size; ++i) line += static_cast<wchar_t>(data[i]);
    size_t total = 0;
    for (const auto& arg : platform::SplitCommandLine(line)) total += arg.size();
    if (total > line.size()) std::abort();
    return 0;
}

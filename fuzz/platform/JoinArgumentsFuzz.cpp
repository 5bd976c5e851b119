// Joining arguments into a command line and splitting it again gives back exactly the
// arguments. The input is a list of arguments separated by NUL bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::wstring> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) arguments.emplace_back();
        else arguments.back() += static_cast<wchar_t>(data[i]);
    }
    const std::wstring line = platform::JoinArguments(arguments);
    if (platform::SplitArguments(line) != arguments) std::abort();
    if (platform::SplitCommandLine(L"\"/p q/setup\" " + line).size() != arguments.size() + 1) std::abort();
    return 0;
}

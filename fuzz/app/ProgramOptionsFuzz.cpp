// The program's own arguments: NUL-separated UTF-8 tokens. An unknown option is always one
// of the tokens given, starts with "--", and help or version is only chosen when asked for.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/ProgramOptions.h"
#include "utils/StringUtils.h"

using namespace App;

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::wstring> tokens = {L"--help"}; // the program's path, never an option
    for (size_t from = 0; from <= bytes.size();) {
        const size_t nul = std::min(bytes.find('\0', from), bytes.size());
        tokens.push_back(Utils::MultiByteToWide(bytes.substr(from, nul - from), Utils::CP_UTF8));
        from = nul + 1;
    }
    const ProgramRequest request = ReadProgramRequest(tokens);
    const auto given = [&](const std::wstring& token) {
        return std::find(tokens.begin() + 1, tokens.end(), token) != tokens.end();
    };
    switch (request.action) {
    case ProgramAction::UnknownOption:
        Check(request.option.starts_with(L"--") && request.option != L"--" && given(request.option));
        break;
    case ProgramAction::ShowHelp: Check(given(L"--help") || given(L"-h")); break;
    case ProgramAction::ShowVersion: Check(given(L"--version")); break;
    case ProgramAction::Install:
        for (size_t i = 1; i < tokens.size(); ++i) Check(!tokens[i].starts_with(L"--") || tokens[i] == L"--");
        break;
    }
    return 0;
}

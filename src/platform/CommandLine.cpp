#include "platform/CommandLine.h"

namespace platform {
namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// The program name: quoted up to the next quote, or up to the first blank.
size_t ReadProgramName(std::wstring_view line, std::wstring& out)
{
    size_t i = 0;
    if (i < line.size() && line[i] == L'"') {
        ++i;
        while (i < line.size() && line[i] != L'"') out += line[i++];
        if (i < line.size()) ++i; // closing quote
    } else {
        while (i < line.size() && !IsBlank(line[i])) out += line[i++];
    }
    return i;
}

} // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line)
{
    std::vector<std::wstring> args;
    if (line.empty()) return args;

    std::wstring current;
    size_t i = ReadProgramName(line, current);
    args.push_back(std::move(current));
    current.clear();

    bool inQuotes = false;
    bool haveArgument = false;
    while (i < line.size()) {
        const wchar_t c = line[i];
        if (IsBlank(c) && !inQuotes) {
            if (haveArgument) args.push_back(std::move(current));
            current.clear();
            haveArgument = false;
            ++i;
            continue;
        }
        haveArgument = true;
        if (c == L'\\') {
            size_t slashes = 0;
            while (i < line.size() && line[i] == L'\\') {
                ++slashes;
                ++i;
            }
            if (i < line.size() && line[i] == L'"') {
                current.append(slashes / 2, L'\\');
                if (slashes % 2 == 1) {
                    current += L'"';
                    ++i;
                }
                // an even count leaves the quote to the next round, where it groups
            } else {
                current.append(slashes, L'\\');
            }
            continue;
        }
        if (c == L'"') {
            if (inQuotes && i + 1 < line.size() && line[i + 1] == L'"') {
                current += L'"'; // "" inside quotes is a literal quote
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (haveArgument) args.push_back(std::move(current));
    return args;
}

} // namespace platform

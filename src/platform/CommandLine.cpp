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

void AppendArguments(std::wstring_view line, size_t i, std::vector<std::wstring>& args)
{
    std::wstring current;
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
}

bool NeedsQuotes(std::wstring_view argument)
{
    return argument.empty() || argument.find_first_of(L" \t\"") != std::wstring_view::npos;
}

} // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line)
{
    std::vector<std::wstring> args;
    if (line.empty()) return args;

    std::wstring program;
    const size_t i = ReadProgramName(line, program);
    args.push_back(std::move(program));
    AppendArguments(line, i, args);
    return args;
}

std::vector<std::wstring> SplitArguments(std::wstring_view text)
{
    std::vector<std::wstring> args;
    AppendArguments(text, 0, args);
    return args;
}

std::wstring JoinArguments(const std::vector<std::wstring>& arguments)
{
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        if (!line.empty()) line += L' ';
        // Backslashes mean themselves unless a quote follows them, so outside quotes they
        // need nothing.
        if (!NeedsQuotes(argument)) {
            line += argument;
            continue;
        }
        line += L'"';
        size_t slashes = 0;
        for (const wchar_t c : argument) {
            if (c == L'\\') {
                ++slashes;
                continue;
            }
            // Backslashes before a quote are doubled, and one more makes the quote literal.
            line.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
            slashes = 0;
            line += c;
        }
        line.append(2 * slashes, L'\\'); // so that the closing quote still closes
        line += L'"';
    }
    return line;
}

std::wstring JoinCommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    std::wstring line = L"\"" + program + L"\"";
    if (!arguments.empty()) line += L" " + JoinArguments(arguments);
    return line;
}

} // namespace platform

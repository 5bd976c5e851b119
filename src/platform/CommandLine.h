#pragma once
// Command lines by the Windows rules, so that command lines built for packages and
// uninstallers keep their meaning: blanks separate arguments, quotes group, 2n backslashes
// before a quote give n backslashes and a quote that groups, 2n+1 give n backslashes and a
// literal quote, and the first argument (the program) ends at its closing quote with no
// escapes.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program and its arguments.
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

// Arguments only: the text holds no program name, so its first argument follows the same
// rules as the others (free text that a user adds to a command line).
std::vector<std::wstring> SplitArguments(std::wstring_view text);

// The text that SplitArguments turns back into exactly `arguments`, whatever they hold:
// blanks, quotes, backslashes (trailing ones too), a leading dash, nothing at all. An
// argument that needs no quoting is written as it is.
std::wstring JoinArguments(const std::vector<std::wstring>& arguments);

// The program in quotes and its arguments joined: the text a log shows for a child started
// with exactly these tokens.
std::wstring JoinCommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments);

} // namespace platform

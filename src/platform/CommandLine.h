#pragma once
// Splitting a command line into arguments by the Windows rules, so that command lines
// built for packages and uninstallers keep their meaning: blanks separate arguments,
// quotes group, 2n backslashes before a quote give n backslashes and a quote that groups,
// 2n+1 give n backslashes and a literal quote, and the first argument (the program) ends
// at its closing quote with no escapes.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

} // namespace platform

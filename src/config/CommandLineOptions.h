#pragma once
// Command-line options: each argv element is one token, the program's path first.
//
//   "-key=value"  key "-key", value everything after the first "="
//   "-key"        key "-key", empty value
//   "text"        key "text", empty value
//
// Keys are case-sensitive; the first token with a key wins.

#include <map>
#include <string>
#include <vector>

#include "config/InstallerConfig.h"

using CommandLineOptions = std::map<std::wstring, std::wstring>;

// The tokens of the process's own arguments (UTF-8), one per argv element. An argument
// that is not valid UTF-8 becomes an empty token.
std::vector<std::wstring> CommandLineTokens(int argc, const char* const* argv);

CommandLineOptions ParseCommandLineOptions(const std::vector<std::wstring>& tokens);

// Stores the options of the settings table (config/ConfigOptions.h); absent options leave
// their fields as they are, and so do unusable numbers. Options the table does not hold
// ("-silent", "-installdir", "-log") are the faces' own and are left to them.
void ApplyCommandLine(InstallerConfig& config, const std::vector<std::wstring>& tokens);

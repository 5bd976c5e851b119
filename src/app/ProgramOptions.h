#pragma once
// The requests a command-line user makes of the program itself, looked at before the
// installer's own "-option=value" forms are applied: help, the version, and long options
// it does not know. The installer's forms are left to the configuration, unchanged.

#include <string>
#include <vector>

namespace App {

enum class ProgramAction {
    Install,       // go on: the configuration's options decide the rest
    ShowHelp,      // "--help" or "-h"
    ShowVersion,   // "--version"
    UnknownOption, // a "--" option the program does not know
};

struct ProgramRequest {
    ProgramAction action = ProgramAction::Install;
    std::wstring option; // the unknown option, as given
};

// `tokens` are the program's arguments, its path first (it is not looked at). The first
// token that asks for help, the version or names an unknown long option decides, so that
// "--help --bogus" shows the help and "--bogus --help" is an error. A bare "--" is no
// option and is passed over.
ProgramRequest ReadProgramRequest(const std::vector<std::wstring>& tokens);

// The usage and every option the installer reads: the faces' own and each row of the
// settings table with its default and file key, wrapped to 92 columns (for --help, on
// standard output).
std::string HelpText();

// The short usage (with an error, on standard error).
std::string UsageText();

// The program's name and version, and the product it installs.
std::string VersionText(const std::wstring& productName);

} // namespace App

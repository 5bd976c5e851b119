/*
 * Reads the program's own requests from the arguments and builds the usage, help and version
 * texts. The help joins fixed rows with one row per configuration option, and FormatRow lays each
 * row out in two columns wrapped to kLineWidth.
 */
#include "app/ProgramOptions.h"

#include <algorithm>
#include <string_view>

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "utils/StringUtils.h"

namespace App {

#ifndef TESSALY_SETUP_VERSION
#error "TESSALY_SETUP_VERSION comes from the project version"
#endif

namespace {

// A help line: the option as typed, then what it does, wrapped under each other.
struct HelpRow {
    std::string shown;
    std::string text;
};

// The options the two faces read themselves, besides the configuration's.
const HelpRow kFaceOptions[] = {
    {"-silent", "install without a window (also -silent=true)"},
    {"-installdir=DIR",
     "with -silent: install into DIR (default: the earlier installation's folder, else "
     "~/.local/opt/Tessaly; as root, the data folder ($XDG_DATA_HOME, else ~/.local/share) + quorel/Tessaly, "
     "or /opt/Tessaly when the desktop's user is no administrator); the window starts from the same folder"},
    {"-log=FILE", "also write the diagnostic log to FILE (appended)"},
};

const HelpRow kProgramRequests[] = {
    {"-h, --help", "show this help and exit"},
    {"--version", "show the version and exit"},
};

// A row's text starts at column 27, and words wrap so that a line holds at most 92 characters,
// unless a single word is wider than the room.
constexpr size_t kTextColumn = 27;
constexpr size_t kLineWidth = 92;

std::string Narrow(std::wstring_view text)
{
    return Utils::WideToMultiByte(text, Utils::CP_UTF8);
}

// Joins two words of a row's text that a line must not split ("file: DownloadUrl").
constexpr char kNoBreak = '\x1F';

// One row: the option in the first column, its text wrapped at word boundaries beside it.
std::string FormatRow(const HelpRow& row)
{
    const std::string indent(kTextColumn, ' ');
    std::string out = "  " + row.shown;
    // An option too wide for its column starts its text on the next line.
    out += out.size() < kTextColumn ? std::string(kTextColumn - out.size(), ' ') : "\n" + indent;
    // Column counts the characters on the current output line. While it equals kTextColumn no word
    // is on the line yet, so the next word gets no leading space and is never moved down.
    size_t column = kTextColumn;
    for (size_t start = 0; start < row.text.size();) {
        // find returns npos when no space follows, and min turns that into the text's end. Two
        // spaces in a row yield an empty word that still adds a space.
        const size_t end = std::min(row.text.find(' ', start), row.text.size());
        std::string word = row.text.substr(start, end - start);
        // The marker is replaced only after the cut at real spaces, so the joined pair is measured
        // and placed as one word.
        std::ranges::replace(word, kNoBreak, ' ');
        // For example, a 10-character word at column 85 needs 85 + 1 + 10 = 96 > 92, so it starts
        // a new line at column 27.
        if (column > kTextColumn && column + 1 + word.size() > kLineWidth) {
            out += "\n" + indent;
            column = kTextColumn;
        } else if (column > kTextColumn) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        start = end + 1;
    }
    return out + "\n";
}

// The default shown is what a default-constructed InstallerConfig gives for the option. The file
// note names the key and, when they differ, the value used in its absence.
HelpRow RowOf(const ConfigOption& option)
{
    HelpRow row{Narrow(option.option) + "=" + std::string(option.valueName), std::string(option.help)};
    const std::wstring builtin = OptionValueText(InstallerConfig{}, option);
    std::string notes;
    if (!builtin.empty()) notes = "default " + Narrow(builtin);
    if (!option.fileKey.empty()) {
        if (!notes.empty()) notes += "; ";
        notes += "file:" + std::string(1, kNoBreak) + Narrow(option.fileKey);
        if (option.fileDefault != builtin) notes += ", " + Narrow(option.fileDefault) + " when the file lacks it";
    }
    // With default 3, key Size and file default 5, the text ends "(default 3; file: Size, 5 when
    // the file lacks it)". Without either note, nothing is added.
    if (!notes.empty()) row.text += " (" + notes + ")";
    return row;
}

} // namespace

// Comparisons are exact, so "--help=1" or "--Version" is an unknown option. Single-dash tokens
// other than -h are left to the configuration.
ProgramRequest ReadProgramRequest(const std::vector<std::wstring>& tokens)
{
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::wstring& token = tokens[i];
        if (token == L"--help" || token == L"-h") return {ProgramAction::ShowHelp, {}};
        if (token == L"--version") return {ProgramAction::ShowVersion, {}};
        if (token.starts_with(L"--") && token != L"--") return {ProgramAction::UnknownOption, token};
    }
    return {};
}

std::string UsageText()
{
    return "usage: tessaly-setup [-silent] [-installdir=DIR] [-log=FILE] [-OPTION=VALUE ...]\n"
           "       tessaly-setup --help | --version\n";
}

std::string HelpText()
{
    std::string help = UsageText() +
                       "\n"
                       "Downloads the Tessaly setup package and installs it: in the installer's window, or with\n"
                       "-silent without one (for scripts, terminals and machines without a display).\n"
                       "\n"
                       "Options (the first occurrence of an option wins; names are case-sensitive):\n";
    for (const HelpRow& row : kFaceOptions) help += FormatRow(row);
    help += "\nSettings, on the command line or in " + std::string(kConfigFileName) +
            " beside the program (section\n[Install], under the key after \"file:\"; without one, on the command "
            "line only; the command\nline wins). A yes/no setting is on exactly for \"true\".\n";
    // One row for each entry ConfigOptions returns, in that order.
    for (const ConfigOption& option : ConfigOptions()) help += FormatRow(RowOf(option));
    help += "\n";
    for (const HelpRow& row : kProgramRequests) help += FormatRow(row);
    return help + "\n"
                  "The diagnostic log goes to standard error (and to -log's FILE). The window, and -silent\n"
                  "on a terminal, write it to -log's FILE or else to\n"
                  "~/.local/state/VarnholtSoft/Tessaly/setup.log, which keeps the last five runs.\n"
                  "\n"
                  "Exit codes: 0 installed, 2 usage, 3 Tessaly is running, 4 the install directory cannot\n"
                  "be created, 5 less than 1 GiB free, 6 no network, 7 the earlier installation could not\n"
                  "be removed, 8 the download failed, 9 the installation failed, 255 another installer\n"
                  "is running.\n";
}

// The version is a literal from the build joined by adjacent-literal concatenation. The #error
// above stops the build when it is missing.
std::string VersionText(const std::wstring& productName)
{
    return "tessaly-setup " TESSALY_SETUP_VERSION "\n"
           "Installs " +
           Utils::WideToMultiByte(productName, Utils::CP_UTF8) + ".\n";
}

} // namespace App

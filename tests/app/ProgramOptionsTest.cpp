/*
 * Checks how the arguments pick what the program does, that the installer's single-dash settings
 * keep their meaning beside the double-dash ones, and that the help and version texts describe
 * every option. ReadProgramRequest turns the tokens into an action, and ApplyCommandLine fills an
 * InstallerConfig from the same tokens. The help checks walk HelpText row by row, some after
 * UnwrappedHelp has joined the wrapped rows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ProgramOptions.h"
#include "config/CommandLineOptions.h"
#include "config/ConfigOptions.h"
#include "utils/StringUtils.h"

using namespace App;

using testing::HasSubstr;

namespace {

// The help with its wrapped rows joined again, so that a phrase can be looked for whatever
// line it was wrapped onto.
std::string UnwrappedHelp()
{
    std::string help = HelpText();
    const std::string wrap = "\n" + std::string(27, ' ');
    // A continuation row begins with a newline and 27 spaces, and each one becomes a single space,
    // so "the data" followed by a wrapped "folder" reads "the data folder". The search starts
    // again from the front each time, and it ends because every replacement shortens the text.
    for (size_t at; (at = help.find(wrap)) != std::string::npos;) help.replace(at, wrap.size(), " ");
    return help;
}

// One row of the table below: the expected action, and in option the argument that was not
// understood, which is empty when there was none.
struct RequestCase {
    std::vector<std::wstring> arguments; // after the program's path
    ProgramAction action;
    std::wstring option;
};

} // namespace

TEST(ProgramOptions, TheFirstDecisiveArgumentChoosesWhatTheProgramDoes)
{
    // The first double-dash argument decides: --help then --bogus shows the help, while --bogus
    // then --help reports --bogus. Single-dash arguments are passed over, so -silent then
    // --version still shows the version. Only the exact long spellings count, so --silent,
    // --help=yes and --Version are unknown.
    const RequestCase cases[] = {
        {{}, ProgramAction::Install, L""},
        {{L"--help"}, ProgramAction::ShowHelp, L""},
        {{L"-h"}, ProgramAction::ShowHelp, L""},
        {{L"-silent", L"--version"}, ProgramAction::ShowVersion, L""},
        {{L"--help", L"--bogus"}, ProgramAction::ShowHelp, L""},
        {{L"--bogus", L"--help"}, ProgramAction::UnknownOption, L"--bogus"},
        {{L"--silent"}, ProgramAction::UnknownOption, L"--silent"},
        {{L"--downloadurl=http://h/p"}, ProgramAction::UnknownOption, L"--downloadurl=http://h/p"},
        {{L"--help=yes"}, ProgramAction::UnknownOption, L"--help=yes"},
        {{L"--Version"}, ProgramAction::UnknownOption, L"--Version"},
        {{L"-help"}, ProgramAction::Install, L""}, // a single dash is the configuration's form
        {{L"-H"}, ProgramAction::Install, L""},
        {{L"--"}, ProgramAction::Install, L""},
        // The installer's own forms are not looked at, whatever their values hold.
        {{L"-silent", L"-downloadurl=http://h/--help", L"-instcmd=--version", L"-downloadtype=3"},
         ProgramAction::Install,
         L""},
        {{L"free text", L"-insnew=true"}, ProgramAction::Install, L""},
    };
    for (const RequestCase& c : cases) {
        // The program's path goes first because ReadProgramRequest never reads the first token, as
        // the next test shows.
        std::vector<std::wstring> tokens = {L"/usr/bin/tessaly-setup"};
        tokens.insert(tokens.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRequest request = ReadProgramRequest(tokens);
        const std::wstring shown = c.arguments.empty() ? L"(none)" : c.arguments.front();
        EXPECT_EQ(request.action, c.action) << testing::PrintToString(shown);
        EXPECT_EQ(request.option, c.option) << testing::PrintToString(shown);
    }
}

TEST(ProgramOptions, TheProgramsOwnPathIsNeverAnOption)
{
    // Even --help is passed over when it stands first, and an empty list gives the plain
    // installation.
    EXPECT_EQ(ReadProgramRequest({L"--help"}).action, ProgramAction::Install);
    EXPECT_EQ(ReadProgramRequest({}).action, ProgramAction::Install);
}

TEST(ProgramOptions, TheConfigurationsFormsKeepTheirMeaningBesideTheNewOnes)
{
    // DownloadType is given twice and the first value, 3, is kept. -instcmd keeps everything after
    // its first '=', so -x=1 arrives whole. The mixed-case -DownloadScale=0.1 leaves the scale at
    // 0.7.
    const std::vector<std::wstring> tokens = {L"/usr/bin/tessaly-setup", L"-downloadtype=3", L"-ischecknet=true",
                                              L"-instcmd=-x=1",          L"-downloadtype=2", L"-DownloadScale=0.1"};
    ASSERT_EQ(ReadProgramRequest(tokens).action, ProgramAction::Install);
    InstallerConfig config;
    ApplyCommandLine(config, tokens);
    EXPECT_EQ(config.DownloadType, 3);
    EXPECT_TRUE(config.IsCheckNet);
    EXPECT_EQ(config.InstCmd, L"-x=1");
    EXPECT_DOUBLE_EQ(config.DownloadScale, 0.7);
}

TEST(ProgramOptions, HelpNamesEveryOptionOnALineOfItsOwn)
{
    const std::string help = HelpText();
    EXPECT_TRUE(help.starts_with(UsageText()));
    // Each option must begin a row of its own, two spaces in after a newline; the short and long
    // help share one row.
    for (const char* option : {"-silent", "-installdir=", "-downloadurl=", "-downloadtype=", "-downloadscale=",
                               "-ischecknet=", "-isenableappsensors=", "-dlappnamesuffix=", "-dlappversion=",
                               "-instcmd=", "-language=", "-insnew=", "-cafile=", "-h, --help", "--version"})
        EXPECT_THAT(help, testing::ContainsRegex(std::string("\n  ") + option)) << option;
    // Each row, measured up to its newline, stays within 95 characters.
    for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 95u) << help.substr(start, end - start);
}

TEST(ProgramOptions, HelpShowsEverySettingTheInstallerReadsWithItsFileKey)
{
    const std::string help = UnwrappedHelp();
    EXPECT_THAT(help, HasSubstr("\n  -log=FILE "));
    // Every setting that ConfigOptions lists needs a row starting "-name=". When the setting has a
    // file key, that row, taken up to its next newline after unwrapping, says "file: <key>"; when
    // it has none, the row holds no "file: " at all.
    for (const ConfigOption& option : ConfigOptions()) {
        const std::string name = Utils::WideToMultiByte(option.option, Utils::CP_UTF8);
        const size_t row = help.find("\n  " + name + "=");
        ASSERT_NE(row, std::string::npos) << name;
        const std::string text = help.substr(row, help.find('\n', row + 1) - row);
        if (!option.fileKey.empty())
            EXPECT_THAT(text, HasSubstr("file: " + Utils::WideToMultiByte(option.fileKey, Utils::CP_UTF8))) << name;
        else EXPECT_THAT(text, testing::Not(HasSubstr("file: "))) << name;
    }
}

TEST(ProgramOptions, HelpNamesTheDefaultDirectoriesTheInstallerUses)
{
    // As root the installer uses the data folder, not /opt (only a desktop without an
    // administrator gets /opt): the help says so instead of promising /opt.
    const std::string help = UnwrappedHelp();
    EXPECT_THAT(help, HasSubstr("else ~/.local/opt/Tessaly; as root, the data folder ($XDG_DATA_HOME, else "
                                "~/.local/share) + quorel/Tessaly, or /opt/Tessaly when the desktop's user is no "
                                "administrator"));
}

TEST(ProgramOptions, VersionStatesTheProgramAndTheProduct)
{
    // The version line joins the program name with a version macro fixed at build time, then adds
    // one line naming what is installed, taken from the argument.
    EXPECT_EQ(VersionText(L"Tessaly"), "tessaly-setup " TESSALY_SETUP_VERSION "\nInstalls Tessaly.\n");
}

#include "app/ProgramOptions.h"

#include "utils/StringUtils.h"

namespace App {

#ifndef TESSALY_SETUP_VERSION
#error "TESSALY_SETUP_VERSION comes from the project version"
#endif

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
    return "usage: tessaly-setup [-silent] [-installdir=DIR] [-downloadurl=URL] [-downloadtype=1|2|3]\n"
           "                     [-downloadscale=0..1] [-ischecknet=true] [-instcmd=TEXT] [-insnew=true]\n"
           "                     [-cafile=FILE] [-log=FILE]\n"
           "       tessaly-setup --help | --version\n";
}

std::string HelpText()
{
    return UsageText() + "\n"
                         "Downloads the Tessaly setup package and installs it: in the installer's window, or with\n"
                         "-silent without one (for scripts, terminals and machines without a display).\n"
                         "\n"
                         "Options (the first occurrence of an option wins; names are case-sensitive):\n"
                         "  -silent                  install without a window (also -silent=true)\n"
                         "  -installdir=DIR          install into DIR (default: the earlier installation's folder,\n"
                         "                           else ~/.local/opt/Tessaly, or /opt/Tessaly as root)\n"
                         "  -downloadurl=URL         where the setup package is downloaded from\n"
                         "  -downloadtype=N          1 single stream (default), 2 system HTTP client, 3 two ranges\n"
                         "  -downloadscale=X         share of the progress bar given to the download (0 to 1, 0.7)\n"
                         "  -ischecknet=true         check the network before installing\n"
                         "  -insnew=true             install anew: wait for a running Tessaly to end\n"
                         "  -instcmd=TEXT            extra text for the package's command line\n"
                         "  -cafile=FILE             trust the certificate authorities in FILE for the download\n"
                         "  -log=FILE                also write the diagnostic log to FILE (appended)\n"
                         "  -isenableappsensors=B    kept in the configuration (true or false)\n"
                         "  -dlappnamesuffix=TEXT    kept in the configuration\n"
                         "  -dlappversion=TEXT       kept in the configuration\n"
                         "  -language=N              the interface language's index\n"
                         "  -h, --help               show this help and exit\n"
                         "  --version                show the version and exit\n"
                         "\n"
                         "Options also come from VarnholtInstallerConfig.ini beside the program (section\n"
                         "[Install]); those on the command line win.\n"
                         "\n"
                         "The diagnostic log goes to standard error (and to -log's FILE). The window, and -silent\n"
                         "on a terminal, write it to -log's FILE or else to\n"
                         "~/.local/state/VarnholtSoft/Tessaly/setup.log, which keeps the last five runs.\n"
                         "\n"
                         "Exit codes: 0 installed, 2 usage, 3 Tessaly is running, 4 the install directory cannot\n"
                         "be created, 5 less than 1 GiB free, 6 no network, 7 the earlier installation could not\n"
                         "be removed, 8 the download failed, 9 the installation failed, 255 another installer\n"
                         "is running.\n";
}

std::string VersionText(const std::wstring& productName)
{
    return "tessaly-setup " TESSALY_SETUP_VERSION "\n"
           "Installs " +
           Utils::WideToMultiByte(productName, Utils::CP_UTF8) + ".\n";
}

} // namespace App

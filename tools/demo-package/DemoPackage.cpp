// __Package_Tessaly.exe: the demo product's setup package. Started by the installer (see
// PackageArguments.h for the command line), it installs the files it carries into the
// -instdir directory and reports on standard output in status lines: progress, where the
// product and its uninstaller are, how it wants to be started, and success, or the
// reason of the failure and the failed state. What a person reads (a failure, a desktop
// shortcut that could not be made) is in the installation's language (-inslang).
#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

#include "PackageArguments.h"
#include "PackageTexts.h"
#include "PayloadInstaller.h"
#include "StatusWriter.h"

int main(int argc, char** argv)
{
    // The installer may stop reading once it has the final line.
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit must end in a failed write we can clean up after, not in a kill.
    std::signal(SIGXFSZ, SIG_IGN);
    DemoPackage::StatusWriter status(STDOUT_FILENO);
    status.Line("Encode", "UTF8");
    const auto arguments = DemoPackage::ParsePackageArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (arguments.installDir.empty()) {
        status.Fail("no install directory given (-instdir=DIR)");
        return 1;
    }
    const std::filesystem::path directory(arguments.installDir);
    // The installation speaks the language the installer chose, and records it for the product
    // and the next run of the installer.
    const std::string language = DemoPackage::InstallationLanguage(arguments.language);
    DemoPackage::InstallRequest request{directory, language, arguments.desktopShortcut};
    if (auto failed = DemoPackage::InstallPayload(request, DemoPackage::PayloadFiles(), status)) {
        // The person reads the first sentence; the reason after it is for whoever helps them.
        status.Fail(DemoPackage::Text(DemoPackage::PackageText::InstallFailed, language) + " " + *failed);
        return 1;
    }
    status.Line("InstPath", directory.string());
    status.Line("ExePath", (directory / DemoPackage::kProgramName).string());
    status.Line("UninstEp", (directory / DemoPackage::kUninstallerName).string());
    status.Line("StartupStyle", "UserStartup");
    status.Progress(1);
    status.Line("State", "Success");
    return 0;
}

// uninst.ep: the demo product's uninstaller, installed by the package. The installer runs
// a copy of it with "_?=DIR" naming the installation (see PackageArguments.h); it removes
// what the package installed there (see Uninstall.h) and reports in status lines.
#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

#include "PackageArguments.h"
#include "StatusWriter.h"
#include "Uninstall.h"

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit must end in a failed write we can clean up after, not in a kill.
    std::signal(SIGXFSZ, SIG_IGN);
    DemoPackage::StatusWriter status(STDOUT_FILENO);
    status.Line("Encode", "UTF8");
    const auto directory = DemoPackage::ParseUninstallDirectory(std::vector<std::string>(argv + 1, argv + argc));
    // One failure line only: the installer reads on after it, and every further final
    // line would be one more failure event.
    if (!directory) {
        status.Line("Error", "no installation given (_?=DIR)");
        return 1;
    }
    if (auto failed = DemoPackage::UninstallDirectory(*directory, status)) {
        status.Line("Error", *failed);
        return 1;
    }
    status.Line("State", "Success");
    return 0;
}

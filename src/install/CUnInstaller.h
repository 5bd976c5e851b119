#pragma once
// Runs a copy of an earlier installation's uninstaller silently and turns the status
// lines it writes into uninstall events (5001-5005). Made anew for every uninstall; it
// runs once.

#include <string>
#include <vector>
#include <string_view>

#include "install/StatusRunner.h"

namespace Install {

// Facts about the accounts that the uninstaller is told; the orchestration takes them
// from the environment probes.
struct UninstallAccounts {
    bool consoleUserIsAdmin = false; // the user on the active seat has an administrator account
    bool adminGroupMember = false;
};

class CUnInstaller : public CStatusRunner {
public:
    // `ownerDir` is the folder of the uninstaller that was copied, handed over as "_?=".
    CUnInstaller(InstallEventCallback callback, std::wstring uninstallerPath, std::wstring ownerDir,
                 UninstallAccounts accounts);
    // Ends an uninstaller that still runs and waits for the run's thread.
    ~CUnInstaller();

    // Builds the command line and starts the uninstall thread ("UnInstaller"); from
    // inside the callback it does nothing.
    void Start();

    // Sends the events of one decoded chunk of output; the result as for CInstaller::Parse.
    int Parse(std::wstring_view text);

    const std::wstring& CommandLine() const { return commandLine_; }
    unsigned CodePage() const { return codePage_; }

private:
    std::vector<std::wstring> BuildArguments() const;
    void Run();
    // Reads and parses output until the uninstaller has ended. True when no final line came.
    bool ReadUntilEnded(class CPackageProcess& child);
    int ParseLine(std::wstring_view line);

    std::vector<std::wstring> arguments_;
    std::wstring commandLine_;
    std::wstring uninstallerPath_;
    std::wstring ownerDir_;
    UninstallAccounts accounts_;
    unsigned codePage_ = 0;
};

} // namespace Install

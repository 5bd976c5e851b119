#pragma once
// What an earlier installation left behind, the install directory to propose, and
// whether the earlier installation must be removed before a new one.
//
// The earlier installation is known from the per-user registry record that a finished
// installation writes ("InstallPath", "UnInstallEp").

#include <string>
#include <string_view>

namespace Install {

// The uninstaller file an installation leaves in its directory.
inline constexpr std::wstring_view kUninstallerFileName = L"uninst.ep";
// The product's program, and the name an uninstaller copy runs under.
inline constexpr std::wstring_view kProductProcessName = L"Brisvane.exe";
inline constexpr std::wstring_view kUninstallerCopyName = L"Tessaly_un_tsy.exe";

class CPreviousInstallation {
public:
    // Reads the registry record; an uninstaller that was not recorded is assumed to be
    // "uninst.ep" in the recorded directory.
    void ReadPreviousInstallation();

    // The directory to propose: the earlier installation's, or a fresh default when there
    // is none or its uninstaller is gone. Also decides adminAccount and adminGroupMember.
    std::wstring GetDefaultInstallDir();

    // True when the user installs into the earlier installation's own directory and its
    // "set.ini" asks, with [Uninstall] IsOverride=false, to install over it without
    // removing it first.
    bool SkipPreviousUninstall(std::wstring_view chosenDir) const;

    std::wstring previousInstallPath;
    std::wstring previousUninstaller;
    bool adminAccount = false;
    bool adminGroupMember = false;
};

// The fresh default install directory for the two administrator answers.
std::wstring FreshDefaultInstallDir(bool adminAccount, bool adminGroupMember);

// True when both name the same directory, after ".", "..", symbolic links and a trailing
// separator are resolved. Letter case matters, as it does for the file system.
bool IsSameDirectory(std::wstring_view a, std::wstring_view b);

// A path joined with a name, exactly one separator between them.
std::wstring JoinPath(std::wstring_view directory, std::wstring_view name);

// Whose processes count when the installer looks for a running program: for a per-user
// installation only this user's (another user's copy of the product holds nothing of
// ours), for a system-wide one everybody's.
enum class ProcessScope { ThisUser, AllUsers };
// System-wide: the installer runs as root, or the directory lies under /opt.
ProcessScope ProcessScopeFor(bool runningAsRoot, std::wstring_view installDir);

bool IsProductRunning(ProcessScope scope);
bool IsUninstallerCopyRunning(ProcessScope scope);

} // namespace Install

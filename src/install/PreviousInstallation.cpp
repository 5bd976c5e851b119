/*
 * Finds an earlier installation through the registry record, proposes an install directory and
 * decides whether that installation's uninstall may be skipped. GetDefaultInstallDir and
 * SkipPreviousUninstall both compare against the fields that ReadPreviousInstallation fills.
 * Directories are compared after links and dots are resolved. Process lookups cover only the
 * current user unless the installation is system-wide.
 */
#include "install/PreviousInstallation.h"

#include <filesystem>
#include <optional>

#include "platform/ProcessInfo.h"
#include "platform/ProfileFile.h"
#include "platform/UserFolders.h"
#include "utils/Accounts.h"
#include "utils/ProcessUtils.h"
#include "utils/Registry.h"
#include "utils/StringUtils.h"

namespace Install {

namespace fs = std::filesystem;

// Every trailing slash of the directory and every leading slash of the name are dropped: "/opt/x/"
// and "/bin" give "/opt/x/bin", and an empty directory gives "/bin".
std::wstring JoinPath(std::wstring_view directory, std::wstring_view name)
{
    std::wstring joined(directory);
    while (!joined.empty() && joined.back() == L'/') joined.pop_back();
    while (!name.empty() && name.front() == L'/') name.remove_prefix(1);
    return joined + L"/" + std::wstring(name);
}

void CPreviousInstallation::ReadPreviousInstallation()
{
    // Both are cleared, so the fallback below sees only what this read found.
    previousInstallPath.clear();
    previousUninstaller.clear();
    Utils::ReadRegistryValue(L"InstallPath", previousInstallPath);
    Utils::ReadRegistryValue(L"UnInstallEp", previousUninstaller);
    if (previousUninstaller.empty() && !previousInstallPath.empty())
        previousUninstaller = JoinPath(previousInstallPath, kUninstallerFileName);
}

std::wstring FreshDefaultInstallDir(bool adminAccount, bool adminGroupMember)
{
    // An administrator running with administrator rights installs into the data folder
    // of that account; everybody else into the program folder they may write to.
    const fs::path base =
        adminAccount && adminGroupMember ? platform::DataHomeFolder() / "quorel" : platform::ProgramFilesFolder();
    return JoinPath(Utils::PathToWide(base), L"Tessaly");
}

std::wstring CPreviousInstallation::GetDefaultInstallDir()
{
    std::wstring consoleUser;
    Utils::GetConsoleUserName(consoleUser);
    adminAccount = Utils::IsAdminAccount(consoleUser);
    adminGroupMember = Utils::IsAdminGroupMember();

    std::error_code ec;
    // The recorded directory is proposed only while its uninstaller file still exists; an error
    // from the check counts as absent.
    if (!previousInstallPath.empty() && fs::is_regular_file(Utils::WideToPath(previousUninstaller), ec))
        return previousInstallPath;
    return FreshDefaultInstallDir(adminAccount, adminGroupMember);
}

bool IsSameDirectory(std::wstring_view a, std::wstring_view b)
{
    // An empty path never matches, not even another empty one.
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    // weakly_canonical also resolves a directory that does not exist yet, as far as it can.
    const fs::path left = fs::weakly_canonical(Utils::WideToPath(a), ec);
    if (ec) return false;
    const fs::path right = fs::weakly_canonical(Utils::WideToPath(b), ec);
    if (ec) return false;
    auto withoutSlash = [](const fs::path& p) {
        std::string text = p.native();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        return text;
    };
    return withoutSlash(left) == withoutSlash(right);
}

bool CPreviousInstallation::SkipPreviousUninstall(std::wstring_view chosenDir) const
{
    if (!IsSameDirectory(previousInstallPath, chosenDir)) return false;
    const std::wstring settings = JoinPath(chosenDir, L"set.ini");
    // The key defaults to "true", so a missing file or key means the earlier installation is
    // removed first; only the exact value "false" skips that.
    return platform::ReadProfileString(Utils::WideToPath(settings), L"Uninstall", L"IsOverride", L"true", 20) ==
           L"false";
}

ProcessScope ProcessScopeFor(bool runningAsRoot, std::wstring_view installDir)
{
    // Only "/opt" itself or a path beneath it counts; "/optional" does not.
    const bool underOpt = installDir == L"/opt" || installDir.starts_with(L"/opt/");
    return runningAsRoot || underOpt ? ProcessScope::AllUsers : ProcessScope::ThisUser;
}

namespace {

bool IsRunning(std::wstring_view program, ProcessScope scope)
{
    // ThisUser limits the search to processes of the current user id; AllUsers passes no owner,
    // and an id of 0 means none was found.
    const auto owner =
        scope == ProcessScope::ThisUser ? std::optional<uint32_t>(platform::CurrentUserId()) : std::nullopt;
    return Utils::FindProcessIdByName(program, owner) != 0;
}

} // namespace

bool IsProductRunning(ProcessScope scope)
{
    return IsRunning(kProductProcessName, scope);
}

bool IsUninstallerCopyRunning(ProcessScope scope)
{
    return IsRunning(kUninstallerCopyName, scope);
}

} // namespace Install

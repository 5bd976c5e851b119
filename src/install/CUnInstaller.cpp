#include "install/CUnInstaller.h"

#include <filesystem>

#include "install/PackageProcess.h"
#include "install/StatusLines.h"
#include "utils/StringUtils.h"

namespace Install {

namespace {

bool IsExistingFile(const std::wstring& path)
{
    std::error_code error;
    return !path.empty() &&
           std::filesystem::is_regular_file(Utils::WideToMultiByte(path, Utils::CP_ACP), error);
}

// The uninstaller goes unquoted, as it expects; but a path with a blank would then start
// the program named by its first word, so such a path is quoted.
std::wstring ProgramToken(const std::wstring& path)
{
    if (path.find_first_of(L" \t") == std::wstring::npos) return path;
    return L"\"" + path + L"\"";
}

} // namespace

CUnInstaller::CUnInstaller(InstallEventCallback callback, std::wstring uninstallerPath, std::wstring ownerDir,
                           UninstallAccounts accounts)
    : CStatusRunner(std::move(callback)),
      uninstallerPath_(std::move(uninstallerPath)),
      ownerDir_(std::move(ownerDir)),
      accounts_(accounts)
{
}

CUnInstaller::~CUnInstaller()
{
    StopAndJoin();
}

void CUnInstaller::Start()
{
    StartRun(L"UnInstaller", [this] { commandLine_ = BuildCommandLine(); }, [this] { Run(); });
}

std::wstring CUnInstaller::BuildCommandLine() const
{
    return ProgramToken(uninstallerPath_) + L" /S -adminact=" + BoolText(accounts_.consoleUserIsAdmin) +
           L" -authorizationact=" + BoolText(accounts_.adminGroupMember) + L" -console=show _?=" + ownerDir_;
}

void CUnInstaller::Run()
{
    Emit(UNIST_CODE_START, 0);
    if (!IsExistingFile(uninstallerPath_)) {
        Emit(UNIST_CODE_FAIL, 1, L"可执行卸载文件不存在");
        return;
    }
    Emit(UNIST_CODE_PROGRESS, 0);
    RunChild(commandLine_, UNIST_CODE_FAIL, UNIST_CODE_SUCCESS,
             [this](CPackageProcess& child) { return ReadUntilEnded(child); });
}

bool CUnInstaller::ReadUntilEnded(CPackageProcess& child)
{
    bool finalSuccess = true;
    const auto parse = [&](const std::string& chunk) {
        if (Parse(StatusLines::DecodeChunk(chunk, codePage_)) != 0) finalSuccess = false;
    };
    while (!StopRequested() && !child.HasEnded())
        if (const auto chunk = child.ReadChunk()) parse(*chunk);
    // What the uninstaller wrote just before it ended is still in the pipe.
    for (int n = 0; n < CPackageProcess::kMaxLeftoverChunks && !StopRequested(); ++n) {
        const auto chunk = child.ReadWaitingChunk();
        if (!chunk) break;
        parse(*chunk);
    }
    return finalSuccess && !StopRequested();
}

} // namespace Install

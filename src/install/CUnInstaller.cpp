/*
 * Runs the copied uninstaller on its runner's thread. The file is checked first, then RunChild
 * drives ReadUntilEnded with the uninstall fail and success codes and no end-describing function.
 * Unlike the package run, output is read until the process ends, whatever final lines it wrote on
 * the way.
 */
#include "install/CUnInstaller.h"

#include <filesystem>

#include "install/PackageProcess.h"
#include "install/StatusLines.h"
#include "platform/CommandLine.h"
#include "utils/StringUtils.h"

namespace Install {

namespace {

bool IsExistingFile(const std::wstring& path)
{
    // Errors go to the error code, so a missing or unreachable path gives false instead of
    // throwing; the path is converted to the ANSI code page first.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(Utils::WideToMultiByte(path, Utils::CP_ACP), error);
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
    StartRun(
        L"UnInstaller",
        [this] {
            arguments_ = BuildArguments();
            commandLine_ = platform::JoinCommandLine(uninstallerPath_, arguments_);
        },
        [this] { Run(); });
}

std::vector<std::wstring> CUnInstaller::BuildArguments() const
{
    // "_?=" stays last, as the uninstaller expects, and holds the whole folder.
    return {L"/S", L"-adminact=" + std::wstring(BoolText(accounts_.consoleUserIsAdmin)),
            L"-authorizationact=" + std::wstring(BoolText(accounts_.adminGroupMember)), L"-console=show",
            L"_?=" + ownerDir_};
}

void CUnInstaller::Run()
{
    Emit(UNIST_CODE_START, 0);
    // A missing uninstaller fails with value 1 without any child being started.
    if (!IsExistingFile(uninstallerPath_)) {
        Emit(UNIST_CODE_FAIL, 1, L"可执行卸载文件不存在");
        return;
    }
    Emit(UNIST_CODE_PROGRESS, 0);
    RunChild(
        uninstallerPath_, arguments_, UNIST_CODE_FAIL, UNIST_CODE_SUCCESS,
        [this](CPackageProcess& child) { return ReadUntilEnded(child); }, nullptr);
}

bool CUnInstaller::ReadUntilEnded(CPackageProcess& child)
{
    bool finalSuccess = true;
    const auto parse = [&](const std::string& chunk) {
        // Any final line, success or failure, turns the result false, yet reading still goes on
        // until the process ends.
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
    // A requested stop also makes the result false.
    return finalSuccess && !StopRequested();
}

} // namespace Install

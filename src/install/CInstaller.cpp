#include "install/CInstaller.h"

#include "install/PackageProcess.h"
#include "install/StatusLines.h"

namespace {

// How often the package's exit code is looked at while it writes nothing.
constexpr int kExitPollMs = 100;

} // namespace

CInstaller::CInstaller(InstallEventCallback callback, std::wstring packageCommand, std::wstring installDir,
                       bool desktopShortcut, bool quickLaunchShortcut, bool adminAccount)
    : CStatusRunner(std::move(callback)),
      installDir(std::move(installDir)),
      quickLaunchShortcut(quickLaunchShortcut),
      desktopShortcut(desktopShortcut),
      adminAccount(adminAccount),
      packageCommand_(std::move(packageCommand))
{
}

CInstaller::~CInstaller()
{
    StopAndJoin();
}

void CInstaller::Start()
{
    StartRun(L"ABDEF", [this] { commandLine_ = BuildCommandLine(); }, [this] { Run(); });
}

std::wstring CInstaller::BuildCommandLine() const
{
    std::wstring line = packageCommand_;
    line += L" /S -console=show -version=1.0.0";
    line += L" -adminact=";
    line += BoolText(adminAccount);
    line += L" -authorizationact=";
    line += BoolText(adminGroupMember);
    line += L" -dsc=";
    line += BoolText(desktopShortcut);
    line += L" -ssc=";
    line += BoolText(quickLaunchShortcut);
    if (!language.empty()) line += L" -inslang=\"" + language + L"\"";
    if (!installCommand.empty()) line += L" " + installCommand;
    if (!installDir.empty()) {
        line += L" -instdir=\"" + installDir + L"\"";
        line += L" /D=" + installDir;
    }
    return line;
}

void CInstaller::Run()
{
    Emit(IST_CODE_START, 0);
    Emit(IST_CODE_PROGRESS, 0);
    RunChild(commandLine_, IST_CODE_FAIL, IST_CODE_SUCCESS,
             [this](CPackageProcess& child) { return ReadUntilFinal(child); });
}

bool CInstaller::ReadUntilFinal(CPackageProcess& child)
{
    bool exited = false;
    int leftoverChunks = 0;
    while (!StopRequested()) {
        const auto chunk = exited ? child.ReadWaitingChunk() : child.ReadChunk();
        if (chunk && Parse(StatusLines::DecodeChunk(*chunk, codePage_)) != 0) return false;
        if (exited) {
            if (!chunk || ++leftoverChunks >= CPackageProcess::kMaxLeftoverChunks) return true;
            continue;
        }
        exited = child.HasEnded();
        if (!exited) child.Pause(kExitPollMs);
    }
    return false;
}

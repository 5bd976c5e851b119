/*
 * Runs the product package as a child process on the runner's thread and turns its output into
 * events. Start hands StartRun a preparation step, which rebuilds arguments_ and commandLine_ from
 * the public fields, and Run. Run emits the start and a zero progress, then lets RunChild drive
 * ReadUntilFinal with the install fail and success codes, DescribeFailedEnd and the grace time.
 * Parse may change codePage_, so each chunk is decoded with whatever page is current when it is
 * read.
 */
#include "install/CInstaller.h"

#include "install/PackageProcess.h"
#include "install/StatusLines.h"
#include "platform/CommandLine.h"
#include "platform/Process.h"
#include "utils/StringUtils.h"

namespace Install {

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
    StartRun(
        L"ABDEF",
        [this] {
            arguments_ = BuildArguments();
            commandLine_ = platform::JoinCommandLine(Program(), arguments_);
        },
        [this] { Run(); });
}

std::wstring CInstaller::Program() const
{
    const std::wstring& command = packageCommand_;
    // Quotes are stripped only when both ends carry one: "C:\p.exe" in quotes gives C:\p.exe,
    // while a lone quote character is returned as it is.
    if (command.size() >= 2 && command.front() == L'"' && command.back() == L'"')
        return command.substr(1, command.size() - 2);
    return command;
}

std::vector<std::wstring> CInstaller::BuildArguments() const
{
    // Each piece we form is one argument, whatever the directory or language holds; only
    // the configuration's install command is free text, split by the command-line rules.
    std::vector<std::wstring> arguments = {L"/S",
                                           L"-console=show",
                                           L"-version=1.0.0",
                                           L"-adminact=" + std::wstring(BoolText(adminAccount)),
                                           L"-authorizationact=" + std::wstring(BoolText(adminGroupMember)),
                                           L"-dsc=" + std::wstring(BoolText(desktopShortcut)),
                                           L"-ssc=" + std::wstring(BoolText(quickLaunchShortcut))};
    if (!language.empty()) arguments.push_back(L"-inslang=" + language);
    // The configuration's pieces come after the fixed flags and the language and before the
    // directory, so "/D=" is the last argument whenever a directory is set.
    for (auto& piece : platform::SplitArguments(installCommand)) arguments.push_back(std::move(piece));
    if (!installDir.empty()) {
        arguments.push_back(L"-instdir=" + installDir);
        arguments.push_back(L"/D=" + installDir);
    }
    return arguments;
}

std::wstring CInstaller::DescribeFailedEnd(int exitCode, int signalNumber)
{
    // A signal wins over the exit code; exit code 0 without a signal gives an empty text, the
    // normal end.
    if (signalNumber != 0)
        return L"the package ended by signal " +
               Utils::MultiByteToWide(platform::SignalName(signalNumber), Utils::CP_UTF8);
    if (exitCode != 0) return L"the package ended with exit code " + std::to_wstring(exitCode);
    return {};
}

void CInstaller::Run()
{
    Emit(IST_CODE_START, 0);
    Emit(IST_CODE_PROGRESS, 0);
    RunChild(
        Program(), arguments_, IST_CODE_FAIL, IST_CODE_SUCCESS,
        [this](CPackageProcess& child) { return ReadUntilFinal(child); }, &CInstaller::DescribeFailedEnd,
        finalLineGraceMs);
}

bool CInstaller::ReadUntilFinal(CPackageProcess& child)
{
    bool exited = false;
    int leftoverChunks = 0;
    while (!StopRequested()) {
        // ReadChunk is used until the child has ended; after that only ReadWaitingChunk, to drain
        // what it left in the pipe.
        const auto chunk = exited ? child.ReadWaitingChunk() : child.ReadChunk();
        // A nonzero Parse means a final line was seen, so reading ends with false.
        if (chunk && Parse(StatusLines::DecodeChunk(*chunk, codePage_)) != 0) return false;
        if (exited) {
            // The drain stops at the first empty read or after kMaxLeftoverChunks chunks,
            // whichever comes first.
            if (!chunk || ++leftoverChunks >= CPackageProcess::kMaxLeftoverChunks) return true;
            continue;
        }
        // The exit is checked after the read, so one more read always follows its detection; a
        // child that still runs is paused 100 ms between polls.
        exited = child.HasEnded();
        if (!exited) child.Pause(kExitPollMs);
    }
    return false;
}

} // namespace Install

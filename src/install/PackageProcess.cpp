#include "install/PackageProcess.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <system_error>

#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/Process.h"
#include "platform/WaitReadable.h"
#include "utils/Exception.h"
#include "utils/Log.h"
#include "utils/StringUtils.h"

namespace Install {

namespace {

// How long one wait lasts before the reader looks at the child and the stop request again.
constexpr int kSliceMs = 50;

// A downloaded package or a copied uninstaller has no executable bit. Only a path is
// touched: a bare name is looked up on PATH and is not ours to change.
void MakeProgramExecutable(const std::wstring& program)
{
    if (program.find(L'/') == std::wstring::npos) return;
    std::error_code error;
    if (!platform::MakeExecutable(Utils::WideToMultiByte(program, Utils::CP_ACP), error))
        LOG_LINE(L"cannot make %s executable: %s", program, Utils::MultiByteToWide(error.message(), Utils::CP_ACP));
}

} // namespace

CPackageProcess::CPackageProcess(const std::atomic<bool>& stop, const std::atomic<int>& stopSignal)
    : stop_(stop),
      stopSignal_(stopSignal)
{
}

CPackageProcess::~CPackageProcess()
{
    if (child_ && !HasEnded()) End();
}

bool CPackageProcess::Launch(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    try {
        auto child = std::make_unique<Utils::ChildProcess>();
        MakeProgramExecutable(program);
        child->Launch(program, arguments, true);
        child_ = std::move(child);
        return true;
    } catch (const Utils::Exception&) {
        LOG_LINE(L"cannot start: %s", platform::JoinCommandLine(program, arguments));
        return false;
    }
}

const std::wstring& CPackageProcess::CommandLine() const
{
    return child_->CommandLine();
}

std::optional<std::string> CPackageProcess::ReadChunk()
{
    while (!stop_.load()) {
        if (outputClosed_) {
            child_->WaitForExit(kSliceMs);
            return std::nullopt;
        }
        if (platform::WaitReadable(child_->OutPipe().ReadEnd().Get(), kSliceMs) == platform::Readiness::Readable)
            return ReadOnce();
        if (HasEnded()) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> CPackageProcess::ReadWaitingChunk()
{
    if (outputClosed_) return std::nullopt;
    if (platform::WaitReadable(child_->OutPipe().ReadEnd().Get(), 0) != platform::Readiness::Readable)
        return std::nullopt;
    return ReadOnce();
}

void CPackageProcess::Pause(int ms)
{
    const uint64_t deadline = platform::MonotonicMs() + static_cast<uint64_t>(ms);
    for (uint64_t now; !stop_.load() && (now = platform::MonotonicMs()) < deadline;) {
        const int slice = static_cast<int>(std::min<uint64_t>(deadline - now, kSliceMs));
        if (outputClosed_) {
            platform::SleepMs(static_cast<uint32_t>(slice));
            continue;
        }
        if (platform::WaitReadable(child_->OutPipe().ReadEnd().Get(), slice) == platform::Readiness::Readable) return;
    }
}

bool CPackageProcess::HasEnded()
{
    return child_->TryGetExitCode().has_value();
}

int CPackageProcess::ExitCode()
{
    return child_->TryGetExitCode().value_or(-1);
}

int CPackageProcess::TerminatingSignal() const
{
    return child_->TerminatingSignal();
}

void CPackageProcess::WaitUntilEnded()
{
    if (!WaitForEnd(-1)) End();
}

bool CPackageProcess::WaitForEnd(int ms)
{
    const uint64_t deadline = ms < 0 ? UINT64_MAX : platform::MonotonicMs() + static_cast<uint64_t>(ms);
    while (!HasEnded()) {
        const uint64_t now = platform::MonotonicMs();
        if (stop_.load() || now >= deadline) return false;
        const int slice = static_cast<int>(std::min<uint64_t>(deadline - now, kSliceMs));
        if (outputClosed_) child_->WaitForExit(slice);
        else if (platform::WaitReadable(child_->OutPipe().ReadEnd().Get(), slice) == platform::Readiness::Readable)
            ReadOnce(); // thrown away
    }
    return true;
}

std::optional<std::string> CPackageProcess::ReadOnce()
{
    char buffer[kChunkSize];
    const long count = child_->ReadOutput(buffer, sizeof buffer);
    if (count <= 0) {
        // End of output, or an error that would only repeat: the child is then only
        // watched until it ends.
        outputClosed_ = true;
        return std::nullopt;
    }
    return std::string(buffer, static_cast<size_t>(count));
}

void CPackageProcess::End()
{
    LOG_LINE(L"ending child %d", child_->ProcessId());
    const int signal = stopSignal_.load();
    child_->Signal(signal != 0 ? signal : SIGTERM);
    if (!child_->WaitForExit(kStopGraceMs)) child_->Signal(SIGKILL);
    child_->WaitForExit(-1);
    // What the child started goes with it: it would go on installing with no one reading.
    child_->Signal(SIGKILL);
}

} // namespace Install

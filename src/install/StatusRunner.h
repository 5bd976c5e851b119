#pragma once
// What the package runner and the uninstaller runner share: the event callback, the
// worker thread of the current run and the request to stop that their destructors make.
//
// Starting, waiting and destroying belong to the owner, on a thread other than the run's
// own: the owner must not destroy a runner from inside its callback (the run's thread
// would go on in a freed object), and a start from there is refused.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "utils/InstallEvent.h"
#include "utils/Thread.h"

namespace Install {

class CPackageProcess;

class CStatusRunner {
public:
    CStatusRunner(const CStatusRunner&) = delete;
    CStatusRunner& operator=(const CStatusRunner&) = delete;

    // Waits without time limit for the current run's thread to end.
    void WaitUntilDone();
    // Called on the run's thread once its child has ended and been released, after the
    // run's last event, also when the run was stopped: the owner learns that nothing of
    // the run touches the disk any more. Set before the first Start.
    void SetRunEndedHandler(std::function<void()> handler) { runEnded_ = std::move(handler); }
    // True while a run's thread has not finished its work (it may still be ending).
    bool IsRunning() const { return running_.load(); }

protected:
    explicit CStatusRunner(InstallEventCallback callback);
    // Stops and joins like StopAndJoin; derived runners call that first, while the
    // members their run uses still exist.
    ~CStatusRunner();

    // Waits for the previous run's thread, calls `prepare` (the previous run no longer
    // reads what it changes), then runs `body` on a new thread named `threadName`. False,
    // logged, when called on the run's own thread, which cannot wait for itself.
    bool StartRun(const wchar_t* threadName, const std::function<void()>& prepare, std::function<void()> body);
    // Asks the run to end its child and send nothing more, then waits for its thread.
    void StopAndJoin();

public:
    // Passes `signalNumber` to the child's process group, gives it a bounded time to end
    // (then kills it), and waits for the run's thread; the run sends nothing more.
    void Interrupt(int signalNumber);

protected:
    bool StopRequested() const { return stop_.load(); }

    static const wchar_t* BoolText(bool value) { return value ? L"true" : L"false"; }

    // How a child that wrote no final line ended, when that is a failure: empty for a
    // success, else the words for the failure event.
    using EndJudge = std::function<std::wstring(int exitCode, int signalNumber)>;

    // Starts `program` with exactly `arguments`, lets `readOutput` read it (true: no final
    // line came), waits for the child's end and releases it. When no final line came, the
    // child's end decides through `judgeEnd` (none: always a success): `successCode` with
    // value 1, or `failCode` with value 1000 and the judge's words. A child that cannot
    // start gives `failCode` with value 2. The command line that was used is kept.
    // After a final line the child has `finalLineGraceMs` (negative: no limit) to end;
    // one that still runs then is ended as on a stop, and the final line stands.
    void RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments, int32_t failCode,
                  int32_t successCode, const std::function<bool(CPackageProcess& child)>& readOutput,
                  const EndJudge& judgeEnd, int finalLineGraceMs = -1);

    // Sends an event; nothing once a stop was requested.
    void Emit(int32_t code, double value, const wchar_t* text = L"");

private:
    InstallEventCallback callback_;
    std::atomic<bool> stop_{false};
    std::atomic<int> stopSignal_{0};
    std::atomic<bool> running_{false};
    std::unique_ptr<Utils::Thread> thread_;
    std::function<void()> runEnded_;
};

} // namespace Install

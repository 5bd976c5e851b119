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
    bool StopRequested() const { return stop_.load(); }

    static const wchar_t* BoolText(bool value) { return value ? L"true" : L"false"; }

    // Starts the child, lets `readOutput` read it (true: no final line came), waits for
    // the child's end and releases it; then sends `successCode` with value 1 when no final
    // line came. A child that cannot start gives `failCode` with value 2.
    void RunChild(const std::wstring& commandLine, int32_t failCode, int32_t successCode,
                  const std::function<bool(CPackageProcess& child)>& readOutput);

    // Sends an event; nothing once a stop was requested.
    void Emit(int32_t code, double value, const wchar_t* text = L"");

private:
    InstallEventCallback callback_;
    std::atomic<bool> stop_{false};
    std::unique_ptr<Utils::Thread> thread_;
};

} // namespace Install

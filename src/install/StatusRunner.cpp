/*
 * Runs one background job at a time on a `Utils::Thread` and reports its events through `Emit`,
 * which goes quiet once `stop_` is set. `StartRun` joins the previous thread, calls `prepare`,
 * then starts the new body. `RunChild` gives `stop_` and `stopSignal_` to the child process, so
 * `StopAndJoin` and `Interrupt` reach a child that is still running. The owner's `runEnded_`
 * handler runs on the worker thread before `running_` drops to false.
 */
#include "install/StatusRunner.h"

#include "install/PackageProcess.h"
#include "utils/Log.h"

namespace Install {

CStatusRunner::CStatusRunner(InstallEventCallback callback) : callback_(std::move(callback)) {}

CStatusRunner::~CStatusRunner()
{
    // Joining here matters: without it the run's thread could outlive the members its lambda
    // captures through `this`.
    StopAndJoin();
}

void CStatusRunner::WaitUntilDone()
{
    // A join from the run's own thread would wait on itself, so it is skipped there.
    if (thread_ && !thread_->IsCurrentThread()) thread_->Join();
}

bool CStatusRunner::StartRun(const wchar_t* threadName, const std::function<void()>& prepare,
                             std::function<void()> body)
{
    if (thread_ && thread_->IsCurrentThread()) {
        LOG_LINE(L"refused: a run cannot be started from its own thread");
        return false;
    }
    thread_.reset(); // waits for the previous run
    prepare();
    // This is set before the thread exists, so `IsRunning` is already true when `StartRun`
    // returns.
    running_.store(true);
    thread_ = std::make_unique<Utils::Thread>(nullptr, threadName, [this, body = std::move(body)](void*) -> uint32_t {
        body();
        // The handler runs before `running_` is cleared, so an owner that sees `IsRunning` false
        // knows the handler has finished.
        if (runEnded_) runEnded_();
        running_.store(false);
        return 0;
    });
    // The thread is only resumed after this check; on failure `running_` is cleared again, so no
    // run appears to be in progress.
    if (!thread_->HasThread()) {
        LOG_LINE(L"the run's thread cannot be created");
        running_.store(false);
        thread_.reset();
        return false;
    }
    thread_->Resume();
    return true;
}

void CStatusRunner::StopAndJoin()
{
    // The flag is raised before the join so the child process and `Emit` see it while the thread
    // is being waited for.
    stop_.store(true);
    thread_.reset();
}

void CStatusRunner::Interrupt(int signalNumber)
{
    // The signal number is stored before the stop flag, so the child wrapper already knows which
    // signal to send when it sees the stop.
    stopSignal_.store(signalNumber);
    StopAndJoin();
}

void CStatusRunner::RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments, int32_t failCode,
                             int32_t successCode, const std::function<bool(CPackageProcess& child)>& readOutput,
                             const EndJudge& judgeEnd, int finalLineGraceMs)
{
    bool noFinalLine = false;
    std::wstring failure;
    {
        // The child lives only in this block, so it is ended and released before any end event is
        // sent below.
        CPackageProcess child(stop_, stopSignal_);
        if (!child.Launch(program, arguments)) {
            // Value 2 marks a launch failure, distinct from the 1000 of a judged failure.
            Emit(failCode, 2);
            return;
        }
        noFinalLine = readOutput(child);
        if (noFinalLine || finalLineGraceMs < 0) child.WaitUntilEnded();
        else if (!child.WaitForEnd(finalLineGraceMs) && !StopRequested())
            // Its word is taken; what it still does is not waited for, nor left running.
            LOG_LINE(L"the child was still running %d ms after its final line; it is ended", finalLineGraceMs);
        // Without a judge, `failure` stays empty and the end counts as a success; after a stop
        // nothing is judged.
        if (noFinalLine && judgeEnd && !StopRequested())
            failure = judgeEnd(child.ExitCode(), child.TerminatingSignal());
    }
    // When a final line came, `readOutput` has already reported the outcome, so no end event is
    // added here.
    if (!noFinalLine) return;
    if (failure.empty()) Emit(successCode, 1);
    else Emit(failCode, 1000, failure.c_str());
}

void CStatusRunner::Emit(int32_t code, double value, const wchar_t* text)
{
    if (!StopRequested() && callback_) callback_(code, value, text);
}

} // namespace Install

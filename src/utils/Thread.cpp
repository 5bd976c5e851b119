/*
 * Runs an entry on a std::thread that first stores its id and name, signals the constructor, then
 * blocks until Resume. One mutex and condition variable guard the started and resumed flags for
 * both handshakes. Join and the destructor resume before joining, so a never-resumed thread cannot
 * hang them.
 */
#include "utils/Thread.h"

#include <system_error>

#include "platform/ProcessInfo.h"
#include "utils/Log.h"
#include "utils/StringUtils.h"

namespace Utils {

Thread::Thread(void* argument, std::wstring name, Entry entry)
    : entry_(std::move(entry)),
      argument_(argument),
      name_(std::move(name))
{
    try {
        thread_ = std::thread(&Thread::CallBack, this);
    } catch (const std::system_error&) {
        return; // no thread: nothing to name or resume
    }
    std::unique_lock lock(gate_);
    // Waiting here means ThreadId and the thread name are set once the constructor returns.
    gateChanged_.wait(lock, [this] { return started_; });
}

Thread::~Thread()
{
    if (IsCurrentThread()) {
        // Destroyed by its own entry: it cannot wait for itself, and it ends right after.
        Resume();
        thread_.detach();
        return;
    }
    Join();
}

void Thread::Resume()
{
    std::lock_guard lock(gate_);
    resumed_ = true;
    gateChanged_.notify_all();
}

void Thread::Join()
{
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) return; // a thread cannot wait for itself
    Resume();
    thread_.join();
    // Put back to all ones so ThreadId no longer reports the ended thread.
    threadId_ = 0xFFFFFFFFu;
}

bool Thread::IsCurrentThread() const
{
    return thread_.joinable() && thread_.get_id() == std::this_thread::get_id();
}

void Thread::CallBack()
{
    {
        std::lock_guard lock(gate_);
        threadId_ = platform::CurrentThreadId();
        const std::string debugName =
            name_.empty() ? std::string("t").append(ToDecimal(threadId_)) : WideToMultiByte(name_, CP_ACP);
        platform::SetCurrentThreadName(debugName.c_str());
        started_ = true;
        gateChanged_.notify_all();
    }
    {
        std::unique_lock lock(gate_);
        gateChanged_.wait(lock, [this] { return resumed_; });
    }
    LOG_LINE(L"THREAD BEGIN\r\n");
    // The entry's return value is discarded.
    if (entry_) entry_(argument_);
    LOG_LINE(L"THREAD END\r\n");
}

} // namespace Utils

#pragma once
// A named worker thread. It is created suspended and runs its entry once resumed; its
// routine writes "THREAD BEGIN" and "THREAD END" to the log around the entry.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Utils {

class Thread {
public:
    using Entry = std::function<uint32_t(void*)>;

    // Creates the thread suspended and names it (`name`, or "t" and the thread id when
    // empty). When it cannot be created, HasThread() is false and nothing is named.
    Thread(void* argument, std::wstring name, Entry entry);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Joins the thread.
    ~Thread();

    // Lets the suspended thread run its entry.
    void Resume();
    // Waits without time limit for the thread to end; afterwards there is no thread and
    // threadId is all ones. A second call does nothing. A thread never resumed is resumed
    // first, so that Join cannot wait forever.
    void Join();

    bool HasThread() const { return thread_.joinable(); }
    // True when called on this object's own thread.
    bool IsCurrentThread() const;
    uint32_t ThreadId() const { return threadId_; }
    const std::wstring& Name() const { return name_; }

private:
    void CallBack();

    uint32_t threadId_ = 0xFFFFFFFFu;
    std::thread thread_;
    Entry entry_;
    void* argument_;
    std::wstring name_;

    std::mutex gate_;
    std::condition_variable gateChanged_;
    bool started_ = false; // the new thread has named itself and stored its id
    bool resumed_ = false;
};

} // namespace Utils

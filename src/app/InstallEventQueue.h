#pragma once
// Hands installation events from the worker threads that report them to the one thread
// that acts on them, in order.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace App {

struct InstallEventRecord {
    int32_t code = 0;
    double value = 0.0;
    std::wstring text;
};

class InstallEventQueue {
public:
    // Any thread.
    void Post(int32_t code, double value, const wchar_t* text)
    {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(InstallEventRecord{code, value, text ? text : L""});
        }
        changed_.notify_one();
    }

    // The next event, waiting at most `timeoutMs` milliseconds for one.
    std::optional<InstallEventRecord> Take(int timeoutMs)
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !events_.empty(); }))
            return std::nullopt;
        InstallEventRecord event = std::move(events_.front());
        events_.pop_front();
        return event;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<InstallEventRecord> events_;
};

} // namespace App

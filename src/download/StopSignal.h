#pragma once
// A flag that ends a downloader's work: set once by its destructor, read by transfer
// callbacks, and able to cut the pauses between attempts short.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Download {

class StopSignal {
public:
    void Set()
    {
        {
            std::lock_guard lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }

    bool IsSet() const { return set_.load(); }

    // Waits `milliseconds`; false when the signal was set (before or during the pause).
    bool Pause(uint32_t milliseconds)
    {
        std::unique_lock lock(mutex_);
        return !changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return set_.load(); });
    }

private:
    std::atomic<bool> set_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
};

} // namespace Download

#pragma once
// Hands the installation's events from the worker threads that report them to the one
// thread that acts on them, in order, and keeps what waits bounded however fast a download
// or a chatty package reports: a waiting download progress is replaced by the next one, and
// a run of installation progress keeps only the events that can still move the bar on by
// their count, the newest standing in for those after them. What the bar ends up showing
// is the same as if every event had been handled.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace Install {

struct InstallEventRecord {
    int32_t code = 0;
    double value = 0.0;
    std::wstring text;
};

class InstallEventQueue {
public:
    // Any thread. True when the consumer must be woken; false when a wake-up is already on
    // its way (a consumer woken by posted messages posts one only then, so that a worker
    // posting while the consumer handles its events cannot fill its message queue).
    bool Post(int32_t code, double value, const wchar_t* text);

    // For a consumer woken by messages: it is awake, so events from now on need a new
    // wake-up. Returns how many wait now; taking only those keeps a worker that never pauses
    // from holding the consumer.
    size_t Wake();
    // The next waiting event, if any.
    std::optional<InstallEventRecord> Pop();

    // For a consumer thread of its own: the next event, waiting at most timeoutMs for one.
    std::optional<InstallEventRecord> Take(int timeoutMs);

private:
    // How many installation progress events end the waiting events.
    size_t TrailingInstallProgress() const;
    std::optional<InstallEventRecord> PopLocked();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<InstallEventRecord> events_;
    bool wakeUpPosted_ = false;
};

} // namespace Install

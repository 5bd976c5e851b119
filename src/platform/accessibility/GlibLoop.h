#pragma once
// Runs GLib's default main context inside the window loop, on the window thread: the
// context's descriptors are watched by a helper thread that only polls and wakes the loop,
// and its timeouts bound the loop's sleep. Nothing spins while all is quiet.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <glib.h>

#include "platform/FileDescriptor.h"
#include "platform/window/LoopSource.h"

namespace platform::accessibility {

class GlibLoop : public LoopSource {
public:
    // `wake` may be called from the helper thread; `afterDispatch` runs on the window thread
    // after each turn of the context (for work that must not run inside it).
    GlibLoop(std::function<void()> wake, std::function<void()> afterDispatch);
    ~GlibLoop() override;
    GlibLoop(const GlibLoop&) = delete;
    GlibLoop& operator=(const GlibLoop&) = delete;

    int RunDue() override;

private:
    void Arm();
    void Finish();
    void Watch();

    GMainContext* context_;
    bool acquired_ = false;
    std::function<void()> wake_;
    std::function<void()> afterDispatch_;
    bool inTurn_ = false;

    // The cycle handed to the helper: prepared on the window thread, polled there.
    bool armed_ = false;
    gint maxPriority_ = 0;
    uint64_t dueAt_ = 0; // monotonic ms; 0: no timeout
    std::vector<GPollFD> fds_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<GPollFD> watched_; // what the helper polls, revents filled in by it
    uint64_t generation_ = 0;      // a new set to poll
    uint64_t polledGeneration_ = 0;
    std::atomic<bool> ready_{false};
    bool stop_ = false;
    FileDescriptor interruptRead_;
    FileDescriptor interruptWrite_;
    std::thread watcher_;
};

} // namespace platform::accessibility

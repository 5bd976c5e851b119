#pragma once
// The worker thread of a downloader, named "ABDEF". Each Start runs one attempt on a new
// thread after waiting for the previous one. A receiver that answers an event by asking
// for a retry does so on this very thread, which cannot wait for itself: such a restart
// runs as the next attempt on the same thread once the current attempt returns.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "utils/Thread.h"

namespace Download {

class DownloadWorker {
public:
    using Attempt = std::function<void()>;

    explicit DownloadWorker(Attempt attempt);
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;
    ~DownloadWorker();

    void Start();
    // Allows no further attempt and waits for the thread. The owner makes the running
    // attempt end first (its StopSignal).
    void Stop();

private:
    void Run();

    Attempt attempt_;
    std::mutex startLock_;
    std::unique_ptr<Utils::Thread> thread_;
    std::atomic<std::thread::id> runningOn_{};
    std::atomic<bool> restartRequested_{false};
    std::atomic<bool> stopped_{false};
};

} // namespace Download

/*
 * Runs the attempt function on a worker thread. Stop sets stopped_ before it takes startLock_, so
 * a Start that races with it finds the flag and makes no new thread.
 */
#include "download/DownloadWorker.h"

namespace Download {

DownloadWorker::DownloadWorker(Attempt attempt) : attempt_(std::move(attempt)) {}

DownloadWorker::~DownloadWorker()
{
    Stop();
}

void DownloadWorker::Start()
{
    // This is a call from inside the running attempt. Waiting on our own thread here would
    // deadlock, so Run loops once more instead.
    if (runningOn_.load() == std::this_thread::get_id()) {
        restartRequested_ = true;
        return;
    }
    std::lock_guard lock(startLock_);
    if (stopped_) return;
    thread_.reset(); // waits for the previous run
    thread_ = std::make_unique<Utils::Thread>(this, L"ABDEF", [this](void*) {
        Run();
        return 0u;
    });
    thread_->Resume();
}

void DownloadWorker::Stop()
{
    stopped_ = true;
    std::lock_guard lock(startLock_);
    thread_.reset();
}

void DownloadWorker::Run()
{
    runningOn_ = std::this_thread::get_id();
    do {
        restartRequested_ = false;
        // stopped_ is checked only between attempts, so a running attempt is ended through its own
        // stop signal.
        attempt_();
    } while (restartRequested_ && !stopped_);
    runningOn_ = std::thread::id();
}

} // namespace Download

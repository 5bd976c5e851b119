/*
 * Holds install events in arrival order for the consumer and shrinks bursts of progress. Post
 * returns true only for the first event after the last Wake, so the poster sends one wake-up per
 * batch; Wake re-arms that and tells how many events wait.
 */
#include "install/InstallEventQueue.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "install/InstallProgress.h"
#include "utils/InstallEvent.h"

namespace Install {

bool InstallEventQueue::Post(int32_t code, double value, const wchar_t* text)
{
    InstallEventRecord event{code, value, text ? text : L""};
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // A download progress replaces a download progress at the back, so only the latest of a
        // run stays.
        const bool foldDownload =
            code == DL_CODE_PROGRESS && !events_.empty() && events_.back().code == DL_CODE_PROGRESS;
        // Install progress folds once more than kEventsToReachCap trail the queue: with a cap of
        // 3, four are kept and later ones overwrite the fourth.
        const bool foldInstall =
            code == IST_CODE_PROGRESS && TrailingInstallProgress() > InstallProgress::kEventsToReachCap;
        if (foldDownload || foldInstall) events_.back() = std::move(event);
        else events_.push_back(std::move(event));
        wake = !std::exchange(wakeUpPosted_, true);
    }
    changed_.notify_one();
    return wake;
}

size_t InstallEventQueue::Wake()
{
    std::lock_guard lock(mutex_);
    wakeUpPosted_ = false;
    return events_.size();
}

std::optional<InstallEventRecord> InstallEventQueue::Pop()
{
    std::lock_guard lock(mutex_);
    return PopLocked();
}

std::optional<InstallEventRecord> InstallEventQueue::Take(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    // On a timeout with nothing queued, PopLocked returns nullopt.
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !events_.empty(); });
    return PopLocked();
}

size_t InstallEventQueue::TrailingInstallProgress() const
{
    const auto last = std::find_if(events_.rbegin(), events_.rend(),
                                   [](const InstallEventRecord& e) { return e.code != IST_CODE_PROGRESS; });
    // Equals the size when every queued event is install progress.
    return static_cast<size_t>(last - events_.rbegin());
}

std::optional<InstallEventRecord> InstallEventQueue::PopLocked()
{
    if (events_.empty()) return std::nullopt;
    InstallEventRecord event = std::move(events_.front());
    events_.pop_front();
    return event;
}

} // namespace Install

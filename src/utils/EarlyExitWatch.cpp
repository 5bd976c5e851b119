/*
 * Counts the watched programs that are still running, together with the time of the last start, in
 * a state shared with each program's exit callback. The destructor uses both to decide how long to
 * wait.
 */
#include "utils/EarlyExitWatch.h"

#include <chrono>
#include <utility>

#include "platform/Clock.h"
#include "utils/Log.h"

namespace Utils {

EarlyExitWatch::EarlyExitWatch(uint64_t earlyWindowMs) : earlyWindowMs_(earlyWindowMs) {}

EarlyExitWatch::~EarlyExitWatch()
{
    std::unique_lock lock(state_->mutex);
    if (state_->running == 0) return;
    // Say the last start was at 10000 ms, the window is 2000 and now is 11500: the wait lasts at
    // most 500 ms, and less if running reaches 0 first.
    const uint64_t deadline = state_->lastStartMs + earlyWindowMs_;
    const uint64_t now = platform::MonotonicMs();
    if (deadline <= now) return;
    state_->ended.wait_for(lock, std::chrono::milliseconds(deadline - now), [this] { return state_->running == 0; });
}

std::function<void(const platform::DetachedExit&)> EarlyExitWatch::Watch(std::wstring program)
{
    {
        const std::lock_guard lock(state_->mutex);
        ++state_->running;
        state_->lastStartMs = platform::MonotonicMs();
    }
    // The state outlives the watch: a program may end after the installer stopped waiting.
    return [state = state_, window = earlyWindowMs_, program = std::move(program)](const platform::DetachedExit& exit) {
        // The log line is written outside the lock, so only the counter update and the
        // notification need it.
        if (exit.code != 0 && exit.runMs < window)
            LOG_LINE(L"%s ended at once (after %d ms) with exit code %d", program, static_cast<int>(exit.runMs),
                     exit.code);
        const std::lock_guard lock(state->mutex);
        --state->running;
        state->ended.notify_all();
    };
}

} // namespace Utils

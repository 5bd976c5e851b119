/*
 * Turns samples of the bytes held into a speed and a waiting flag and writes them into a
 * ProgressState. Restart sets fresh baselines for each attempt, and Update compares every later
 * sample, taken on the caller's monotonic clock, with them.
 */
#include "app/DownloadWatch.h"

#include <algorithm>

namespace App {

namespace {

constexpr uint64_t kSpeedWindowMs = 1000;

} // namespace

void DownloadWatch::Restart(uint64_t nowMs, uint64_t bytesHeld)
{
    lastBytes_ = speedFromBytes_ = bytesHeld;
    lastGrowthMs_ = speedFromMs_ = nowMs;
    speed_ = -1;
}

bool DownloadWatch::Update(ProgressState& state, uint64_t nowMs, uint64_t bytesHeld, int attempts)
{
    if (bytesHeld != lastBytes_) {
        // A restarted transfer may hold fewer bytes than before: that is news too.
        lastBytes_ = bytesHeld;
        lastGrowthMs_ = nowMs;
    }
    // The speed is measured over at least 1000 ms. For example, 3,000,000 bytes grown in 1500 ms
    // gives 2,000,000 bytes a second, and a shrinking count counts as 0.
    if (nowMs - speedFromMs_ >= kSpeedWindowMs) {
        const uint64_t grown = bytesHeld > speedFromBytes_ ? bytesHeld - speedFromBytes_ : 0;
        speed_ = static_cast<double>(grown) * 1000.0 / static_cast<double>(nowMs - speedFromMs_);
        speedFromBytes_ = bytesHeld;
        speedFromMs_ = nowMs;
    }
    const bool waiting = nowMs - lastGrowthMs_ >= kWaitingAfterMs;
    const int attempt = std::max(state.attempt, attempts);
    const bool changed = waiting != state.waiting || attempt != state.attempt;
    state.waiting = waiting;
    state.attempt = attempt;
    state.bytesPerSecond = speed_;
    state.bytesDone = bytesHeld;
    return changed;
}

} // namespace App

#pragma once
// What the silent mode learns of a running download between its events: the speed from
// the growth of the bytes the downloader holds, whether it is waiting (nothing arrived for
// a few seconds: a server that stopped sending, a connection being retried) and which
// attempt it is on. A stalled transfer takes a minute to give up and may be retried
// several times; without this the progress line would stand still all that while.
// Fed with samples; the clock is the caller's.

#include <cstdint>

#include "app/ProgressLine.h"

namespace App {

class DownloadWatch {
public:
    // Nothing arrived for this long: the line says "waiting".
    static constexpr uint64_t kWaitingAfterMs = 3000;

    // A download attempt begins.
    void Restart(uint64_t nowMs, uint64_t bytesHeld);
    // A sample of the bytes held and the transfers begun so far; puts them, the speed,
    // the waiting flag and the attempt into `state`. True when the waiting flag or the
    // attempt changed, so that the line is worth drawing again.
    bool Update(ProgressState& state, uint64_t nowMs, uint64_t bytesHeld, int attempts);

private:
    uint64_t lastBytes_ = 0;
    uint64_t lastGrowthMs_ = 0;
    uint64_t speedFromBytes_ = 0;
    uint64_t speedFromMs_ = 0;
    double speed_ = -1;
};

} // namespace App

#pragma once
// When a failed download is worth waiting for and starting again: a server that is down,
// restarting, overloaded or unreachable for a while comes back, a wrong digest or a full
// disk does not. The waits grow exponentially with full jitter, so that many installers
// that lost the same server do not come back to it as one burst, and a server's
// Retry-After is honoured. Time and chance are the caller's: it passes the clock and the
// source of random numbers.

#include <cstdint>
#include <functional>
#include <optional>

#include "download/Downloader.h"

namespace Download {

// True for a failure of the way to the server (refused, reset, timed out, stalled, cut
// short, name not resolved) and for answers that say "later" (HTTP 5xx, 408, 429); false
// for what another try cannot change (4xx, certificates, digest, length, storage).
bool IsTransientFailure(const FailureFacts& failure);

class RetryPolicy {
public:
    static constexpr uint64_t kBaseMs = 1000;
    static constexpr uint64_t kCapMs = 30000;
    // A uniform number in [0, 1).
    using UniformSource = std::function<double()>;

    // `budgetSeconds`: how long one outage is ridden out, from its first failure; 0 or
    // less never waits.
    RetryPolicy(int budgetSeconds, UniformSource uniform);

    // After a failure at `nowMs`: how long to wait before the download starts again, or
    // nothing when it is not worth it (not transient, the budget spent, or a Retry-After
    // beyond the budget). The last wait is shortened to end with the budget.
    std::optional<uint64_t> NextDelayMs(const FailureFacts& failure, uint64_t nowMs);
    // The download made progress: the next failure begins a new outage.
    void NoteProgress();
    // Waits asked for in the current outage.
    int Retries() const { return retries_; }

private:
    int budgetSeconds_;
    UniformSource uniform_;
    int retries_ = 0;
    std::optional<uint64_t> outageStartMs_;
};

// A source of uniform numbers seeded from the system's randomness, so that installers
// started together do not draw the same waits.
RetryPolicy::UniformSource SystemUniformSource();

} // namespace Download

/*
 * Decides whether and when a failed transfer is tried again. Only transient failures qualify, and
 * every retry since the last progress shares one time budget. Each delay is a random share of a
 * ceiling that doubles per retry up to a cap.
 */
#include "download/RetryPolicy.h"

#include <algorithm>
#include <array>
#include <memory>
#include <random>

#include "download/CurlEasy.h"
#include "platform/RandomBytes.h"

namespace Download {

bool IsTransientFailure(const FailureFacts& failure)
{
    if (failure.kind != FailureFacts::Kind::Transfer) return false;
    const long status = failure.httpStatus;
    // An HTTP status of 400 or more decides on its own: server errors, 408 and 429 are retried,
    // and other client errors are not. Below 400, the curl code decides.
    if (status >= 400) return status >= 500 || status == 408 || status == 429;
    switch (failure.code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_QUIC_CONNECT_ERROR: return true;
    default: return false;
    }
}

RetryPolicy::RetryPolicy(int budgetSeconds, UniformSource uniform)
    : budgetSeconds_(budgetSeconds),
      uniform_(std::move(uniform))
{
}

std::optional<uint64_t> RetryPolicy::NextDelayMs(const FailureFacts& failure, uint64_t nowMs)
{
    if (budgetSeconds_ <= 0 || !IsTransientFailure(failure)) return std::nullopt;
    // The budget window opens at the first failure after progress. NoteProgress clears it, so the
    // next failure starts a new window at the smallest ceiling.
    if (!outageStartMs_) outageStartMs_ = nowMs;
    const uint64_t deadline = *outageStartMs_ + static_cast<uint64_t>(budgetSeconds_) * 1000;
    if (nowMs >= deadline) return std::nullopt;
    const uint64_t left = deadline - nowMs;

    const uint64_t ceiling = std::min(kCapMs, kBaseMs << std::min(retries_, 5));
    const double draw = std::clamp(uniform_ ? uniform_() : 0.0, 0.0, 1.0);
    uint64_t delay = static_cast<uint64_t>(draw * static_cast<double>(ceiling));
    // Example: a 30 s budget and a first failure at 1000 ms give a deadline of 31000. A failure at
    // 25000 ms with Retry-After 10 s needs 10000 ms, but only 6000 remain, so there is no retry.
    if (failure.retryAfterSeconds > 0) {
        const uint64_t asked = static_cast<uint64_t>(failure.retryAfterSeconds) * 1000;
        // Coming back before the server said would only be refused again.
        if (asked > left) return std::nullopt;
        delay = std::max(delay, asked);
    }
    ++retries_;
    return std::min(delay, left);
}

void RetryPolicy::NoteProgress()
{
    retries_ = 0;
    outageStartMs_.reset();
}

RetryPolicy::UniformSource SystemUniformSource()
{
    std::array<unsigned char, 8> seedBytes{};
    uint64_t seed = 0;
    // The eight platform bytes form the seed, most significant first. Copies of the returned
    // lambda share one engine through the shared pointer.
    if (platform::FillRandomBytes(seedBytes.data(), seedBytes.size()))
        for (unsigned char byte : seedBytes) seed = (seed << 8) | byte;
    else seed = std::random_device{}();
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

} // namespace Download

// Which failures are waited out, and how long each wait is: exponential with full jitter,
// within the budget, never earlier than the server's Retry-After.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "download/CurlEasy.h"
#include "download/RetryPolicy.h"

using namespace Download;

namespace {

// The braces fill FailureFacts in order: kind, curl code, HTTP status, Retry-After seconds.
FailureFacts Transfer(int code, long status = 0, long retryAfter = -1)
{
    return {FailureFacts::Kind::Transfer, code, status, retryAfter};
}

const FailureFacts kRefused = Transfer(CURLE_COULDNT_CONNECT);

// Always draws the same number.
RetryPolicy::UniformSource Fixed(double value)
{
    return [value] { return value; };
}

} // namespace

// The transient cases are transport failures and the statuses 500, 503 and 429, whether they come
// with CURLE_OK from a probe or with the HTTP-error code. Other 4xx statuses, certificate and URL
// errors, storage, content and empty facts are not transient.
TEST(RetryPolicy, TransportFailuresAndAnswersThatSayLaterAreTransient)
{
    const struct {
        const char* name;
        FailureFacts failure;
        bool transient;
    } cases[] = {
        {"refused", kRefused, true},
        {"reset", Transfer(CURLE_RECV_ERROR), true},
        {"send failed", Transfer(CURLE_SEND_ERROR), true},
        {"timed out or stalled", Transfer(CURLE_OPERATION_TIMEDOUT), true},
        {"cut short", Transfer(CURLE_PARTIAL_FILE), true},
        {"empty reply", Transfer(CURLE_GOT_NOTHING), true},
        {"host not found", Transfer(CURLE_COULDNT_RESOLVE_HOST), true},
        {"HTTP 500", Transfer(CURLE_HTTP_RETURNED_ERROR, 500), true},
        {"HTTP 503 on a probe", Transfer(CURLE_OK, 503), true},
        {"HTTP 429", Transfer(CURLE_HTTP_RETURNED_ERROR, 429), true},
        {"HTTP 404", Transfer(CURLE_HTTP_RETURNED_ERROR, 404), false},
        {"HTTP 403 on a probe", Transfer(CURLE_OK, 403), false},
        {"certificate", Transfer(CURLE_PEER_FAILED_VERIFICATION), false},
        {"malformed URL", Transfer(CURLE_URL_MALFORMAT), false},
        {"no handle", Transfer(-997), false},
        {"disk full", {FailureFacts::Kind::Storage, CURLE_WRITE_ERROR}, false},
        {"digest", {FailureFacts::Kind::Content}, false},
        {"too short a file", {FailureFacts::Kind::Content, -998}, false},
        {"nothing failed", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsTransientFailure(c.failure), c.transient) << c.name;
}

TEST(RetryPolicy, WaitsGrowToTheCapWithFullJitter)
{
    // The largest draw shows the ceilings, half of it shows that the whole range is used.
    for (const double draw : {0.999999, 0.5, 0.0}) {
        // The wait is the draw times a ceiling that starts at 1000 ms, doubles each retry and
        // stops at 30000, truncated to whole milliseconds. For example, 0.5 gives 500, 1000, 2000,
        // 4000, 8000, 15000, 15000, 15000. The budget of 3600 s never cuts in here.
        RetryPolicy policy(3600, Fixed(draw));
        std::vector<uint64_t> waits;
        for (int i = 0; i < 8; ++i) waits.push_back(*policy.NextDelayMs(kRefused, 0));
        const std::vector<uint64_t> ceilings = {1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000};
        for (size_t i = 0; i < waits.size(); ++i)
            EXPECT_EQ(waits[i], static_cast<uint64_t>(draw * static_cast<double>(ceilings[i]))) << draw << " #" << i;
        EXPECT_EQ(policy.Retries(), 8);
    }
}

TEST(RetryPolicy, TheBudgetBoundsTheOutageAndProgressStartsANewOne)
{
    RetryPolicy policy(10, Fixed(0.999999));
    // At a draw of 0.999999, a 1000 ms ceiling gives 999.999, which truncates to 999.
    EXPECT_EQ(policy.NextDelayMs(kRefused, 100000), 999u); // the outage begins here
    EXPECT_EQ(policy.NextDelayMs(kRefused, 105000), 1999u);
    // The budget of 10 s runs from 100000 to 110000 ms. At 108000 the 4000 ms ceiling would give
    // 3999, so the wait is cut to the remaining 2000.
    EXPECT_EQ(policy.NextDelayMs(kRefused, 108000), 2000u) << "shortened to end with the budget";
    EXPECT_EQ(policy.NextDelayMs(kRefused, 110000), std::nullopt) << "spent";
    EXPECT_EQ(policy.NextDelayMs({FailureFacts::Kind::Content}, 100000), std::nullopt);

    // Noting progress resets the retry count and the outage start, so the next failure begins
    // again from the 1000 ms ceiling.
    policy.NoteProgress();
    EXPECT_EQ(policy.Retries(), 0);
    EXPECT_EQ(policy.NextDelayMs(kRefused, 200000), 999u) << "a new outage, from the first step";

    RetryPolicy never(0, Fixed(0.5));
    EXPECT_EQ(never.NextDelayMs(kRefused, 0), std::nullopt) << "a budget of 0 keeps the downloaders' own retries only";
}

TEST(RetryPolicy, RetryAfterIsHonouredWithinTheBudget)
{
    RetryPolicy policy(60, Fixed(0.5));
    // The jitter here is 0.5 × 1000 = 500 ms, and the Retry-After of 7 s is later, so it wins.
    EXPECT_EQ(policy.NextDelayMs(Transfer(CURLE_HTTP_RETURNED_ERROR, 503, 7), 0), 7000u) << "later than the jitter";
    EXPECT_EQ(policy.NextDelayMs(Transfer(CURLE_HTTP_RETURNED_ERROR, 429, 1), 7000), 1000u) << "the jitter is 1 s";
    // The outage began at 0 with a 60 s budget, so a Retry-After of 120 s could never fall inside
    // it.
    EXPECT_EQ(policy.NextDelayMs(Transfer(CURLE_HTTP_RETURNED_ERROR, 503, 120), 8000), std::nullopt)
        << "beyond the budget: coming earlier would only be refused";
}

TEST(RetryPolicy, TheSystemSourceDrawsUniformNumbersThatDiffer)
{
    // Two sources drawn side by side must stay in [0, 1), average near 0.5 over 1000 draws, and
    // agree on fewer than 10 of the pairs.
    const RetryPolicy::UniformSource first = SystemUniformSource();
    const RetryPolicy::UniformSource second = SystemUniformSource();
    double sum = 0;
    int equal = 0;
    for (int i = 0; i < 1000; ++i) {
        const double a = first();
        const double b = second();
        ASSERT_GE(a, 0.0);
        ASSERT_LT(a, 1.0);
        sum += a;
        equal += a == b;
    }
    EXPECT_NEAR(sum / 1000, 0.5, 0.1);
    EXPECT_LT(equal, 10) << "two installers started together wait differently";
}

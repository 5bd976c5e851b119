// A download that stops receiving is said to be waiting within seconds, and the attempt it
// is on shows, driven by a clock in the test's hands.
#include <gtest/gtest.h>

#include "app/DownloadWatch.h"
#include "app/ProgressStates.h"
#include "app/ProgressLine.h"

using namespace App;

namespace {

using testing_support::MB;

struct Sample {
    uint64_t nowMs;
    uint64_t bytes;
    int attempts;
    bool changed;
    std::string line;
};

TEST(DownloadWatch, AStalledTransferIsWaitingAndItsRetriesCountAsAttempts)
{
    ProgressState state;
    state.bytesTotal = 10 * MB;
    DownloadWatch watch;
    watch.Restart(0, 0);
    // A server that sends 2 MB, stops, is given up on after its stall limit and retried.
    const Sample samples[] = {
        {1000, 1 * MB, 1, false, "Downloading   0%  1.0 MB of 10.0 MB  1.0 MB/s  9s left"},
        {2000, 2 * MB, 1, false, "Downloading   0%  2.0 MB of 10.0 MB  1.0 MB/s  8s left"},
        {4900, 2 * MB, 1, false, "Downloading   0%  2.0 MB of 10.0 MB  0 B/s"},
        {5000, 2 * MB, 1, true, "Downloading   0%  2.0 MB of 10.0 MB  waiting"},
        {65000, 2 * MB, 2, true, "Downloading   0%  2.0 MB of 10.0 MB  waiting, attempt 2"},
        {65100, 2 * MB, 2, false, "Downloading   0%  2.0 MB of 10.0 MB  waiting, attempt 2"},
        {66000, 3 * MB, 2, true, "Downloading   0%  3.0 MB of 10.0 MB  1.0 MB/s  7s left  attempt 2"},
    };
    for (const Sample& sample : samples) {
        EXPECT_EQ(watch.Update(state, sample.nowMs, sample.bytes, sample.attempts), sample.changed) << sample.nowMs;
        EXPECT_EQ(FormatPlainProgressLine(state), sample.line) << sample.nowMs;
    }
}

TEST(DownloadWatch, AWholeRetryKeepsItsAttemptAndANewAttemptStartsFresh)
{
    ProgressState state;
    state.attempt = 2; // a whole retry asked for by the downloader (1005)
    DownloadWatch watch;
    watch.Restart(10000, 5 * MB);
    EXPECT_FALSE(watch.Update(state, 10500, 5 * MB, 1)) << "the downloader counted fewer: the larger count stays";
    EXPECT_EQ(state.attempt, 2);
    EXPECT_FALSE(state.waiting);
    EXPECT_LT(state.bytesPerSecond, 0) << "no speed before a whole second has passed";
    // A transfer that starts over holds fewer bytes: it is moving, not waiting.
    EXPECT_FALSE(watch.Update(state, 12900, 0, 2));
    EXPECT_FALSE(watch.Update(state, 15800, 0, 2));
    EXPECT_TRUE(watch.Update(state, 15900, 0, 2));
    EXPECT_TRUE(state.waiting);
}

} // namespace

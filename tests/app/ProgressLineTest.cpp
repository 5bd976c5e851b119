/*
 * Pins the text the installer shows while it works: sizes, speeds and durations, whole progress
 * lines at several terminal widths with and without colour, and the closing line. Most states come
 * from Downloading, which fixes the phase and a 31% mark so that only the bytes and the speed
 * change. FormatProgressLine fits a line to a width, and FormatPlainProgressLine gives the line
 * with no bar.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ProgressLine.h"
#include "app/ProgressStates.h"

using namespace App;

namespace {

using testing_support::MB;

ProgressState Downloading(uint64_t done, uint64_t total, double speed)
{
    return testing_support::At(ProgressPhase::Downloading, 31, done, total, speed);
}

} // namespace

TEST(ProgressLine, UnitsAreDecimalWithOneDecimalBelowAHundred)
{
    // Units step by 1000 and keep one decimal below 100. Rounding comes before that choice: 99,950
    // bytes is 99.95 kB, which rounds to 100 kB with no decimal, and 999,500 bytes is 999.5 kB,
    // which becomes 1.0 MB. UINT64_MAX, about 1.84e19 bytes, shows as 18.4 EB.
    const std::pair<uint64_t, const char*> sizes[] = {
        {0, "0 B"},           {999, "999 B"},       {1000, "1.0 kB"},       {12'345, "12.3 kB"},
        {99'949, "99.9 kB"},  {99'950, "100 kB"},   {999'499, "999 kB"},    {999'500, "1.0 MB"},
        {54 * MB, "54.0 MB"}, {123 * MB, "123 MB"}, {1'500 * MB, "1.5 GB"}, {UINT64_MAX, "18.4 EB"},
    };
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(FormatSize(bytes), text) << bytes;
    EXPECT_EQ(FormatSpeed(4.1 * MB), "4.1 MB/s");
    // A negative speed reads as 0 B/s, and any speed above 1e18 bytes a second is shown as that
    // amount.
    EXPECT_EQ(FormatSpeed(-5), "0 B/s");
    EXPECT_EQ(FormatSpeed(1e300), FormatSize(1'000'000'000'000'000'000ull) + "/s");
}

TEST(ProgressLine, DurationsCountSecondsThenMinutesThenHours)
{
    // Below a minute only seconds are shown, below an hour minutes with two-digit seconds, and
    // from an hour on hours with two-digit minutes and no seconds: 7380 s is 2 h 3 min, shown as
    // 2h03m.
    const std::pair<uint64_t, const char*> durations[] = {
        {0, "0s"},     {9, "9s"},        {59, "59s"},     {60, "1m00s"},
        {65, "1m05s"}, {3599, "59m59s"}, {3600, "1h00m"}, {7380, "2h03m"},
    };
    for (const auto& [seconds, text] : durations) EXPECT_EQ(FormatDuration(seconds), text) << seconds;
}

TEST(ProgressLine, AWideTerminalGetsEveryFieldAndABarThatFillsTheRest)
{
    // At 80 columns the bar gets 20 cells, and 31% of 20 is 6.2, so 6 cells are '#'. 41.7 MB left
    // at 4.1 MB/s is about 10.2 s, which the line shows as 11s.
    const ProgressState state = Downloading(12'300'000, 54 * MB, 4.1 * MB);
    const std::string line = FormatProgressLine(state, 80, false);
    EXPECT_EQ(line, "Downloading [######--------------]  31%  12.3 MB of 54.0 MB  4.1 MB/s  11s left");
    EXPECT_EQ(line.size(), 79u) << "the last column stays free";
    // Wider terminals do not stretch the bar without end.
    EXPECT_EQ(FormatProgressLine(state, 300, false).find("[" + std::string(12, '#') + std::string(28, '-') + "]"), 12u);
    // A width not known is taken as 80.
    EXPECT_EQ(FormatProgressLine(state, 0, false), line);
}

TEST(ProgressLine, NarrowTerminalsDropTheBarThenSpeedThenBytesThenTheAttempt)
{
    ProgressState state = Downloading(12'300'000, 54 * MB, 4.1 * MB);
    state.attempt = 2;
    // As the width shrinks, the bar goes first, then the speed with the time left, then the bytes,
    // then the attempt. Below that the label itself is cut to one less than the width, and a width
    // of 1 leaves nothing. At 120 columns the bar is 40 cells wide, 12 of them '#'.
    const std::pair<int, const char*> widths[] = {
        {120, "Downloading [############----------------------------]  31%  12.3 MB of 54.0 MB  4.1 MB/s  11s left  "
              "attempt 2"},
        {80, "Downloading  31%  12.3 MB of 54.0 MB  4.1 MB/s  11s left  attempt 2"},
        {60, "Downloading  31%  12.3 MB of 54.0 MB  attempt 2"},
        {40, "Downloading  31%  attempt 2"},
        {20, "Downloading  31%"},
        {10, "Downloadi"},
        {1, ""},
    };
    for (const auto& [columns, text] : widths) {
        const std::string line = FormatProgressLine(state, columns, false);
        EXPECT_EQ(line, text) << columns;
        // Every line stays shorter than the width, which keeps the terminal's last column free.
        EXPECT_LT(line.size(), static_cast<size_t>(columns)) << columns;
    }
    // At 40 columns without a retry, the bytes still fit.
    EXPECT_EQ(FormatProgressLine(Downloading(12'300'000, 54 * MB, 4.1 * MB), 40, false),
              "Downloading  31%  12.3 MB of 54.0 MB");
}

TEST(ProgressLine, FieldsAppearOnlyWhenTheyMeanSomething)
{
    // Nothing known yet about the download.
    EXPECT_EQ(FormatPlainProgressLine(Downloading(0, 0, -1)), "Downloading  31%");
    // No length yet: the bytes alone, speed but no time left.
    EXPECT_EQ(FormatPlainProgressLine(Downloading(2 * MB, 0, 1e6)), "Downloading  31%  2.0 MB  1.0 MB/s");
    // A stalled transfer has a speed of 0 and no time left.
    EXPECT_EQ(FormatPlainProgressLine(Downloading(2 * MB, 4 * MB, 0)), "Downloading  31%  2.0 MB of 4.0 MB  0 B/s");
    // A crawl that would take days gives no estimate.
    EXPECT_EQ(FormatPlainProgressLine(Downloading(0, 4000 * MB, 1)), "Downloading  31%  0 B of 4.0 GB  1 B/s");
    // Waiting replaces speed and time left; the attempt follows.
    ProgressState waiting = Downloading(2 * MB, 4 * MB, 1e6);
    waiting.waiting = true;
    EXPECT_EQ(FormatPlainProgressLine(waiting), "Downloading  31%  2.0 MB of 4.0 MB  waiting");
    waiting.attempt = 3;
    EXPECT_EQ(FormatPlainProgressLine(waiting), "Downloading  31%  2.0 MB of 4.0 MB  waiting, attempt 3");
    // After a failure the line says how long until the download starts again.
    waiting.retryInSeconds = 75;
    // 75 seconds shows as 1m15s, placed inside the waiting field before the attempt.
    EXPECT_EQ(FormatPlainProgressLine(waiting),
              "Downloading  31%  2.0 MB of 4.0 MB  waiting, retry in 1m15s, attempt 3");

    // Verifying keeps the bytes but not the speed; the other phases show neither.
    ProgressState verifying = Downloading(54 * MB, 54 * MB, 1e6);
    verifying.phase = ProgressPhase::Verifying;
    verifying.percent = 70;
    EXPECT_EQ(FormatPlainProgressLine(verifying), "Verifying  70%  54.0 MB of 54.0 MB");
    ProgressState installing = verifying;
    installing.phase = ProgressPhase::Installing;
    installing.percent = 150; // never more than the whole
    // The percent is clamped to 0..100 and padded to three places after one space, so 150 prints
    // as "Installing 100%" and 31 as "Downloading  31%".
    EXPECT_EQ(FormatPlainProgressLine(installing), "Installing 100%");
    installing.phase = ProgressPhase::RemovingEarlierVersion;
    installing.percent = -3;
    // -3 is clamped to 0, and this phase, like installing, shows no bytes even though the state
    // holds them.
    EXPECT_EQ(FormatProgressLine(installing, 40, false), "Removing the earlier version   0%");
}

TEST(ProgressLine, ColourDoesNotCountTowardsTheWidth)
{
    const ProgressState state = Downloading(12'300'000, 54 * MB, 4.1 * MB);
    const std::string plain = FormatProgressLine(state, 80, false);
    const std::string coloured = FormatProgressLine(state, 80, true);
    // Escape codes put the label in bold and the '#' run in green, while the visible text is the
    // same 79 characters as the plain line.
    EXPECT_EQ(
        coloured,
        "\033[1mDownloading\033[0m [\033[32m######\033[0m--------------]  31%  12.3 MB of 54.0 MB  4.1 MB/s  11s left");
    ProgressState empty = state;
    empty.percent = 0;
    // At 0% there is no '#' run, so no green code is written for an empty span.
    EXPECT_THAT(FormatProgressLine(empty, 80, true), testing::Not(testing::HasSubstr("\033[32m")));
}

TEST(ProgressLine, TheClosingLineSaysWhatWhereAndWhetherItRuns)
{
    EXPECT_EQ(FormatClosingLine("Tessaly", "1.7.9", "/home/ana/.local/opt/Tessaly", false),
              "Tessaly 1.7.9 installed in /home/ana/.local/opt/Tessaly (not started)");
    EXPECT_EQ(FormatClosingLine("Tessaly", "1.7.9", "/opt/Tessaly", true),
              "Tessaly 1.7.9 installed in /opt/Tessaly and started");
}

// The progress page's percent and text for download and installation events.
#include <gtest/gtest.h>

#include "ui/ProgressDisplay.h"

namespace {

// Checks how ProgressDisplay turns download and installation events into a percent and a text.
// With a download share of 0.7, the download fills the first 70 percent and installation fills the
// rest. An injected clock decides when the text switches to a message asking for patience.
// FormatProgressText is checked for which format sequences it fills in and how long its output may
// be.
TEST(ProgressDisplay, TheDownloadFillsItsShareAndTheInstallationTheRest)
{
    uint64_t now = 1000;
    ProgressDisplay display(0.7, [&] { return now; });
    display.OnDownloadStart();
    // 0.5 × 0.7 × 100 = 35.
    EXPECT_EQ(display.OnDownloadProgress(0.5, L"").percent, 35);
    const ProgressShown first = display.OnInstallProgress(0.0, L"");
    EXPECT_EQ(first.percent, 74);
    EXPECT_EQ(first.text, L"正在安装中:74%，请稍候...");
    // 70 + 0.9 × 30 = 97.
    EXPECT_EQ(display.OnInstallProgress(0.9, L"").percent, 97);
}

TEST(ProgressDisplay, AfterAMinuteOfDownloadingTheTextAsksForPatience)
{
    uint64_t now = 5000;
    ProgressDisplay display(0.7, [&] { return now; });
    // 0.1 x 0.7 x 100 is 6.999... in doubles: the integer part is shown.
    EXPECT_EQ(display.OnDownloadProgress(0.1, L"").text, L"正在安装中:6%，请稍候...") << "no download started yet";
    display.OnDownloadStart();
    now += 60'000;
    // The switch needs strictly more than 60 000 ms since OnDownloadStart.
    EXPECT_EQ(display.OnDownloadProgress(0.5, L"").text, L"正在安装中:35%，请稍候...") << "exactly a minute";
    now += 1;
    EXPECT_EQ(display.OnDownloadProgress(0.5, L"").text, L"正在安装中:35%，请耐心等待...");
    EXPECT_EQ(display.OnInstallProgress(0.0, L"").text, L"正在安装中:74%，请耐心等待...");
    // A new download (an attempt after a failure) starts the minute again.
    display.OnDownloadStart();
    EXPECT_EQ(display.OnDownloadProgress(0.0, L"").text, L"正在安装中:0%，请稍候...");
}

TEST(ProgressDisplay, TheSkinsFormatIsUsedWithOnlyThePercentFilledIn)
{
    struct Case {
        const wchar_t* format;
        const wchar_t* expected;
    };
    for (const Case c : {Case{L"%d%%", L"42%"}, Case{L"Installing %d of 100", L"Installing 42 of 100"},
                         Case{L"%s %n %x %", L"%s %n %x %"}, Case{L"%d %d", L"42 42"}, Case{L"100%%%d", L"100%42"}}) {
        // Only %d and %% are converted; other sequences and a lone % are copied unchanged.
        EXPECT_EQ(FormatProgressText(c.format, 42, true), c.expected) << c.format;
    }
    const std::wstring longFormat(10'000, L'字');
    // The output is cut to 249 characters. In the next case, 248 'x' plus "100" would be 251
    // characters and is cut the same way.
    EXPECT_EQ(FormatProgressText(longFormat, 42, false), std::wstring(249, L'字'));
    EXPECT_EQ(FormatProgressText(std::wstring(248, L'x') + L"%d", 100, false).size(), 249u);
}

} // namespace

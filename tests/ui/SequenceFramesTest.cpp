// Frame orders and frame names of the animated label and button.
#include <gtest/gtest.h>

#include "ui/SequenceFrames.h"

namespace {

using SkinUI::CSequenceFrames;

// Steps CSequenceFrames directly. Ticks calls Tick up to the given number of times and records
// each frame it returns; when Tick returns no frame, which marks a finished sequence, it writes
// -100 and stops. The tests check the frame orders for the loop and round-trip flags, Restart,
// frame-name formatting and flag parsing.
std::vector<int> Ticks(CSequenceFrames& frames, int ticks)
{
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i) {
        const auto frame = frames.Tick();
        shown.push_back(frame ? *frame : -100);
        if (!frame) break;
    }
    return shown;
}

TEST(SequenceFrames, TheFourOrders)
{
    CSequenceFrames loop(true, false);
    loop.SetCount(3);
    // Looping forward over 3 frames: 0, 1, 2, and back to 0.
    EXPECT_EQ(Ticks(loop, 7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));

    CSequenceFrames once(false, false);
    once.SetCount(3);
    EXPECT_EQ(Ticks(once, 7), (std::vector<int>{0, 1, 2, -100})) << "stops with the last frame shown";

    CSequenceFrames roundLoop(true, true);
    roundLoop.SetCount(4);
    // A round trip over 4 frames turns at both ends without showing 3 or 0 twice in a row.
    EXPECT_EQ(Ticks(roundLoop, 11), (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}));

    CSequenceFrames roundOnce(false, true);
    roundOnce.SetCount(4);
    // Without loop, the return leg ends at 1, and frame 0 is not shown again.
    EXPECT_EQ(Ticks(roundOnce, 9), (std::vector<int>{0, 1, 2, 3, 2, 1, -100})) << "stops with frame 1 shown";

    CSequenceFrames single(true, false);
    single.SetCount(1);
    EXPECT_EQ(Ticks(single, 3), (std::vector<int>{0, 0, 0}));
}

TEST(SequenceFrames, RestartGoesBackToTheFirstFrame)
{
    CSequenceFrames frames(true, false);
    frames.SetCount(25);
    Ticks(frames, 7);
    // After 7 of 25 frames, Restart makes the next tick return 0.
    frames.Restart();
    EXPECT_EQ(Ticks(frames, 2), (std::vector<int>{0, 1}));
}

TEST(SequenceFrames, PatternWithOneIntegerConversionIsFormatted)
{
    using SkinUI::FormatFrameName;
    EXPECT_EQ(FormatFrameName(L"res\\mainWnd\\installBtnAnimate\\%.3d.png", 7),
              L"res\\mainWnd\\installBtnAnimate\\007.png");
    // Flags, a width and %i are accepted, and %% becomes a single %.
    EXPECT_EQ(FormatFrameName(L"f%03i_100%%.png", 24), L"f024_100%.png");
    // Anything else would read arguments that are not there: used as a plain name.
    for (const wchar_t* plain : {L"a%s.png", L"%d%d.png", L"a.png", L"%*d.png", L"%ld.png", L"%", L"%.3d%n", L"%%.png"})
        EXPECT_EQ(FormatFrameName(plain, 3), plain) << plain;
    // 300 characters plus the converted digit would be 301; the output keeps 259.
    EXPECT_EQ(FormatFrameName(std::wstring(300, L'a') + L"%d", 1).size(), 259u) << "cut at the 260-character buffer";

    EXPECT_FALSE(SkinUI::SequenceFlagFromText(L"false"));
    EXPECT_TRUE(SkinUI::SequenceFlagFromText(L"FALSE"));
    // Only the exact text "false" gives false; "FALSE" and empty text give true.
    EXPECT_TRUE(SkinUI::SequenceFlagFromText(L""));
}

} // namespace

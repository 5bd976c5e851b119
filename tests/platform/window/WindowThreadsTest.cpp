// Posting from other threads, the end of the loop, and modal loops.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "support/WindowHarness.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::WindowHarness;

// The handler runs on the thread that runs the loop, so received and total are touched by one
// thread only. Each sender's index travels in wParam and its sequence number in lParam. On the
// 10,000th message (4 times 2500) the handler posts quit, which makes RunMessageLoop return 0.
// Messages from different senders may interleave, but each sender's numbers must arrive in the
// order 0 to 2499.
TEST(WindowPosting, TenThousandMessagesFromFourThreadsArriveInEachSendersOrder)
{
    WindowHarness h;
    ASSERT_TRUE(h.IsOpen());
    constexpr int kThreads = 4;
    constexpr int kEach = 2500;
    std::vector<std::vector<int>> received(kThreads);
    int total = 0;
    const WindowHandle window =
        h.Create({0, 0, 20, 20}, {}, [&](WindowHandle, uint32_t m, WParam w, LParam l, LResult&) {
            if (m != WM_USER) return false;
            received[w].push_back(static_cast<int>(l));
            if (++total == kThreads * kEach) h.System().PostQuitMessage(0);
            return true;
        });
    h.log.reserve(kThreads * kEach + 100);
    // Each thread gets its own copy of the poster. SendMessage from another thread is refused, so
    // posting is the way in from other threads.
    const MessagePoster poster = h.System().Poster();
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([poster, window, t] {
            for (int i = 0; i < kEach; ++i) EXPECT_TRUE(poster.Post(window, WM_USER, static_cast<WParam>(t), i));
        });
    EXPECT_EQ(h.System().RunMessageLoop(), 0);
    for (std::thread& s : senders) s.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(received[t].size(), static_cast<size_t>(kEach)) << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(received[t][i], i) << t;
    }
}

// The poster and the handle outlive the harness. Once the loop and the system are gone, Post
// returns false on any thread.
TEST(WindowPosting, PostingAfterTheLoopHasEndedFailsQuietly)
{
    MessagePoster poster;
    WindowHandle window;
    {
        WindowHarness h;
        ASSERT_TRUE(h.IsOpen());
        window = h.Create();
        poster = h.System().Poster();
        // The quit is posted before the loop starts, so the loop returns its code, 3, as soon as
        // it runs.
        h.System().PostQuitMessage(3);
        EXPECT_EQ(h.System().RunMessageLoop(), 3);
    }
    EXPECT_FALSE(poster.Post(window, WM_INSTALL_EVENT, 0, 0));
    std::thread late([&] { EXPECT_FALSE(poster.Post(window, WM_USER, 0, 0)); });
    late.join();
}

TEST(WindowPosting, SendingFromAnotherThreadIsRefused)
{
    WindowHarness h;
    ASSERT_TRUE(h.IsOpen());
    const WindowHandle window = h.Create();
    h.Pump();
    h.log.clear();
    // Starting at 1 shows that the refused send really returned 0. No WM_USER is logged, so the
    // procedure never ran.
    LResult result = 1;
    std::thread other([&] { result = h.System().SendMessage(window, WM_USER, 0, 0); });
    other.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(h.Messages(WM_USER).empty());
}

class ModalTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.IsOpen()); }
    WindowHarness h;
};

// Levels starts with main. So the first box ticks at depth 2, its nested box at depth 3, and the
// innermost at depth 4, which does not nest further. Each box closes with 10 plus its depth, and
// RunModal returns the close's wParam. That gives 14 and then 13 for the nested loops, and 12 for
// the outermost.
TEST_F(ModalTest, ThreeNestedModalLoopsReturnTheirResultsAndReenableTheirOwners)
{
    const WindowHandle main = h.Create();
    std::vector<WindowHandle> levels{main};
    std::vector<int> results;
    std::vector<bool> ownerEnabledDuring;
    // Each modal window opens the next one on its first timer tick; the innermost closes
    // itself, and every window closes once the one it opened has returned.
    std::function<bool(WindowHandle, uint32_t, WParam, LParam, LResult&)> handler = [&](WindowHandle w, uint32_t m,
                                                                                        WParam, LParam, LResult&) {
        if (m != WM_TIMER) return false;
        h.System().KillTimer(w, 1);
        // Every tick happens while the tick's own box is modal, so its owner is always seen
        // disabled.
        ownerEnabledDuring.push_back(h.System().IsEnabled(h.System().GetOwner(w)));
        const int depth = static_cast<int>(levels.size());
        if (depth < 4) {
            const WindowHandle next = h.Create({0, 0, 50, 50}, w, handler, false);
            levels.push_back(next);
            h.System().SetTimer(next, 1, 10);
            results.push_back(h.System().RunModal(next));
            // When a nested loop returns, its owner is enabled again and holds the focus.
            EXPECT_TRUE(h.System().IsEnabled(w));
            EXPECT_EQ(h.System().GetFocus(), w);
        }
        h.System().PostMessage(w, WM_CLOSE, static_cast<WParam>(10 + depth), 0);
        return true;
    };
    const WindowHandle first = h.Create({0, 0, 60, 60}, main, handler, false);
    levels.push_back(first);
    h.System().SetTimer(first, 1, 10);
    const int result = h.System().RunModal(first);
    EXPECT_EQ(result, 12);
    EXPECT_THAT(results, ElementsAre(14, 13));
    EXPECT_THAT(ownerEnabledDuring, ElementsAre(false, false, false));
    EXPECT_TRUE(h.System().IsEnabled(main));
    EXPECT_EQ(h.System().GetFocus(), main);
}

TEST_F(ModalTest, TwoBoxesOverOneOwnerHandTheKeyboardToTheBoxStillOpen)
{
    const WindowHandle main = h.Create();
    WindowHandle first;
    WindowHandle focusAfterSecond;
    bool mainEnabledAfterSecond = true;
    // While the first box is up, the owner (a posted event, say) opens a second one over itself.
    first = h.Create(
        {0, 0, 60, 60}, main,
        [&](WindowHandle w, uint32_t m, WParam, LParam, LResult&) {
            if (m != WM_TIMER) return false;
            h.System().KillTimer(w, 1);
            // Both boxes are owned by main. When the second one ends, main must stay disabled
            // because the first is still open, and the focus goes to the first box, not to main.
            const WindowHandle second = h.Create({0, 0, 50, 50}, main, {}, false);
            h.System().PostMessage(second, WM_CLOSE, 2, 0);
            EXPECT_EQ(h.System().RunModal(second), 2);
            focusAfterSecond = h.System().GetFocus();
            mainEnabledAfterSecond = h.System().IsEnabled(main);
            h.System().PostMessage(w, WM_CLOSE, 1, 0);
            return true;
        },
        false);
    h.System().SetTimer(first, 1, 10);
    EXPECT_EQ(h.System().RunModal(first), 1);
    EXPECT_EQ(focusAfterSecond, first);
    EXPECT_FALSE(mainEnabledAfterSecond);
    EXPECT_EQ(h.System().GetFocus(), main);
}

TEST_F(ModalTest, ModalWindowWhoseOwnerIsDestroyedEndsTheLoop)
{
    const WindowHandle main = h.Create();
    const WindowHandle box = h.Create({0, 0, 50, 50}, main, {}, false);
    // A message for the owner arrives while the box is up and destroys the owner.
    const WindowHandle killer = h.Create({0, 0, 10, 10}, {}, [&](WindowHandle w, uint32_t m, WParam, LParam, LResult&) {
        if (m == WM_TIMER) {
            h.System().KillTimer(w, 1);
            h.System().DestroyWindow(main);
        }
        return false;
    });
    h.System().SetTimer(killer, 1, 10);
    // Destroying the owner also destroys the box, and RunModal returns -1.
    EXPECT_EQ(h.System().RunModal(box), -1);
    EXPECT_FALSE(h.System().IsWindow(main));
    EXPECT_FALSE(h.System().IsWindow(box));
}

TEST_F(ModalTest, QuitInsideAModalLoopEndsItAndReachesTheLoopOutside)
{
    const WindowHandle main = h.Create();
    const WindowHandle box = h.Create({0, 0, 50, 50}, main, {}, false);
    // A quit posted before the modal loop ends it with -1 and re-enables the owner. The quit code
    // is still there for the outer loop, which returns 5.
    h.System().PostQuitMessage(5);
    EXPECT_EQ(h.System().RunModal(box), -1);
    EXPECT_TRUE(h.System().IsEnabled(main));
    EXPECT_EQ(h.System().RunMessageLoop(), 5);
}

TEST_F(ModalTest, DisabledOwnerHandsActivationToItsModalWindow)
{
    const WindowHandle main = h.Create();
    const WindowHandle box = h.Create(
        {0, 0, 50, 50}, main,
        [&](WindowHandle w, uint32_t m, WParam, LParam, LResult&) {
            // The box is being shown inside RunModal, so main is already disabled. The click on it
            // is dropped, and focus given to main is passed on to the box.
            if (m == WM_SHOWWINDOW) {
                h.Input().FocusLost(w);
                h.Input().FocusGained(main);
                h.Input().Click(main, {5, 5});
                h.System().PostMessage(w, WM_CLOSE, 4, 0);
            }
            return false;
        },
        false);
    EXPECT_EQ(h.System().RunModal(box), 4);
    EXPECT_TRUE(h.Messages(WM_LBUTTONDOWN, main).empty());
    EXPECT_FALSE(h.Messages(WM_SETFOCUS, box).empty());
}

TEST_F(ModalTest, VetoedCloseKeepsTheOwnerDisabled)
{
    const WindowHandle main = h.Create();
    int closes = 0;
    const WindowHandle box = h.Create(
        {0, 0, 50, 50}, main,
        [&](WindowHandle w, uint32_t m, WParam, LParam, LResult&) {
            if (m == WM_SHOWWINDOW) h.System().PostMessage(w, WM_CLOSE, 1, 0);
            if (m != WM_CLOSE) return false;
            if (++closes == 1) {
                EXPECT_FALSE(h.System().IsEnabled(main));
                h.System().PostMessage(w, WM_CLOSE, 2, 0);
                // Handling WM_CLOSE without destroying vetoes it. The box stays open, and main
                // stays disabled until the second close, left to default handling, ends the loop
                // with 2.
                return true; // vetoed
            }
            return false;
        },
        false);
    EXPECT_EQ(h.System().RunModal(box), 2);
    EXPECT_TRUE(h.System().IsEnabled(main));
}

} // namespace
} // namespace platform

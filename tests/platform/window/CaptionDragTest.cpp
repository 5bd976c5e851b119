// A window moved by its caption: the drag lives exactly as long as the left button that
// pressed the caption is down, so a quick tap never leaves the window following the pointer.

#include <gtest/gtest.h>

#include "support/WindowHarness.h"

namespace platform {
namespace {

using testing::WindowHarness;

class CaptionDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(h.IsOpen());
        // The top 30 pixels are the caption.
        window =
            h.Create(Rect{100, 100, 300, 250}, {}, [this](WindowHandle w, uint32_t m, WParam, LParam l, LResult& r) {
                if (m != WM_NCHITTEST) return false;
                const Rect rect = h.System().GetWindowRect(w);
                r = YFromLParam(l) - rect.top < 30 ? HTCAPTION : HTCLIENT;
                return true;
            });
        ASSERT_TRUE(window);
        h.Pump();
        h.log.clear();
    }
    Rect Where() { return h.System().GetWindowRect(window); }
    void Press(Point at, bool down)
    {
        h.Input().MouseButton(window, MouseButton::Left, down, at);
        h.Pump();
    }
    void Move(Point at)
    {
        h.Input().MouseMove(window, at);
        h.Pump();
    }

    WindowHarness h;
    WindowHandle window;
};

TEST_F(CaptionDragTest, ATapOnTheCaptionLeavesTheWindowWhereItIs)
{
    Move(Point{50, 10});
    Press(Point{50, 10}, true);
    Press(Point{50, 10}, false);
    Move(Point{120, 80});
    Move(Point{10, 100});
    EXPECT_EQ(Where(), (Rect{100, 100, 300, 250}));
    // The tap was the frame's: the window's own button messages never saw it.
    EXPECT_TRUE(h.Messages(WM_LBUTTONDOWN, window).empty());
}

TEST_F(CaptionDragTest, ADragFollowsThePointerOnlyWhileTheButtonIsDown)
{
    Press(Point{50, 10}, true);
    Move(Point{70, 25});
    EXPECT_EQ(Where(), (Rect{120, 115, 320, 265}));
    // Released outside the window, wherever the pointer went.
    Press(Point{400, -50}, false);
    Move(Point{90, 40});
    EXPECT_EQ(Where(), (Rect{120, 115, 320, 265}));
    // A press below the caption reaches the window and drags nothing.
    Press(Point{50, 100}, true);
    Move(Point{80, 120});
    Press(Point{80, 120}, false);
    EXPECT_EQ(Where(), (Rect{120, 115, 320, 265}));
    EXPECT_EQ(h.Messages(WM_LBUTTONDOWN, window).size(), 1u);
}

TEST_F(CaptionDragTest, ADisabledWindowIsNotDraggedAndDisablingEndsADrag)
{
    Press(Point{50, 10}, true);
    h.System().EnableWindow(window, false);
    Move(Point{90, 50});
    EXPECT_EQ(Where(), (Rect{100, 100, 300, 250}));
    Press(Point{90, 50}, false);
    Press(Point{50, 10}, true);
    Move(Point{90, 50});
    EXPECT_EQ(Where(), (Rect{100, 100, 300, 250}));
}

} // namespace
} // namespace platform

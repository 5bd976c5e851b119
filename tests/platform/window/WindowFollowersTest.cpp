// What a drop shadow needs from the window layer: seeing a window's messages before its own
// procedure, the window's outline, and a layered window where one can be shown.
#include <gtest/gtest.h>

#include "platform/window/LayeredWindow.h"
#include "platform/window/WindowOutline.h"
#include "support/WindowHarness.h"

namespace platform {
namespace {

using testing::WindowHarness;

TEST(WindowSubclass, TheNewProcedureSeesEachMessageFirstAndChainsToThePrevious)
{
    WindowHarness h;
    ASSERT_TRUE(h.IsOpen());
    const WindowHandle window = h.Create();
    h.Pump();
    h.log.clear();

    std::vector<uint32_t> seen;
    WindowProcedure previous;
    previous = h.System().SubclassWindow(window, [&](WindowHandle w, uint32_t m, WParam wp, LParam lp) -> LResult {
        seen.push_back(m);
        if (m == WM_USER + 1) return 42; // handled here, the window never hears of it
        return previous(w, m, wp, lp);
    });
    ASSERT_TRUE(previous);
    h.System().MoveWindow(window, Rect{0, 0, 60, 40});
    EXPECT_EQ(seen, (std::vector<uint32_t>{WM_MOVE, WM_SIZE}));
    EXPECT_EQ(h.Sequence(window, {WM_MOVE, WM_SIZE}), (std::vector<uint32_t>{WM_MOVE, WM_SIZE}));
    EXPECT_EQ(h.System().SendMessage(window, WM_USER + 1, 0, 0), 42);
    EXPECT_TRUE(h.Messages(WM_USER + 1).empty());

    // A procedure may replace itself while it runs: the call in progress finishes on the old one.
    h.System().SubclassWindow(window, [&](WindowHandle w, uint32_t m, WParam wp, LParam lp) {
        if (m == WM_USER + 2) h.System().SubclassWindow(w, previous);
        return previous(w, m, wp, lp);
    });
    h.System().SendMessage(window, WM_USER + 2, 0, 0);
    seen.clear();
    h.System().SendMessage(window, WM_USER + 1, 0, 0);
    EXPECT_TRUE(seen.empty()) << "the first subclass is gone";
    EXPECT_EQ(h.Messages(WM_USER + 1).size(), 1u);

    h.System().DestroyWindow(window);
    EXPECT_FALSE(h.System().SubclassWindow(window, previous)) << "a stale handle";
}

TEST(WindowOutline, RoundedRowsAreCutInOnlyNearTheCorners)
{
    const std::vector<RowSpan> rows = RoundedOutline(20, 10, 8, 8);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_GT(rows[0].start, 0);
    EXPECT_EQ(rows[0].start, 20 - rows[0].end) << "symmetric";
    EXPECT_EQ(rows[0].start, rows[9].start) << "top and bottom alike";
    EXPECT_GE(rows[0].start, rows[1].start);
    EXPECT_EQ(rows[5].start, 0);
    EXPECT_EQ(rows[5].end, 20);

    for (const RowSpan row : RoundedOutline(20, 10, 0, 0)) {
        EXPECT_EQ(row.start, 0);
        EXPECT_EQ(row.end, 20);
    }
    EXPECT_TRUE(RoundedOutline(20, 0, 4, 4).empty());
    // Corners wider than the window leave rows with no pixel as {width, 0}.
    EXPECT_EQ(RoundedOutline(2, 40, 40, 40)[0].start, 2);
}

TEST(WindowOutline, AWindowTheDisplayCannotShapeStaysRectangular)
{
    WindowHarness h;
    ASSERT_TRUE(h.IsOpen());
    const WindowHandle window = h.Create();
    // The dummy driver shapes nothing, so the window has no outline of its own.
    EXPECT_FALSE(h.System().SetRoundCorners(window, 4, 4));
    EXPECT_TRUE(h.System().GetWindowOutline(window).empty());
}

TEST(LayeredWindow, NotAvailableWithoutADisplayServerThatCompositesAlpha)
{
    WindowHarness h;
    ASSERT_TRUE(h.IsOpen());
    const WindowHandle window = h.Create();
    LayeredWindowResult made = CreateLayeredWindow(h.System(), window);
    EXPECT_FALSE(made.window);
    EXPECT_FALSE(made.whyNot.empty());
    EXPECT_FALSE(CreateLayeredWindow(h.System(), WindowHandle()).window);
}

} // namespace
} // namespace platform

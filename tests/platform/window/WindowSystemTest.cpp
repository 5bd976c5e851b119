/*
 * Tests the window system through WindowHarness. A test acts on the system or injects synthetic
 * input, pumps the loop, then reads the harness log, filtered by message kind and window. Some
 * messages are sent at once and can be read without pumping, such as WM_ENABLE, WM_SIZE from
 * ShowWindow, focus changes and WM_CAPTURECHANGED. The fixture's window has its client origin at
 * screen point 100,100, and rectangles given to Create are screen rectangles. The coordinate
 * checks below depend on both facts. The last test shows that only one system can be open at a
 * time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/WindowHarness.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using testing::WindowHarness;

class WindowSystemTest : public ::testing::Test {
protected:
    // Creates one window and pumps away its creation, show and paint messages, then clears the log
    // so each test starts counting from zero.
    void SetUp() override
    {
        ASSERT_TRUE(h.IsOpen());
        window = h.Create();
        ASSERT_TRUE(window);
        h.Pump();
        h.log.clear();
    }
    WindowHarness h;
    WindowHandle window;
};

// One row of the input table: name labels failures through SCOPED_TRACE, inject drives
// SyntheticInput, and expected lists the messages that must follow in order.
struct InputCase {
    const char* name;
    std::function<void(SyntheticInput&, WindowHandle)> inject;
    std::vector<Message> expected; // window left null: this window
};

TEST_F(WindowSystemTest, EachInputKindArrivesAsItsMessage)
{
    // Cases run in this order on one window, and the pointer stays where the last case left it.
    // The wheel case has no point of its own, so its screen point 103,104 is the 3,4 left by the
    // right click, plus the client origin 100,100. The context menu's 103,104 is worked out the
    // same way.
    const std::vector<InputCase> cases = {
        {"move",
         [](SyntheticInput& in, WindowHandle w) {
             in.MouseMove(w, {10, 20});
         },
         {{{}, WM_MOUSEMOVE, 0, MakeLParam(10, 20)}}},
        {"left press and release",
         [](SyntheticInput& in, WindowHandle w) {
             in.MouseButton(w, MouseButton::Left, true, {5, 6});
             in.MouseButton(w, MouseButton::Left, false, {5, 6});
         },
         {{{}, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 6)}, {{}, WM_LBUTTONUP, 0, MakeLParam(5, 6)}}},
        {"second press of a double click",
         [](SyntheticInput& in, WindowHandle w) {
             in.MouseButton(w, MouseButton::Left, true, {7, 8}, 2);
             in.MouseButton(w, MouseButton::Left, false, {7, 8}, 2);
         },
         {{{}, WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(7, 8)}, {{}, WM_LBUTTONUP, 0, MakeLParam(7, 8)}}},
        {"right click asks for the context menu",
         [](SyntheticInput& in, WindowHandle w) {
             in.MouseButton(w, MouseButton::Right, true, {3, 4});
             in.MouseButton(w, MouseButton::Right, false, {3, 4});
         },
         {{{}, WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(3, 4)},
          {{}, WM_RBUTTONUP, 0, MakeLParam(3, 4)},
          {{}, WM_CONTEXTMENU, 0, MakeLParam(103, 104)}}},
        {"wheel towards the screen",
         [](SyntheticInput& in, WindowHandle w) { in.Wheel(w, -1); },
         {{{}, WM_MOUSEWHEEL, MakeWParam(0, -WHEEL_DELTA), MakeLParam(103, 104)}}}, // screen point
        {"leave", [](SyntheticInput& in, WindowHandle w) { in.MouseLeave(w); }, {{{}, WM_MOUSELEAVE, 0, 0}}},
        {"letter key",
         [](SyntheticInput& in, WindowHandle w) { in.KeyPress(w, 'A'); },
         {{{}, WM_KEYDOWN, 'A', 0}, {{}, WM_KEYUP, 'A', 0}}},
        {"return also gives its character",
         [](SyntheticInput& in, WindowHandle w) { in.Key(w, VK_RETURN, true); },
         {{{}, WM_KEYDOWN, VK_RETURN, 0}, {{}, WM_CHAR, 0x0D, MakeLParam(1, 40)}}}, // the key's lParam
        {"alt and a letter is a system key",
         [](SyntheticInput& in, WindowHandle w) {
             in.Key(w, 'F', true, KeyModifiers{false, false, true});
         },
         {{{}, WM_SYSKEYDOWN, 'F', 0}, {{}, WM_SYSCHAR, 'f', 0}}},
        {"text, one character per code point",
         [](SyntheticInput& in, WindowHandle w) { in.Text(w, "a\xC3\xA9\xE4\xB8\xAD"); },
         {{{}, WM_CHAR, L'a', 1}, {{}, WM_CHAR, L'\u00E9', 1}, {{}, WM_CHAR, L'\u4E2D', 1}}},
        {"IME composition then commit",
         [](SyntheticInput& in, WindowHandle w) {
             in.Composition(w, "zh", 2);
             in.Text(w, "\xE4\xB8\xAD");
         },
         {{{}, WM_IME_STARTCOMPOSITION, 0, 0},
          {{}, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS},
          {{}, WM_CHAR, L'\u4E2D', 1},
          {{}, WM_IME_ENDCOMPOSITION, 0, 0}}},
    };
    // The harness log also records messages that are not input, so only these kinds are compared.
    const std::vector<uint32_t> inputKinds = {WM_MOUSEMOVE,
                                              WM_LBUTTONDOWN,
                                              WM_LBUTTONUP,
                                              WM_LBUTTONDBLCLK,
                                              WM_RBUTTONDOWN,
                                              WM_RBUTTONUP,
                                              WM_CONTEXTMENU,
                                              WM_MOUSEWHEEL,
                                              WM_MOUSELEAVE,
                                              WM_KEYDOWN,
                                              WM_KEYUP,
                                              WM_CHAR,
                                              WM_SYSKEYDOWN,
                                              WM_SYSCHAR,
                                              WM_IME_STARTCOMPOSITION,
                                              WM_IME_COMPOSITION,
                                              WM_IME_ENDCOMPOSITION};
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        h.log.clear();
        c.inject(h.Input(), window);
        h.Pump();
        std::vector<Message> got;
        for (const Message& m : h.log)
            if (std::find(inputKinds.begin(), inputKinds.end(), m.message) != inputKinds.end()) got.push_back(m);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].window, window);
            EXPECT_EQ(got[i].message, c.expected[i].message) << i;
            // Only the low 32 bits of wParam are compared with the expected value.
            EXPECT_EQ(got[i].wParam & 0xFFFFFFFF, c.expected[i].wParam) << i;
            // Key messages carry scancode and transition bits the test does not fix.
            if (got[i].message < WM_KEYDOWN || got[i].message > WM_SYSCHAR || got[i].message == WM_CHAR) {
                // WM_CHAR is still checked here, because typed text carries lParam 1 and the
                // Return key's character carries the key's own lParam.
                EXPECT_EQ(got[i].lParam, c.expected[i].lParam) << i;
            }
        }
    }
    // The commit in the last case ended the composition, so no composition text is left.
    EXPECT_EQ(h.System().GetComposition(window), L"");
}

TEST_F(WindowSystemTest, CompositionTextIsReadableWhileComposing)
{
    // The third argument is the cursor position within the composition, and GetComposition hands
    // it back through its out pointer.
    h.Input().Composition(window, "ni hao", 3);
    h.Pump();
    int cursor = -1;
    EXPECT_EQ(h.System().GetComposition(window, &cursor), L"ni hao");
    EXPECT_EQ(cursor, 3);
}

TEST_F(WindowSystemTest, CloseDestroysInOrderAndOwnedWindowsGoFirst)
{
    // The second argument makes the new window owned by the fixture's window.
    const WindowHandle owned = h.Create({120, 120, 200, 200}, window);
    h.Pump();
    h.log.clear();
    ASSERT_TRUE(h.System().PostMessage(window, WM_CLOSE, 0, 0));
    h.Pump();
    EXPECT_FALSE(h.System().IsWindow(window));
    EXPECT_FALSE(h.System().IsWindow(owned));
    std::vector<std::pair<WindowHandle, uint32_t>> order;
    for (const Message& m : h.log)
        if (m.message == WM_CLOSE || m.message == WM_DESTROY || m.message == WM_NCDESTROY)
            order.emplace_back(m.window, m.message);
    // Default handling of WM_CLOSE destroys the window, and each owned window gets both of its
    // destroy messages before its owner gets WM_DESTROY.
    EXPECT_THAT(order,
                ElementsAre(std::pair{window, WM_CLOSE}, std::pair{owned, WM_DESTROY}, std::pair{owned, WM_NCDESTROY},
                            std::pair{window, WM_DESTROY}, std::pair{window, WM_NCDESTROY}));
}

TEST_F(WindowSystemTest, StaleHandleNeverReachesTheWindowInItsSlot)
{
    ASSERT_TRUE(h.System().DestroyWindow(window));
    const WindowHandle next = h.Create();
    // The new window must reuse the freed slot, or the checks below would not be testing a stale
    // handle.
    ASSERT_EQ(next.Slot(), window.Slot());
    h.Pump();
    h.log.clear();
    EXPECT_FALSE(h.System().IsWindow(window));
    // Through the stale handle, sending returns 0, posting delivers nothing, and destroying fails,
    // while the window now in the slot stays alive.
    EXPECT_EQ(h.System().SendMessage(window, WM_USER, 1, 2), 0);
    h.System().PostMessage(window, WM_USER, 3, 4);
    EXPECT_FALSE(h.System().DestroyWindow(window));
    h.Pump();
    EXPECT_TRUE(h.Messages(WM_USER).empty());
    EXPECT_TRUE(h.System().IsWindow(next));
}

TEST_F(WindowSystemTest, CreateRefusedByTheProcedureGivesNoWindow)
{
    // Returning true with a result of -1 for WM_CREATE refuses creation. The handle comes back
    // null, but WM_NCDESTROY is still logged once.
    const WindowHandle refused = h.Create({0, 0, 50, 50}, {}, [](WindowHandle, uint32_t m, WParam, LParam, LResult& r) {
        if (m != WM_CREATE) return false;
        r = -1;
        return true;
    });
    EXPECT_TRUE(refused.IsNull());
    EXPECT_EQ(h.Messages(WM_NCDESTROY).size(), 1u);
}

TEST_F(WindowSystemTest, TimersRepeatUntilKilled)
{
    // Timer id 7 fires every 10 ms. Over 65 ms only two ticks are required, which leaves room for
    // scheduling delays. Each tick carries the id in wParam.
    ASSERT_TRUE(h.System().SetTimer(window, 7, 10));
    h.PumpFor(65);
    const size_t ticks = h.Messages(WM_TIMER, window).size();
    EXPECT_GE(ticks, 2u);
    for (const Message& m : h.Messages(WM_TIMER)) EXPECT_EQ(m.wParam, 7u);
    EXPECT_TRUE(h.System().KillTimer(window, 7));
    // The second kill fails because no timer with that id is left.
    EXPECT_FALSE(h.System().KillTimer(window, 7));
    h.log.clear();
    h.PumpFor(40);
    EXPECT_TRUE(h.Messages(WM_TIMER).empty());
}

TEST_F(WindowSystemTest, TimerKilledByItsOwnHandlerStops)
{
    WindowHandle self;
    self = h.Create({0, 0, 40, 40}, {}, [&](WindowHandle w, uint32_t m, WParam id, LParam, LResult&) {
        // The first tick kills its own timer, so a 60 ms pump logs exactly one WM_TIMER.
        if (m == WM_TIMER) h.System().KillTimer(w, id);
        return false;
    });
    h.System().SetTimer(self, 1, 10);
    h.PumpFor(60);
    EXPECT_EQ(h.Messages(WM_TIMER, self).size(), 1u);
}

TEST_F(WindowSystemTest, WindowDestroyedWithTimerAndPostedMessagePendingGetsNothing)
{
    std::vector<Message> dropped;
    // Messages still queued for a window that no longer exists go to this handler. The timer
    // produces no entries, and only the posted message does.
    h.System().SetDroppedMessageHandler([&](const Message& m) { dropped.push_back(m); });
    h.System().SetTimer(window, 1, 10);
    h.System().PostMessage(window, WM_INSTALL_EVENT, 0, 1234);
    h.System().DestroyWindow(window);
    h.log.clear();
    h.PumpFor(40);
    EXPECT_TRUE(h.log.empty());
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].message, WM_INSTALL_EVENT);
    EXPECT_EQ(dropped[0].lParam, 1234);
}

TEST_F(WindowSystemTest, DisabledWindowTakesNoInput)
{
    ASSERT_TRUE(h.System().EnableWindow(window, false));
    // WM_ENABLE is checked before any pump, so it must be sent during EnableWindow.
    EXPECT_EQ(h.Messages(WM_ENABLE).size(), 1u);
    h.Input().Click(window, {10, 10});
    h.Input().KeyPress(window, 'B');
    h.Input().Text(window, "b");
    h.Input().CloseRequest(window);
    h.Pump();
    // No WM_SYSCOMMAND means the close request was ignored as well, which is why the window is
    // still alive.
    for (uint32_t kind : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_SYSCOMMAND})
        EXPECT_TRUE(h.Messages(kind).empty()) << kind;
    EXPECT_TRUE(h.System().IsWindow(window));

    h.System().EnableWindow(window, true);
    h.Input().Click(window, {10, 10});
    h.Pump();
    EXPECT_EQ(h.Messages(WM_LBUTTONUP).size(), 1u);
}

TEST_F(WindowSystemTest, ThePointerIsOverTheWindowTheDisplayServerLastNamed)
{
    EXPECT_FALSE(h.System().PointerOver(window));
    h.Input().MouseMove(window, {10, 20});
    h.Pump();
    // PointerOver gives the client point the display server last reported, and nothing once the
    // pointer has left. Re-entering brings back 10,20 without any new move.
    EXPECT_EQ(h.System().PointerOver(window), (Point{10, 20}));
    h.Input().MouseLeave(window);
    h.Pump();
    EXPECT_FALSE(h.System().PointerOver(window));
    h.Input().MouseEnter(window);
    h.Pump();
    EXPECT_EQ(h.System().PointerOver(window), (Point{10, 20}));

    // A box over its owner takes the pointer; once it is gone the pointer is over the owner
    // again, where it rests, without a move to say so.
    const WindowHandle box = h.Create({150, 150, 250, 200}, window);
    h.Input().MouseMove(box, {10, 10});
    h.Pump();
    EXPECT_FALSE(h.System().PointerOver(window));
    EXPECT_EQ(h.System().PointerOver(box), (Point{10, 10}));
    h.System().DestroyWindow(box);
    // The box's client origin is at screen 150,150, so its point 10,10 is screen 160,160. That is
    // 60,60 in the owner, and the owner reports it as soon as the box is destroyed, with no pump
    // in between.
    EXPECT_EQ(h.System().PointerOver(window), (Point{60, 60}));

    // Leaving is not input: a disabled window hears it too.
    h.System().EnableWindow(window, false);
    h.log.clear();
    h.Input().MouseLeave(window);
    h.Pump();
    // Unlike the input checked in the disabled-window test, WM_MOUSELEAVE still reaches a disabled
    // window and clears its pointer.
    EXPECT_EQ(h.Messages(WM_MOUSELEAVE).size(), 1u);
    EXPECT_FALSE(h.System().PointerOver(window));
}

TEST_F(WindowSystemTest, CloseButtonOfTheWindowManagerGoesThroughTheSystemCommand)
{
    h.Input().CloseRequest(window);
    h.Pump();
    // Sequence keeps only the listed kinds for this window, so the check is about order alone.
    EXPECT_THAT(h.Sequence(window, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
                ElementsAre(WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY));
}

TEST_F(WindowSystemTest, CapturedMouseReportsInTheCapturingWindowsCoordinates)
{
    const WindowHandle other = h.Create({400, 100, 500, 200});
    h.Pump();
    h.log.clear();
    ASSERT_TRUE(h.System().SetCapture(window));
    h.Input().MouseMove(other, {5, 5});
    h.Pump();
    const auto moves = h.Messages(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].window, window);
    // Capture sends the move to window. The point 5,5 in other lies at screen 405,105, which is
    // 305,5 relative to window's origin at 100,100.
    EXPECT_EQ(XFromLParam(moves[0].lParam), 305);
    EXPECT_EQ(YFromLParam(moves[0].lParam), 5);
    h.System().ReleaseCapture();
    // WM_CAPTURECHANGED is sent during ReleaseCapture itself.
    EXPECT_EQ(h.Messages(WM_CAPTURECHANGED, window).size(), 1u);
    h.Input().MouseMove(other, {6, 6});
    h.Pump();
    EXPECT_EQ(h.Messages(WM_MOUSEMOVE, other).size(), 1u);
}

TEST_F(WindowSystemTest, FocusMovesWithActivationMessagesInOrder)
{
    const WindowHandle other = h.Create({400, 100, 500, 200});
    h.Pump();
    ASSERT_TRUE(h.System().SetFocus(window));
    h.log.clear();
    ASSERT_TRUE(h.System().SetFocus(other));
    EXPECT_EQ(h.System().GetFocus(), other);
    // Focus moves at once inside SetFocus. The window losing focus sees WM_ACTIVATE then
    // WM_KILLFOCUS, and the window gaining it sees WM_ACTIVATE then WM_SETFOCUS.
    EXPECT_THAT(h.Sequence(window, {WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}), ElementsAre(WM_ACTIVATE, WM_KILLFOCUS));
    EXPECT_THAT(h.Sequence(other, {WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}), ElementsAre(WM_ACTIVATE, WM_SETFOCUS));
    // The wParam of WM_SETFOCUS names the window that had the focus before.
    EXPECT_EQ(WindowHandle::FromValue(h.Messages(WM_SETFOCUS, other)[0].wParam), window);
    h.System().EnableWindow(window, false);
    // A disabled window cannot take the focus.
    EXPECT_FALSE(h.System().SetFocus(window));
}

TEST_F(WindowSystemTest, PaintAsksForTheInvalidRectangleAndPresentsOnlyIt)
{
    std::vector<Rect> presented;
    h.System().SetPresentListener([&](WindowHandle, const std::vector<Rect>& rects) {
        presented.insert(presented.end(), rects.begin(), rects.end());
    });
    Rect seen;
    const WindowHandle painted =
        h.Create({10, 10, 110, 70}, {}, [&](WindowHandle w, uint32_t m, WParam, LParam, LResult&) {
            if (m != WM_PAINT) return false;
            seen = h.System().GetUpdateRect(w);
            PaintScope paint = h.System().BeginPaint(w);
            paint.GetCanvas().FillRect(Rect{0, 0, 100, 60}, 0xFFFF0000); // clipped to the update rectangle
            return true;
        });
    h.paintColour = 0xFF00FF00;
    h.Pump();
    // The first paint covers the whole client area, 100 by 60.
    EXPECT_EQ(seen, (Rect{0, 0, 100, 60}));
    presented.clear();

    // The update area is the union of the invalid rectangles: 10,10,20,30 and 15,5,25,15 give
    // 10,5,25,30. The third lies outside the client area, so it adds nothing.
    h.System().InvalidateRect(painted, Rect{10, 10, 20, 30});
    h.System().InvalidateRect(painted, Rect{15, 5, 25, 15});
    h.System().InvalidateRect(painted, Rect{-50, -50, -10, -10}); // outside: nothing
    // This snapshot is taken before painting so that a pixel outside the update rectangle can be
    // shown to be unchanged.
    const PixelImage before = h.System().Snapshot(painted);
    h.Pump();
    EXPECT_EQ(seen, (Rect{10, 5, 25, 30}));
    EXPECT_THAT(presented, ElementsAre(Rect{10, 5, 25, 30}));
    const PixelImage after = h.System().Snapshot(painted);
    // Pixel 12,12 lies inside the update rectangle and takes the red fill, while 50,40 lies
    // outside and keeps its old colour.
    EXPECT_EQ(after.At(12, 12), 0xFFFF0000u);
    EXPECT_EQ(after.At(50, 40), before.At(50, 40));
    // Nothing invalid, nothing painted.
    h.log.clear();
    h.Pump();
    EXPECT_TRUE(h.Messages(WM_PAINT).empty());
}

TEST_F(WindowSystemTest, HiddenWindowIsNotPaintedUntilShown)
{
    // The fourth argument false creates the window hidden.
    const WindowHandle hidden = h.Create({0, 0, 30, 30}, {}, {}, false);
    h.Pump();
    EXPECT_TRUE(h.Messages(WM_PAINT, hidden).empty());
    h.System().ShowWindow(hidden, SW_SHOWNA);
    h.Pump();
    EXPECT_EQ(h.Messages(WM_SHOWWINDOW, hidden).size(), 1u);
    EXPECT_EQ(h.Messages(WM_PAINT, hidden).size(), 1u);
    // The window has no procedure of its own, so the harness fills it with paintColour.
    EXPECT_EQ(h.System().Snapshot(hidden).At(5, 5), h.paintColour);
}

TEST_F(WindowSystemTest, MinimiseMaximiseRestoreReportTheirSizeKind)
{
    // Each ShowWindow sends its WM_SIZE at once, with the kind in wParam, so no pump is needed.
    for (int command : {SW_MINIMIZE, SW_RESTORE, SW_SHOWMAXIMIZED, SW_RESTORE}) h.System().ShowWindow(window, command);
    std::vector<WParam> kinds;
    for (const Message& m : h.Messages(WM_SIZE)) kinds.push_back(m.wParam);
    EXPECT_THAT(kinds, ElementsAre(SIZE_MINIMIZED, SIZE_RESTORED, SIZE_MAXIMIZED, SIZE_RESTORED));
    h.log.clear();
    // SC_MINIMIZE sent through default handling minimises the window.
    h.System().SendMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(h.System().IsMinimized(window));
}

TEST_F(WindowSystemTest, MovingReportsPositionAndSizeAndCentringStaysOnTheWorkArea)
{
    ASSERT_TRUE(h.System().MoveWindow(window, Rect{50, 60, 250, 160}));
    // WM_MOVE carries the client origin and WM_SIZE the client size: the rectangle 50,60,250,160
    // gives 50,60 and 200 by 100.
    EXPECT_EQ(h.Messages(WM_MOVE).back().lParam, MakeLParam(50, 60));
    EXPECT_EQ(h.Messages(WM_SIZE).back().lParam, MakeLParam(200, 100));
    EXPECT_EQ(h.System().GetClientRect(window), (Rect{0, 0, 200, 100}));

    const Rect work = h.System().GetWorkArea(window);
    ASSERT_FALSE(work.IsEmpty());
    const WindowHandle owned = h.Create({0, 0, 100, 50}, window);
    h.System().CenterWindow(owned);
    // The owner's centre is 150,110, so a 100 by 50 window placed around it starts at 150-50 and
    // 110-25, which gives 100,85,200,135.
    EXPECT_EQ(h.System().GetWindowRect(owned), (Rect{100, 85, 200, 135}));
    // Over an owner near the edge the window is pushed back inside, left and top first.
    h.System().MoveWindow(window, Rect{work.left - 150, work.top - 80, work.left + 50, work.top + 20});
    h.System().CenterWindow(owned);
    EXPECT_EQ(h.System().GetWindowRect(owned).left, work.left);
    EXPECT_EQ(h.System().GetWindowRect(owned).top, work.top);
}

TEST_F(WindowSystemTest, HoverIsReportedOnceAfterTheMouseRests)
{
    h.Input().MouseMove(window, {30, 40});
    h.Pump();
    // After the pointer rests for 10 ms, one WM_MOUSEHOVER arrives with the last pointer position.
    // It does not repeat over the 50 ms pump.
    h.System().TrackMouseHover(window, 10);
    h.PumpFor(50);
    const auto hovers = h.Messages(WM_MOUSEHOVER);
    ASSERT_EQ(hovers.size(), 1u);
    EXPECT_EQ(hovers[0].lParam, MakeLParam(30, 40));
}

TEST_F(WindowSystemTest, ClipboardRoundTrip)
{
    ASSERT_TRUE(h.System().GetClipboard().SetText(L"caf\u00E9 \u4E2D"));
    EXPECT_EQ(h.System().GetClipboard().GetText(), L"caf\u00E9 \u4E2D");
}

TEST_F(WindowSystemTest, IconFromPixelsAndTitle)
{
    PixelImage icon(16, 16);
    std::fill(icon.pixels.begin(), icon.pixels.end(), 0x80402010u);
    EXPECT_TRUE(h.System().SetIcon(window, icon));
    // An empty image is refused as an icon.
    EXPECT_FALSE(h.System().SetIcon(window, PixelImage()));
    EXPECT_TRUE(h.System().SetTitle(window, L"\u5B89\u88C5"));
    EXPECT_EQ(h.System().GetTitle(window), L"\u5B89\u88C5");
}

TEST(WindowSystemOpen, SecondSystemIsRefusedWithAReason)
{
    WindowHarness h;
    ASSERT_TRUE(h.IsOpen());
    // The harness already holds the open system, so a second Open returns no system and gives a
    // non-empty reason.
    auto second = WindowSystem::Open();
    EXPECT_EQ(second.system, nullptr);
    EXPECT_FALSE(second.error.empty());
}

} // namespace
} // namespace platform

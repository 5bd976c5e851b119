// The message side of skinned windows: input turned into control events, hover, press and
// capture, focus and tab order, control timers, queued notifications, modal loops, message
// maps and virtual windows, the frame's hit test, and controls or windows that go away
// while something for them is still pending.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "LiveWindowSupport.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ContainerUI.h"
#include "uilib/ManagerUI.h"
#include "uilib/ButtonUI.h"
#include "uilib/SkinResources.h"
#include "uilib/TabLayoutUI.h"

namespace SkinUITest {
namespace {

using namespace platform;
using SkinUI::CControlUI;
using SkinUI::UIEvent;

// Drives live skinned windows with synthetic mouse, keyboard, timer and posted-message input,
// pumps their message loops, and checks the control events, notification notes, focus, capture,
// modal results and window states that follow. The fixture opens a MarkupWindow from markup and
// pumps once, so the layout is in place before any control centre is used. Each test builds its
// own windows, and the modal tests run nested loops from inside message handlers. Most tests share
// one markup: a 30-pixel caption row with a label and a button, and a row of 60-pixel controls
// where a has a hot colour, b has menu set, c is disabled, d is hidden and e is an edit.
const wchar_t* const kMarkup = LR"(<Window size="300,200" caption="0,0,0,30" sizebox="4,4,4,4">
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <HorizontalLayout height="30">
      <Label name="title" text="T" width="100"/>
      <Button name="capbtn" width="40"/>
    </HorizontalLayout>
    <HorizontalLayout name="row" height="40">
      <Button name="a" width="60" hotbkcolor="#FFFF0000"/>
      <Button name="b" width="60" menu="true"/>
      <Button name="c" width="60" enabled="false"/>
      <Button name="d" width="60" visible="false"/>
      <Edit name="e" width="60"/>
    </HorizontalLayout>
    <Control/>
  </VerticalLayout>
</Window>)";

// Fixture whose OpenWindow and PressButton pump before returning, so callers see the effect of the
// input already sent.
class WindowMessagesTest : public LiveWindowTest {
protected:
    std::unique_ptr<MarkupWindow> OpenWindow(const wchar_t* markup = kMarkup, WindowHandle owner = {})
    {
        auto window = std::make_unique<MarkupWindow>(System(), markup);
        // A failed open is an EXPECT, not an ASSERT, so the window is still returned and the test
        // fails later at its own checks.
        EXPECT_FALSE(window->Open(owner).IsNull());
        Pump(); // the first paint lays the tree out
        return window;
    }
    // Holds the left button down over the named button (which shows itself pushed).
    SkinUI::CButtonUI* PressButton(MarkupWindow& window, std::wstring_view name)
    {
        // The caller must name a button; the static_cast does not check the control's kind.
        auto* button = static_cast<SkinUI::CButtonUI*>(window.Find(name));
        // The move comes before the press so the button is hovered when the press arrives, as with
        // a real pointer.
        Input().MouseMove(window.GetHWND(), window.Centre(name));
        Input().MouseButton(window.GetHWND(), MouseButton::Left, true, window.Centre(name));
        Pump();
        // Only the pushed bit is compared, so hot or captured bits set alongside it do not affect
        // the check.
        EXPECT_EQ(button->GetButtonState() & SkinUI::UISTATE_PUSHED, SkinUI::UISTATE_PUSHED);
        return button;
    }
    // The event kinds a control receives from now on.
    static std::shared_ptr<std::vector<int>> RecordEvents(CControlUI* control)
    {
        // The vector is shared with the listener, so it stays readable by the test for as long as
        // the control keeps that listener.
        auto kinds = std::make_shared<std::vector<int>>();
        control->OnEvent.push_back([kinds](UIEvent& event) {
            kinds->push_back(event.Type);
            return true;
        });
        return kinds;
    }
};

TEST_F(WindowMessagesTest, EachInputKindReachesTheControlUnderThePointerOrWithTheFocus)
{
    // what labels the trace, input sends the synthetic input at a point in the window, and
    // expected is the event kind that must appear among those recorded.
    struct Case {
        const char* what;
        std::function<void(SyntheticInput&, WindowHandle, Point)> input;
        int expected;
    };
    // Some cases send more than the event they check: the double click needs a first click before
    // the press with count 2, and the context menu follows a right press and release.
    const std::vector<Case> cases = {
        {"move", [](SyntheticInput& in, WindowHandle w, Point p) { in.MouseMove(w, p); }, SkinUI::UIEVENT_MOUSEMOVE},
        {"enter", [](SyntheticInput& in, WindowHandle w, Point p) { in.MouseMove(w, p); }, SkinUI::UIEVENT_MOUSEENTER},
        {"press", [](SyntheticInput& in, WindowHandle w, Point p) { in.MouseButton(w, MouseButton::Left, true, p); },
         SkinUI::UIEVENT_BUTTONDOWN},
        {"release", [](SyntheticInput& in, WindowHandle w, Point p) { in.Click(w, p); }, SkinUI::UIEVENT_BUTTONUP},
        {"double click",
         [](SyntheticInput& in, WindowHandle w, Point p) {
             in.Click(w, p);
             in.MouseButton(w, MouseButton::Left, true, p, 2);
         },
         SkinUI::UIEVENT_DBLCLICK},
        {"right press",
         [](SyntheticInput& in, WindowHandle w, Point p) { in.MouseButton(w, MouseButton::Right, true, p); },
         SkinUI::UIEVENT_RBUTTONDOWN},
        {"right release",
         [](SyntheticInput& in, WindowHandle w, Point p) {
             in.MouseButton(w, MouseButton::Right, true, p);
             in.MouseButton(w, MouseButton::Right, false, p);
         },
         SkinUI::UIEVENT_CONTEXTMENU},
        {"wheel",
         [](SyntheticInput& in, WindowHandle w, Point p) {
             in.MouseMove(w, p);
             in.Wheel(w, 1);
         },
         SkinUI::UIEVENT_SCROLLWHEEL},
        {"key down", [](SyntheticInput& in, WindowHandle w, Point) { in.Key(w, 'K', true); }, SkinUI::UIEVENT_KEYDOWN},
        {"key up", [](SyntheticInput& in, WindowHandle w, Point) { in.KeyPress(w, 'K'); }, SkinUI::UIEVENT_KEYUP},
        {"text", [](SyntheticInput& in, WindowHandle w, Point) { in.Text(w, "q"); }, SkinUI::UIEVENT_CHAR},
        {"alt key",
         [](SyntheticInput& in, WindowHandle w, Point) {
             // Only the third modifier flag is set, the one this case names as alt.
             in.KeyPress(w, 'X', KeyModifiers{false, false, true});
         },
         SkinUI::UIEVENT_SYSKEY},
    };
    // A fresh window per case keeps events left over from one case from satisfying the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = OpenWindow();
        CControlUI* b = window->Find(L"b");
        // Focus goes to b before recording starts, so key and text input reach b and the focus
        // change itself is not recorded.
        window->GetManager().SetFocus(b, true);
        auto kinds = RecordEvents(b);
        c.input(Input(), window->GetHWND(), window->Centre(L"b"));
        Pump();
        // The check asks only that the expected kind appears somewhere, since one input can raise
        // several events; a single move gives both enter and move.
        EXPECT_NE(std::find(kinds->begin(), kinds->end(), c.expected), kinds->end());
    }
}

TEST_F(WindowMessagesTest, HoverPressAndClickFollowThePointer)
{
    auto window = OpenWindow();
    const WindowHandle w = window->GetHWND();
    Input().MouseMove(w, window->Centre(L"a"));
    Pump();
    Input().MouseMove(w, window->Centre(L"b"));
    Pump();
    Click(*window, L"a");
    // Each note reads kind, sender name and first parameter. Hover goes a, then b, then back to a
    // for the click, and the focus change is noted before the click.
    EXPECT_EQ(window->notes,
              (std::vector<std::string>{"windowinit root 0", "mouseenter a 0", "mouseleave a 0", "mouseenter b 0",
                                        "mouseleave b 0", "mouseenter a 0", "setfocus a 0", "click a 0"}));
    // The pointer leaving the window ends the hover.
    Input().MouseLeave(w);
    Pump();
    EXPECT_EQ(window->notes.back(), "mouseleave a 0");
}

TEST_F(WindowMessagesTest, APressReleasedOutsideTheWindowClicksNothingAndLeavesTheButtonUnpressed)
{
    auto window = OpenWindow();
    const WindowHandle w = window->GetHWND();
    SkinUI::CButtonUI* a = PressButton(*window, L"a");
    // The press gives the window the system capture, which is what lets moves outside its client
    // area still arrive.
    EXPECT_EQ(System().GetCapture(), w);
    // Outside the window the captured moves still arrive: the button shows itself released.
    Input().MouseMove(w, Point{-40, 500});
    Pump();
    EXPECT_EQ(a->GetButtonState() & SkinUI::UISTATE_PUSHED, 0u);
    // The release happens away from a, so no click note appears.
    Input().MouseButton(w, MouseButton::Left, false, Point{-40, 500});
    Pump();
    EXPECT_TRUE(window->Notes("click").empty());
    // Both pushed and captured bits are cleared and the system capture is released, so later input
    // is routed normally.
    EXPECT_EQ(a->GetButtonState() & (SkinUI::UISTATE_PUSHED | SkinUI::UISTATE_CAPTURED), 0u);
    EXPECT_TRUE(System().GetCapture().IsNull());
}

TEST_F(WindowMessagesTest, HoverRepaintsOnlyTheButtonInItsHotColour)
{
    auto window = OpenWindow();
    const WindowHandle w = window->GetHWND();
    std::vector<Rect> presented;
    // The listener is set after OpenWindow's paint, so it collects only the rectangles presented
    // from here on.
    System().SetPresentListener([&](WindowHandle, const std::vector<Rect>& rects) {
        presented.insert(presented.end(), rects.begin(), rects.end());
    });
    const Point centre = window->Centre(L"a");
    Input().MouseMove(w, centre);
    Pump();
    // Exactly one rectangle, equal to a's position, shows that the hover redraws a alone rather
    // than the whole client area.
    EXPECT_EQ(presented, std::vector<Rect>{window->Find(L"a")->GetPos()});
    // 0xFFFF0000 is the hotbkcolor given to a in the markup, read back at a's centre.
    EXPECT_EQ(System().Snapshot(w).At(centre.x, centre.y), 0xFFFF0000u);
    Input().MouseMove(w, window->Centre(L"b"));
    Pump();
    // With the pointer on b, a's centre shows the root's white background again.
    EXPECT_EQ(System().Snapshot(w).At(centre.x, centre.y), 0xFFFFFFFFu);
}

TEST_F(WindowMessagesTest, TabVisitsTheEnabledVisibleTabStopsInOrderAndWraps)
{
    auto window = OpenWindow();
    const WindowHandle w = window->GetHWND();
    // Names the focused control, or (none), so a missing focus shows up in the comparison instead
    // of dereferencing null.
    const auto focusName = [&] {
        CControlUI* focus = window->GetManager().GetFocus();
        return focus ? focus->GetName() : std::wstring(L"(none)");
    };
    std::vector<std::wstring> forward;
    for (int i = 0; i < 5; ++i) {
        Input().KeyPress(w, VK_TAB);
        Pump();
        forward.push_back(focusName());
    }
    // From no focus, five tabs give capbtn, a, b, e and then wrap to capbtn; the expected order
    // leaves out the label title, the disabled c and the hidden d.
    EXPECT_EQ(forward, (std::vector<std::wstring>{L"capbtn", L"a", L"b", L"e", L"capbtn"}));
    std::vector<std::wstring> backward;
    for (int i = 0; i < 2; ++i) {
        // The first modifier flag is shift, so these go backward from capbtn: wrap to e, then b.
        Input().KeyPress(w, VK_TAB, KeyModifiers{true, false, false});
        Pump();
        backward.push_back(focusName());
    }
    EXPECT_EQ(backward, (std::vector<std::wstring>{L"e", L"b"}));
}

TEST_F(WindowMessagesTest, SpaceAndReturnActivateTheFocusedButton)
{
    auto window = OpenWindow();
    // Both keys are sent before a single pump, and each one yields its own click on the focused a.
    window->GetManager().SetFocus(window->Find(L"a"), true);
    Input().KeyPress(window->GetHWND(), VK_SPACE);
    Input().KeyPress(window->GetHWND(), VK_RETURN);
    Pump();
    EXPECT_EQ(window->Notes("click"), (std::vector<std::string>{"click a 0", "click a 0"}));
}

TEST_F(WindowMessagesTest, ControlTimersTickAsNotificationsUntilKilled)
{
    auto window = OpenWindow();
    SkinUI::CManagerUI& pm = window->GetManager();
    CControlUI* a = window->Find(L"a");
    // SetTimer returns true only when the timer for this control and id is new; the second call
    // below with a new interval returns false.
    ASSERT_TRUE(pm.SetTimer(a, 7, 10));
    EXPECT_FALSE(pm.SetTimer(a, 7, 500)); // the first interval stays
    // 80 ms at a 10 ms interval leaves room for several ticks; only two are required, so a slow
    // loop does not fail the test.
    PumpFor(80);
    const size_t ticks = window->Notes("timer").size();
    EXPECT_GE(ticks, 2u);
    // Each tick arrives as a timer notification from a whose third field is the timer id.
    EXPECT_EQ(window->Notes("timer").front(), "timer a 7");
    EXPECT_TRUE(pm.KillTimer(a, 7));
    PumpFor(40);
    // The count frozen after KillTimer shows that no further tick is delivered.
    EXPECT_EQ(window->Notes("timer").size(), ticks);
    EXPECT_TRUE(pm.SetTimer(a, 7, 10)); // revived
    PumpFor(50);
    EXPECT_GT(window->Notes("timer").size(), ticks);
}

TEST_F(WindowMessagesTest, TimersOfTwoControlsStayApart)
{
    auto window = OpenWindow();
    SkinUI::CManagerUI& pm = window->GetManager();
    ASSERT_TRUE(pm.SetTimer(window->Find(L"a"), 1, 10));
    ASSERT_TRUE(pm.SetTimer(window->Find(L"b"), 1, 10));
    PumpFor(60);
    EXPECT_FALSE(window->Notes("timer").empty());
    // Both notes must appear, so the two controls' timers with the same id 1 do not replace each
    // other.
    for (const char* name : {"a", "b"})
        EXPECT_NE(std::find(window->notes.begin(), window->notes.end(), std::string("timer ") + name + " 1"),
                  window->notes.end())
            << name;
}

TEST_F(WindowMessagesTest, ADeletedControlLosesItsTimersAndQueuedNotifications)
{
    auto window = OpenWindow();
    SkinUI::CManagerUI& pm = window->GetManager();
    CControlUI* a = window->Find(L"a");
    ASSERT_TRUE(pm.SetTimer(a, 3, 10));
    // The last argument true queues the notification instead of delivering it now, so it is still
    // pending when a is deleted.
    pm.DispatchNotification(a, L"later", 9, 0, true);
    // Detach removes a from the row and returns it in a ControlPtr; resetting that pointer deletes
    // a while its timer and notification are pending.
    SkinUI::ControlPtr detached = static_cast<SkinUI::CContainerUI*>(window->Find(L"row"))->Detach(a);
    ASSERT_TRUE(detached);
    detached.reset();
    PumpFor(40);
    // No timer note at all, so deleting the control ended its timer.
    EXPECT_TRUE(window->Notes("timer").empty());
    // The queued notification still arrives, without its sender.
    EXPECT_EQ(window->Notes("later"), std::vector<std::string>{"later - 9"});
}

TEST_F(WindowMessagesTest, AsynchronousNotificationsArriveFromTheLoopAndRepeatsCanBeMerged)
{
    auto window = OpenWindow();
    SkinUI::CManagerUI& pm = window->GetManager();
    CControlUI* a = window->Find(L"a");
    // The sixth argument false lets the second checknet merge with the first one still queued; the
    // install pair omits it and both arrive in order.
    pm.DispatchNotification(a, L"checknet", 1, 0, true, false);
    pm.DispatchNotification(a, L"checknet", 2, 0, true, false);
    pm.DispatchNotification(a, L"install", 1, 0, true);
    pm.DispatchNotification(a, L"install", 2, 0, true);
    // Nothing is delivered until the loop runs, since all four are queued.
    EXPECT_TRUE(window->Notes("checknet").empty());
    Pump();
    // Only the later checknet remains, with wParam 2.
    EXPECT_EQ(window->Notes("checknet"), std::vector<std::string>{"checknet a 2"});
    EXPECT_EQ(window->Notes("install"), (std::vector<std::string>{"install a 1", "install a 2"}));
}

TEST_F(WindowMessagesTest, AButtonRemovedByItsOwnClickIsDeletedAfterTheClick)
{
    // Removed children go through the deferred clean-up, or are deleted at once; either way
    // the button is still on the call stack when its listener removes it.
    for (bool delayed : {true, false}) {
        SCOPED_TRACE(delayed ? "delayed" : "at once");
        auto window = OpenWindow();
        auto* row = static_cast<SkinUI::CContainerUI*>(window->Find(L"row"));
        // Picks which of the two clean-up paths this pass covers.
        row->SetDelayedDestroy(delayed);
        CControlUI* a = window->Find(L"a");
        bool destroyed = false;
        a->OnDestroy.push_back([&](CControlUI*) {
            destroyed = true;
            return true;
        });
        a->OnNotify.push_back([&](SkinUI::NotifyMsg& msg) {
            // The listener removes its own sender while the click is still being delivered to it.
            if (msg.sType == L"click") row->Remove(msg.pSender);
            return true;
        });
        Click(*window, L"a");
        // In both modes the control is gone by the time Click returns.
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(window->Find(L"a"), nullptr);
        // Exactly one click note, so the removal neither repeated nor lost the notification.
        EXPECT_EQ(window->Notes("click").size(), 1u);
        // The place it held is an ordinary part of the window again.
        Click(*window, L"b");
        EXPECT_EQ(window->Notes("click").back(), "click b 0");
    }
}

TEST_F(WindowMessagesTest, AWindowDestroyedWithATimerAndPostedMessagesPendingIsQuiet)
{
    auto window = OpenWindow();
    const WindowHandle w = window->GetHWND();
    ASSERT_TRUE(window->GetManager().SetTimer(window->Find(L"a"), 1, 10));
    // A running timer, a queued notification and a posted WM_INSTALL_EVENT are all pending when
    // the window object goes away.
    window->GetManager().DispatchNotification(window->Find(L"a"), L"later", 0, 0, true);
    EXPECT_TRUE(System().PostMessage(w, WM_INSTALL_EVENT, 1, 2));
    // Resetting the pointer destroys the MarkupWindow and, as the last check shows, its system
    // window too.
    window.reset();
    // Pumping afterwards runs the loop with those items still pending; the test expects only that
    // this runs through and the window is gone.
    PumpFor(30);
    EXPECT_FALSE(System().IsWindow(w));
}

TEST_F(WindowMessagesTest, ShowModalReturnsTheCloseResultAndGivesTheOwnerBackItsInput)
{
    auto owner = OpenWindow();
    auto modal = std::make_unique<MarkupWindow>(System(), kMarkup);
    bool ownerDisabledMeanwhile = false;
    // The handler runs inside the modal loop, so it sees the owner's state while the modal is up,
    // then closes it with 5.
    modal->onMessage = [&](uint32_t message, WParam, LParam) {
        if (message != WM_USER + 1) return false;
        ownerDisabledMeanwhile = !System().IsEnabled(owner->GetHWND());
        modal->Close(5);
        return true;
    };
    ASSERT_FALSE(modal->Open(owner->GetHWND()).IsNull());
    // Posted before ShowModal, so it is handled only once the modal loop is running.
    modal->PostMessage(WM_USER + 1);
    EXPECT_EQ(modal->ShowModal(), 5);
    EXPECT_TRUE(ownerDisabledMeanwhile);
    // After ShowModal returns, the owner is enabled again and holds the system focus.
    EXPECT_TRUE(System().IsEnabled(owner->GetHWND()));
    EXPECT_EQ(System().GetFocus(), owner->GetHWND());
}

TEST_F(WindowMessagesTest, AModalBoxEndsTheOwnersHoverWhichFollowsThePointerOnceTheBoxIsGone)
{
    auto owner = OpenWindow();
    const WindowHandle w = owner->GetHWND();
    auto* a = static_cast<SkinUI::CButtonUI*>(owner->Find(L"a"));
    auto* b = static_cast<SkinUI::CButtonUI*>(owner->Find(L"b"));
    Input().MouseMove(w, owner->Centre(L"a"));
    Pump();
    ASSERT_EQ(a->GetButtonState() & SkinUI::UISTATE_HOT, SkinUI::UISTATE_HOT);

    // The box lies over its owner; the pointer moves onto it and rests above the owner's "b"
    // when the box closes.
    auto box = std::make_unique<MarkupWindow>(System(), kMarkup);
    // Holds a's whole button state as seen from inside the box's loop.
    unsigned aWhileBoxOpen = 0;
    box->onMessage = [&](uint32_t message, WParam, LParam) {
        if (message != WM_USER + 1) return false;
        aWhileBoxOpen = a->GetButtonState();
        // The move is sent to the box, at the point where the owner's b lies, so the pointer rests
        // there when the box closes.
        Input().MouseMove(box->GetHWND(), owner->Centre(L"b"));
        box->Close(0);
        return true;
    };
    ASSERT_FALSE(box->Open(w).IsNull());
    box->PostMessage(WM_USER + 1);
    box->ShowModal();
    // a had already lost its hot state while the box was open, not only after it closed.
    EXPECT_EQ(aWhileBoxOpen & SkinUI::UISTATE_HOT, 0u);
    EXPECT_EQ(a->GetButtonState() & SkinUI::UISTATE_HOT, 0u);
    EXPECT_EQ(b->GetButtonState() & SkinUI::UISTATE_HOT, SkinUI::UISTATE_HOT);
    // Only two enters: hover goes straight from a to b after the box, with no repeated enter for
    // a.
    EXPECT_EQ(owner->Notes("mouseenter"), (std::vector<std::string>{"mouseenter a 0", "mouseenter b 0"}));
}

TEST_F(WindowMessagesTest, DisablingOrClosingAWindowEndsAPressWithoutAClick)
{
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "disable");
        auto window = OpenWindow();
        SkinUI::CButtonUI* a = PressButton(*window, L"a");
        // WM_CLOSE is sent, so it is handled before the following pump; the disable case goes
        // through the system instead.
        if (close) window->SendMessage(WM_CLOSE, 0, 0);
        else System().EnableWindow(window->GetHWND(), false);
        Pump();
        EXPECT_TRUE(window->Notes("click").empty());
        // The press ends fully: pushed, captured and hot bits are all cleared, and no click is
        // noted.
        EXPECT_EQ(a->GetButtonState() & (SkinUI::UISTATE_PUSHED | SkinUI::UISTATE_CAPTURED | SkinUI::UISTATE_HOT), 0u);
        EXPECT_TRUE(System().GetCapture().IsNull());
    }
}

TEST_F(WindowMessagesTest, ThreeNestedModalLoopsEachReturnTheirOwnResult)
{
    auto main = OpenWindow();
    std::vector<std::unique_ptr<MarkupWindow>> boxes;
    std::vector<int> results;
    // Box i opens box i + 1 from its own loop, then closes with result 10 + i.
    std::function<void(int, WindowHandle)> openBox = [&](int level, WindowHandle owner) {
        // The boxes vector keeps every window object alive past its loop, so its handle can be
        // checked at the end.
        boxes.push_back(std::make_unique<MarkupWindow>(System(), kMarkup));
        MarkupWindow* box = boxes.back().get();
        // level and box are captured by value because openBox runs again for deeper levels;
        // openBox and results are captured by reference.
        box->onMessage = [&, level, box](uint32_t message, WParam, LParam) {
            if (message != WM_USER + 1) return false;
            // Opening the next box here nests its ShowModal inside this box's loop, so the deepest
            // loop returns first.
            if (level < 3) openBox(level + 1, box->GetHWND());
            box->Close(10 + level);
            return true;
        };
        ASSERT_FALSE(box->Open(owner).IsNull());
        box->PostMessage(WM_USER + 1);
        results.push_back(box->ShowModal());
    };
    openBox(1, main->GetHWND());
    // Innermost first: box 3 returns 13 before box 2 returns 12 and box 1 returns 11.
    EXPECT_EQ(results, (std::vector<int>{13, 12, 11}));
    EXPECT_TRUE(System().IsEnabled(main->GetHWND()));
    for (auto& box : boxes) EXPECT_TRUE(box->GetHWND().IsNull());
}

TEST_F(WindowMessagesTest, AModalWindowWhoseOwnerIsDestroyedEndsItsLoop)
{
    auto owner = OpenWindow();
    auto modal = std::make_unique<MarkupWindow>(System(), kMarkup);
    modal->onMessage = [&](uint32_t message, WParam, LParam) {
        if (message != WM_USER + 1) return false;
        owner.reset(); // the owned modal window goes with it
        return true;
    };
    ASSERT_FALSE(modal->Open(owner->GetHWND()).IsNull());
    modal->PostMessage(WM_USER + 1);
    // The loop ends with -1 because the modal window was destroyed along with its owner rather
    // than closed with a result.
    EXPECT_EQ(modal->ShowModal(), -1);
    EXPECT_TRUE(modal->GetHWND().IsNull());
}

TEST_F(WindowMessagesTest, WorkerEventsReachTheMainWindowWhileAModalBoxIsOpen)
{
    // Four workers post install events to the main window; a message box over it stays open
    // until every event arrived, then closes itself.
    constexpr int kThreads = 4;
    constexpr int kPerThread = 250;
    auto main = OpenWindow();
    auto box = std::make_unique<MarkupWindow>(System(), kMarkup);
    std::map<WParam, std::vector<LParam>> received; // sender -> sequence numbers
    int total = 0;
    main->onMessage = [&](uint32_t message, WParam wParam, LParam lParam) {
        if (message != WM_INSTALL_EVENT) return false;
        received[wParam].push_back(lParam);
        // The box closes with 7 once the last of 4 × 250 = 1000 events arrives, which also ends
        // its ShowModal.
        if (++total == kThreads * kPerThread) box->Close(7);
        return true;
    };
    ASSERT_FALSE(box->Open(main->GetHWND()).IsNull());
    // The workers take a copy of the poster and the target handle, not the window objects.
    const MessagePoster poster = System().Poster();
    const WindowHandle target = main->GetHWND();
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([poster, target, t] {
            // wParam carries the thread number and lParam the sequence number i.
            for (int i = 0; i < kPerThread; ++i) poster.Post(target, WM_INSTALL_EVENT, static_cast<WParam>(t), i);
        });
    // The box's modal loop must also dispatch the main window's messages, or the count never
    // reaches 1000 and this call does not return.
    const int result = box->ShowModal();
    // The workers are joined only after the loop, since the loop ends only once all their posts
    // have arrived.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(result, 7);
    ASSERT_EQ(received.size(), static_cast<size_t>(kThreads));
    for (const auto& [sender, sequence] : received) {
        ASSERT_EQ(sequence.size(), static_cast<size_t>(kPerThread)) << sender;
        // Each sender's numbers must run 0 to 249 in order: posts from one thread keep their
        // order, while threads may interleave.
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(sequence[static_cast<size_t>(i)], i) << sender;
    }
}

TEST_F(WindowMessagesTest, EscapeAndTheCloseButtonCloseWithResultOne)
{
    const wchar_t* markup =
        LR"(<Window size="200,100"><HorizontalLayout><Button name="closebtn"/></HorizontalLayout></Window>)";
    for (bool useButton : {false, true}) {
        auto window = std::make_unique<MarkupWindow>(System(), markup);
        ASSERT_FALSE(window->Open().IsNull());
        Pump();
        // (100, 50) is the centre of the 200 by 100 window, which the single button fills; the
        // move comes before the click so the press lands on it.
        if (useButton) {
            Input().MouseMove(window->GetHWND(), Point{100, 50});
            Input().Click(window->GetHWND(), Point{100, 50});
        } else {
            Input().KeyPress(window->GetHWND(), VK_ESCAPE);
        }
        // The input is sent before ShowModal, so its loop handles it and must return 1 in both
        // cases.
        EXPECT_EQ(window->ShowModal(), 1) << (useButton ? "closebtn" : "escape");
    }
}

TEST_F(WindowMessagesTest, TheTitleBarButtonsMaximiseRestoreAndMinimise)
{
    const wchar_t* markup = LR"(<Window size="300,100"><HorizontalLayout>
        <Button name="minbtn" width="50"/><Button name="maxbtn" width="50"/>
        <Button name="restorebtn" width="50" visible="false"/></HorizontalLayout></Window>)";
    auto window = OpenWindow(markup);
    const WindowHandle w = window->GetHWND();
    // Maximising also hides maxbtn and shows restorebtn.
    Click(*window, L"maxbtn");
    EXPECT_TRUE(System().IsMaximized(w));
    EXPECT_FALSE(window->Find(L"maxbtn")->IsVisible());
    EXPECT_TRUE(window->Find(L"restorebtn")->IsVisible());
    Pump(); // the new layout places the restore button
    Click(*window, L"restorebtn");
    EXPECT_FALSE(System().IsMaximized(w));
    EXPECT_TRUE(window->Find(L"maxbtn")->IsVisible());
    EXPECT_FALSE(window->Find(L"restorebtn")->IsVisible());
    Pump();
    // The minimise button is reached only after the layout is refreshed by the pump above.
    Click(*window, L"minbtn");
    EXPECT_TRUE(System().IsMinimized(w));
}

// Window wrapper that answers WM_USER + 5 with 42 and counts it, handing every other message to
// the base handler.
class Spy : public SkinUI::CWindowWnd {
public:
    using CWindowWnd::CWindowWnd;
    std::wstring_view GetWindowClassName() const override { return L"Spy"; }
    int seen = 0;

protected:
    LResult HandleMessage(uint32_t message, WParam wParam, LParam lParam) override
    {
        if (message == WM_USER + 5) {
            ++seen;
            return 42;
        }
        return CWindowWnd::HandleMessage(message, wParam, lParam);
    }
};

TEST_F(WindowMessagesTest, ASubclassedWindowSeesItsMessagesFirstUntilUnsubclassed)
{
    // plain is made by the harness, which records the messages its own procedure receives.
    const WindowHandle plain = harness.Create();
    Spy spy(System());
    ASSERT_TRUE(spy.Subclass(plain));
    // A second Subclass of the same window fails while the first is in place.
    EXPECT_FALSE(spy.Subclass(plain));
    EXPECT_EQ(System().SendMessage(plain, WM_USER + 5, 0, 0), 42);
    System().SendMessage(plain, WM_USER + 6, 0, 0); // left to the window's own procedure
    EXPECT_EQ(harness.Messages(WM_USER + 6, plain).size(), 1u);
    // WM_USER + 5 was answered by Spy and never reached the window's own procedure.
    EXPECT_TRUE(harness.Messages(WM_USER + 5, plain).empty());
    spy.Unsubclass();
    System().SendMessage(plain, WM_USER + 5, 0, 0);
    EXPECT_EQ(spy.seen, 1);
    // After Unsubclass the message goes to the window's own procedure only, so seen stays at 1.
    EXPECT_EQ(harness.Messages(WM_USER + 5, plain).size(), 1u);
    EXPECT_TRUE(System().IsWindow(plain)); // the borrowed window stays with its owner
}

TEST_F(WindowMessagesTest, TheFrameHitTestFollowsCaptionAndSizeBox)
{
    auto window = OpenWindow();
    // WM_NCHITTEST takes screen coordinates, so each client point below is offset by the frame's
    // top-left corner.
    const Rect frame = System().GetWindowRect(window->GetHWND());
    struct Case {
        Point client;
        LResult expected;
    };
    const Point title = window->Centre(L"title");
    const Point capbtn = window->Centre(L"capbtn");
    // With sizebox 4 on a 300 by 200 window, points 1 pixel from an edge are sizing borders and
    // corners where two edges meet; caption 30 makes the title at row 15 a caption, while the
    // button inside it stays client.
    const std::vector<Case> cases = {
        {{1, 1}, HTTOPLEFT},   {{150, 1}, HTTOP},        {{298, 1}, HTTOPRIGHT}, {{1, 100}, HTLEFT},
        {{298, 100}, HTRIGHT}, {{1, 198}, HTBOTTOMLEFT}, {{150, 198}, HTBOTTOM}, {{298, 198}, HTBOTTOMRIGHT},
        {title, HTCAPTION},    {capbtn, HTCLIENT},       {{150, 100}, HTCLIENT},
    };
    for (const Case& c : cases) {
        const LResult hit =
            window->SendMessage(WM_NCHITTEST, 0, MakeLParam(frame.left + c.client.x, frame.top + c.client.y));
        EXPECT_EQ(hit, c.expected) << c.client.x << "," << c.client.y;
    }
}

// Notify pump whose map sends every click notification to OnPageClick, which records the sender's
// name; the null first map member chains to no base map.
class PageHandlers : public SkinUI::CNotifyPump {
public:
    void OnPageClick(SkinUI::NotifyMsg& msg) { clicks.push_back(msg.pSender->GetName()); }
    std::vector<std::wstring> clicks;

protected:
    const SkinUI::MessageMap* GetMessageMap() const override
    {
        // Function-local statics build the table once and keep it alive for the pointer returned.
        static const SkinUI::MessageMapEntry entries[] = {SkinUI::MapNotify<&PageHandlers::OnPageClick>(L"click")};
        static const SkinUI::MessageMap map{nullptr, entries};
        return &map;
    }
};

// Window whose map sits over WindowImplBase's map: ping from any sender goes to OnAny, ping from a
// goes to OnNamed.
class MappedWindow : public MarkupWindow {
public:
    using MarkupWindow::MarkupWindow;
    void OnNamed(uintptr_t wParam, intptr_t) { named.push_back(wParam); }
    void OnAny(SkinUI::NotifyMsg& msg) { any.push_back(msg.pSender ? msg.pSender->GetName() : L"-"); }
    std::vector<uintptr_t> named;
    std::vector<std::wstring> any;

protected:
    const SkinUI::MessageMap* GetMessageMap() const override
    {
        // Both entries match ping; the test shows that the entry naming a takes a's ping and the
        // unnamed one takes the rest.
        static const SkinUI::MessageMapEntry entries[] = {
            SkinUI::MapNotify<&MappedWindow::OnAny>(L"ping"),
            SkinUI::MapNotify<&MappedWindow::OnNamed>(L"ping", L"a"),
        };
        static const SkinUI::MessageMap map{&WindowImplBase::kMessageMap, entries};
        return &map;
    }
};

TEST_F(WindowMessagesTest, MessageMapsPreferANamedEntryAndChainToTheBaseMap)
{
    auto window = std::make_unique<MappedWindow>(System(), kMarkup);
    ASSERT_FALSE(window->Open().IsNull());
    Pump();
    SkinUI::CManagerUI& pm = window->GetManager();
    pm.DispatchNotification(window->Find(L"a"), L"ping", 4);
    pm.DispatchNotification(window->Find(L"b"), L"ping", 5);
    pm.DispatchNotification(window->Find(L"b"), L"unmapped", 6);
    // a's ping goes only to OnNamed with wParam 4, b's goes to OnAny, and unmapped reaches
    // neither.
    EXPECT_EQ(window->named, std::vector<uintptr_t>{4});
    EXPECT_EQ(window->any, std::vector<std::wstring>{L"b"});
    // "click" reaches OnClick through the base map: closebtn is not here, so nothing closes.
    Click(*window, L"a");
    EXPECT_TRUE(System().IsWindow(window->GetHWND()));
}

TEST_F(WindowMessagesTest, VirtualWindowsTakeTheNotificationsOfTheirPartOfTheTree)
{
    const wchar_t* markup = LR"(<Window size="300,100"><HorizontalLayout>
        <Button name="outside" width="100"/>
        <HorizontalLayout virtualwnd="Page"><Button name="inside" width="100"/></HorizontalLayout>
      </HorizontalLayout></Window>)";
    auto window = std::make_unique<MarkupWindow>(System(), markup);
    PageHandlers page;
    // The handler is registered under page before Open, while the markup names the subtree Page.
    ASSERT_TRUE(window->AddVirtualWnd(L"page", &page));
    // Registering again under PAGE fails, so virtual window names are compared without regard to
    // case.
    EXPECT_FALSE(window->AddVirtualWnd(L"PAGE", &page));
    ASSERT_FALSE(window->Open().IsNull());
    Pump();
    Click(*window, L"inside");
    Click(*window, L"outside");
    // Only the click from inside the Page subtree reaches the pump.
    EXPECT_EQ(page.clicks, std::vector<std::wstring>{L"inside"});
    EXPECT_EQ(window->Notes("click").size(), 2u); // the window still hears both
}

// Filter that marks a WM_KEYDOWN for Z as handled and leaves every other message unhandled.
class KeyEater : public SkinUI::IMessageFilterUI {
public:
    intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t, bool& handled) override
    {
        handled = message == WM_KEYDOWN && wParam == 'Z';
        return 0;
    }
};

TEST_F(WindowMessagesTest, ALoopFilterConsumesAKeyBeforeTheFocusedControlSeesIt)
{
    auto window = OpenWindow();
    CControlUI* b = window->Find(L"b");
    window->GetManager().SetFocus(b, true);
    KeyEater eater;
    window->GetManager().AddLoopFilter(&eater);
    auto kinds = RecordEvents(b);
    // Delivers one key press by hand: each message is dispatched only when TranslateMessage
    // returns false, so a message the filter takes never reaches b.
    const auto run = [&](int key) {
        Input().Key(window->GetHWND(), key, true);
        Message message;
        while (System().PeekMessage(message, 0))
            if (!SkinUI::CManagerUI::TranslateMessage(message)) System().DispatchMessage(message);
    };
    run('Z');
    // The Z press was taken before b recorded anything.
    EXPECT_TRUE(kinds->empty());
    run('Y');
    // Y passes the filter and reaches b as exactly one key down.
    EXPECT_EQ(std::count(kinds->begin(), kinds->end(), SkinUI::UIEVENT_KEYDOWN), 1);
    // The filter is removed while eater still exists.
    window->GetManager().RemoveLoopFilter(&eater);
}

TEST_F(WindowMessagesTest, SelectingATabPageFocusesItsFirstTabStop)
{
    const wchar_t* markup = LR"(<Window size="300,100"><TabLayout name="tabs">
        <HorizontalLayout><Button name="p0" width="50"/></HorizontalLayout>
        <HorizontalLayout><Label width="50"/><Button name="p1" width="50"/></HorizontalLayout>
      </TabLayout></Window>)";
    auto window = OpenWindow(markup);
    // Page 1 begins with a Label, so focus must land on p1 as its first tab stop.
    static_cast<SkinUI::CTabLayoutUI*>(window->Find(L"tabs"))->SelectItem(1);
    Pump();
    ASSERT_NE(window->GetManager().GetFocus(), nullptr);
    EXPECT_EQ(window->GetManager().GetFocus()->GetName(), L"p1");
}

TEST_F(WindowMessagesTest, TheEmbeddedSkinArchiveBuildsTheMainWindowAndAMissingOneLeavesItEmpty)
{
    // The 7z archive format is switched on before either window reads its skin.
    SkinUI::SetArchiveFormat7z(true);
    auto window = std::make_unique<MarkupWindow>(System(), L"MainWnd.xml");
    window->source = SkinUI::SkinSource::ArchiveResource;
    window->resourceId = 147;
    ASSERT_FALSE(window->Open().IsNull());
    EXPECT_NE(window->Find(L"closebtn"), nullptr);
    EXPECT_FALSE(window->skinFailed);

    auto missing = std::make_unique<MarkupWindow>(System(), L"MainWnd.xml");
    missing->source = SkinUI::SkinSource::ArchiveResource;
    missing->resourceId = 999;
    ASSERT_FALSE(missing->Open().IsNull());
    // A missing resource leaves the window with no root, yet skinFailed stays false.
    EXPECT_EQ(missing->GetManager().GetRoot(), nullptr);
    EXPECT_FALSE(missing->skinFailed);
    Pump(); // an empty window paints black rather than failing
}

TEST_F(WindowMessagesTest, MarkupThatBuildsNothingIsReported)
{
    // Truncated markup builds nothing; Open's result is not checked, only that the failure is
    // reported.
    auto window = std::make_unique<MarkupWindow>(System(), L"<Window><Broken");
    window->Open();
    EXPECT_TRUE(window->skinFailed);
}

} // namespace
} // namespace SkinUITest

// What a person meets in a skinned window besides clicking: the keyboard (focus mark, tab
// order, Alt+F4), a language change, a page switch that gives the focus away, and a skin
// that cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LiveWindowSupport.h"
#include "UiTestSupport.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ButtonUI.h"
#include "uilib/ComboUI.h"
#include "uilib/ComboWnd.h"
#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"
#include "uilib/TabLayoutUI.h"
#include "uilib/ToolTipWnd.h"

namespace SkinUITest {
namespace {

using namespace platform;

// Clears language strings after every test, because some tests add them and the table is shared
// across the process.
class WindowHabitsTest : public LiveWindowTest {
protected:
    void TearDown() override { SkinUI::ClearLanguageStrings(); }

    // Opens the window from markup and pumps once, so that positions are valid before a test reads
    // GetPos or Centre. EXPECT is used because ASSERT cannot appear in a function that returns a
    // value.
    std::unique_ptr<MarkupWindow> OpenWindow(const wchar_t* markup)
    {
        auto window = std::make_unique<MarkupWindow>(System(), markup);
        EXPECT_FALSE(window->Open().IsNull());
        Pump(); // the first paint lays the tree out
        return window;
    }
    std::wstring FocusName(MarkupWindow& window)
    {
        SkinUI::CControlUI* focus = window.GetManager().GetFocus();
        // "(none)" makes a missing focus visible in comparisons.
        return focus ? focus->GetName() : L"(none)";
    }
};

// The buttons' tree order (columns) differs from their reading order (rows); "b" sits a few
// pixels lower than "a" and is still read in a's row.
const wchar_t* const kGridMarkup = LR"(<Window size="300,200">
  <HorizontalLayout bkcolor="#FFFFFFFF" inset="10,10,10,10">
    <VerticalLayout width="100">
      <Button name="a" height="40" bkcolor="#FFFFFFFF"/>
      <Button name="c" height="40" padding="0,20,0,0"/>
    </VerticalLayout>
    <VerticalLayout width="100" inset="0,4,0,0">
      <Button name="b" height="40"/>
      <Button name="d" height="40" padding="0,16,0,0"/>
    </VerticalLayout>
  </HorizontalLayout>
</Window>)";

TEST_F(WindowHabitsTest, TabFollowsTheReadingOrderBothWays)
{
    // Rows are read top to bottom: a starts at y 10 and b at 14 (inset 10 plus 4), while c starts
    // at 10 + 40 + 20 = 70 and d at 14 + 40 + 16 = 70. Tab therefore gives a, b, c, d and wraps to
    // a.
    auto window = OpenWindow(kGridMarkup);
    std::vector<std::wstring> forward, backward;
    for (int i = 0; i < 5; ++i) {
        Input().KeyPress(window->GetHWND(), VK_TAB);
        Pump();
        forward.push_back(FocusName(*window));
    }
    // Shift+Tab starts from a, where the forward loop ended, and steps back through d, c, b, a.
    for (int i = 0; i < 4; ++i) {
        Input().KeyPress(window->GetHWND(), VK_TAB, KeyModifiers{.shift = true});
        Pump();
        backward.push_back(FocusName(*window));
    }
    EXPECT_EQ(forward, (std::vector<std::wstring>{L"a", L"b", L"c", L"d", L"a"}));
    EXPECT_EQ(backward, (std::vector<std::wstring>{L"d", L"c", L"b", L"a"}));
}

TEST_F(WindowHabitsTest, TheFocusMarkShowsAfterTheKeyboardAndGoesWithAClick)
{
    auto window = OpenWindow(kGridMarkup);
    const SkinUI::RECT a = window->Find(L"a")->GetPos();
    // The middle of a's left edge, where a focus ring would be drawn.
    const Point edge{a.left, (a.top + a.bottom) / 2};
    const auto edgePixel = [&] {
        Pump();
        // Alpha is masked off, so only colour is compared against white.
        return System().Snapshot(window->GetHWND()).At(edge.x, edge.y) & 0xFFFFFFu;
    };
    // Before any key, the white button on a white background leaves the edge white.
    EXPECT_EQ(edgePixel(), 0xFFFFFFu);
    Input().KeyPress(window->GetHWND(), VK_TAB);
    const uint32_t marked = edgePixel();
    EXPECT_EQ(FocusName(*window), L"a");
    // A dark ring on the white button: darker, and blue above red.
    EXPECT_LT((marked >> 8) & 0xFF, 0xC0u) << std::hex << marked;
    EXPECT_GT(marked & 0xFF, (marked >> 16) & 0xFF) << std::hex << marked;
    // Clicking the button keeps its focus but hides the mark.
    Click(*window, L"a");
    EXPECT_EQ(FocusName(*window), L"a");
    EXPECT_EQ(edgePixel(), 0xFFFFFFu);
}

TEST_F(WindowHabitsTest, AltF4IsTheCloseButtonWhereThereIsOneAndClosesOtherwise)
{
    auto withButton = OpenWindow(LR"(<Window size="200,100"><HorizontalLayout>
        <Button name="closebtn" width="30" height="30"/></HorizontalLayout></Window>)");
    // With a button named closebtn, Alt+F4 arrives as a click on it, with wParam 0.
    Input().KeyPress(withButton->GetHWND(), VK_F4, KeyModifiers{.alt = true});
    Pump();
    EXPECT_EQ(withButton->Notes("click"), (std::vector<std::string>{"click closebtn 0"}));
    // Closing destroys the native window, which leaves a null handle.
    EXPECT_TRUE(withButton->GetHWND().IsNull()); // the base closes on its close button

    // With no close button, Alt+F4 closes the window directly.
    auto without = OpenWindow(LR"(<Window size="200,100"><HorizontalLayout/></Window>)");
    Input().KeyPress(without->GetHWND(), VK_F4, KeyModifiers{.alt = true});
    Pump();
    EXPECT_TRUE(without->GetHWND().IsNull());
}

TEST_F(WindowHabitsTest, AFocusGivenAfterAPageSwitchStaysWhereItWasGiven)
{
    auto window = OpenWindow(LR"(<Window size="300,200"><VerticalLayout>
        <Button name="back" height="30"/>
        <TabLayout name="pages">
          <VerticalLayout><Button name="more" height="30"/></VerticalLayout>
          <VerticalLayout><Button name="first" height="30"/><Button name="install" height="30"/></VerticalLayout>
        </TabLayout></VerticalLayout></Window>)");
    // The cast is needed because Find returns a plain CControlUI pointer.
    static_cast<SkinUI::CTabLayoutUI*>(window->Find(L"pages"))->SelectItem(1);
    window->Find(L"install")->SetFocus();
    // The pump lets any focus change queued by the page switch run before the check.
    Pump();
    EXPECT_EQ(FocusName(*window), L"install");
}

TEST_F(WindowHabitsTest, ALanguageChangeLaysOutTextSizedLabelsAgain)
{
    // A column measures its labels: a wrapped text takes the height its lines need.
    SkinUI::AddLanguageString(1, L"OK");
    // %{1} makes the label take language string 1, "OK" at first.
    auto window = OpenWindow(LR"(<Window size="200,300"><VerticalLayout>
        <Label name="words" text="%{1}" width="120" multiline="true"/><Label name="after" text="x" height="20"/>
        <Control/></VerticalLayout></Window>)");
    const int before = window->Find(L"words")->GetPos().Height();
    const int afterTop = window->Find(L"after")->GetPos().top;
    // Replaces the string that id 1 names; the label itself is not touched.
    SkinUI::AddLanguageString(1, L"A much longer text in the new language that wraps over several lines");
    window->GetManager().RequestLayout(); // what a language change asks for
    window->GetManager().Invalidate();
    Pump();
    // Wrapped within 120 pixels, the long text needs more than twice the height of the one-line
    // "OK".
    EXPECT_GT(window->Find(L"words")->GetPos().Height(), before * 2);
    // The next label must move down by more than the old height.
    EXPECT_GT(window->Find(L"after")->GetPos().top, afterTop + before);
}

TEST_F(WindowHabitsTest, ATooltipShowsNearThePointerAfterTheHoverTimeAndGoesOnLeaveOrPress)
{
    auto window = OpenWindow(LR"(<Window size="300,200"><VerticalLayout bkcolor="#FFFFFFFF">
        <HorizontalLayout height="30"><Button name="b" width="60" tooltip="关闭"/><Control/></HorizontalLayout>
        <Control/></VerticalLayout></Window>)");
    const auto shown = [&] {
        const SkinUI::CToolTipWnd* tip = window->GetManager().GetToolTip();
        return tip && tip->IsShown();
    };
    const Point over = window->Centre(L"b");
    const Point away{200, 150};
    Input().MouseMove(window->GetHWND(), over);
    Pump();
    // Right after the move the hover time has not passed.
    EXPECT_FALSE(shown()); // not before the hover time
    // Pumping for 700 ms lets the hover timer fire.
    PumpFor(700);
    ASSERT_TRUE(shown());
    const SkinUI::CToolTipWnd& tip = *window->GetManager().GetToolTip();
    EXPECT_EQ(tip.GetText(), L"关闭");
    const Rect at = System().GetWindowRect(tip.GetHWND());
    const Rect owner = System().GetWindowRect(window->GetHWND());
    // The tip's left edge is at the pointer's x, in screen terms the owner's origin plus the
    // client x.
    EXPECT_EQ(at.left, owner.left + over.x);
    EXPECT_GT(at.top, owner.top + over.y);
    // The tip sits below the pointer, less than 40 pixels down.
    EXPECT_LT(at.top, owner.top + over.y + 40);
    EXPECT_NE(System().GetFocus(), tip.GetHWND()); // the keyboard stays with the window

    // Pressing the left button hides the tip.
    Input().MouseButton(window->GetHWND(), MouseButton::Left, true, over);
    Pump();
    EXPECT_FALSE(shown());
    // Release, leave and come back: the hover starts again and the tip returns after the wait.
    Input().MouseButton(window->GetHWND(), MouseButton::Left, false, over);
    Input().MouseMove(window->GetHWND(), away);
    Input().MouseMove(window->GetHWND(), over);
    PumpFor(700);
    EXPECT_TRUE(shown());
    // Leaving the button hides the tip.
    Input().MouseMove(window->GetHWND(), away);
    Pump();
    EXPECT_FALSE(shown());
}

TEST_F(WindowHabitsTest, AnOpenEditKeepsItsTextWhereItsAlignmentPutsIt)
{
    auto window = OpenWindow(LR"(<Window size="300,120"><VerticalLayout bkcolor="#FFFFFFFF">
        <Edit name="left" height="40" textcolor="#FF000000"/>
        <Edit name="centre" height="40" textcolor="#FF000000" align="center"/>
        <Edit name="right" height="40" textcolor="#FF000000" align="right"/></VerticalLayout></Window>)");
    // Each edit spans the full 300-pixel width, so the ranges are the left, middle and right
    // fifths: 0-60, 120-180 and 240-300.
    struct Case {
        const wchar_t* name;
        int low, high; // where the middle of the typed text must fall
    };
    for (const Case& c : {Case{L"left", 0, 60}, Case{L"centre", 120, 180}, Case{L"right", 240, 300}}) {
        Click(*window, c.name);
        Input().Text(window->GetHWND(), "WWW");
        Pump();
        const SkinUI::RECT rc = window->Find(c.name)->GetPos();
        const PixelImage image = System().Snapshot(window->GetHWND());
        // The bounds start inverted so that finding no dark pixel leaves first >= last, which the
        // ASSERT below catches.
        int first = rc.right, last = rc.left;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                if ((image.At(x, y) & 0xFF) < 0x80) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        // Each wide character is narrowed on its own, which keeps the ASCII control names readable
        // in the message.
        ASSERT_LT(first, last) << "no text in " << std::string(c.name, c.name + std::wcslen(c.name));
        const int middle = (first + last) / 2;
        EXPECT_GE(middle, c.low) << std::string(c.name, c.name + std::wcslen(c.name));
        EXPECT_LT(middle, c.high) << std::string(c.name, c.name + std::wcslen(c.name));
    }
}

TEST_F(WindowHabitsTest, FadeDeltaCrossFadesBetweenTheNormalAndHotImages)
{
    ScratchFolder folder;
    // SolidPng takes 0xRRGGBBAA, so these are opaque red and opaque blue images.
    folder.Write("red.png", SolidPng(8, 8, 0xFF0000FF));
    folder.Write("blue.png", SolidPng(8, 8, 0x0000FFFF));
    UseSkinFolder(folder.Path());
    auto window = OpenWindow(LR"(<Window size="200,100"><HorizontalLayout bkcolor="#FFFFFFFF">
        <Button name="b" width="60" height="30" normalimage="red.png" hotimage="blue.png" fadedelta="64"/>
        <Control/></HorizontalLayout></Window>)");
    const Point centre = window->Centre(L"b");
    // Reads the low byte at the button's centre; the checks below expect it full while the hot
    // image shows and zero while the normal one shows.
    const auto blue = [&] { return System().Snapshot(window->GetHWND()).At(centre.x, centre.y) & 0xFF; };
    Input().MouseMove(window->GetHWND(), centre);
    Pump();
    // Just after the pointer enters, the fade is less than halfway.
    EXPECT_LT(blue(), 0x80u); // the fade has only begun
    PumpFor(300);
    // After 300 ms the hot image shows fully.
    EXPECT_EQ(blue(), 0xFFu);
    Input().MouseMove(window->GetHWND(), Point{150, 50});
    Pump();
    // Just after leaving, the fade back is less than halfway.
    EXPECT_GT(blue(), 0x80u);
    PumpFor(300);
    EXPECT_EQ(blue(), 0u);
}

// Fifteen items, five rows of the list at a time.
const wchar_t* const kComboMarkup = LR"(<Window size="300,300"><VerticalLayout bkcolor="#FFFFFFFF">
  <Combo name="combo" height="30" width="160" itemheight="20" dropboxsize="0,100">
    <Label text="L0"/><Label text="L1"/><Label text="L2"/><Label text="L3"/><Label text="L4"/>
    <Label text="L5"/><Label text="L6"/><Label text="L7"/><Label text="L8"/><Label text="L9"/>
    <Label text="L10"/><Label text="L11"/><Label text="L12"/><Label text="L13"/><Label text="L14"/>
  </Combo>
  <Button name="other" height="30"/><Control/></VerticalLayout></Window>)";

class ComboListTest : public WindowHabitsTest {
protected:
    void SetUp() override
    {
        // Each test starts with a fresh window; the CComboUI is reached through its "Combo"
        // interface.
        window = OpenWindow(kComboMarkup);
        combo = static_cast<SkinUI::CComboUI*>(window->Find(L"combo")->GetInterface(L"Combo"));
    }
    // A null handle means no list is open.
    WindowHandle List() const { return combo->GetDropDown() ? combo->GetDropDown()->GetHWND() : WindowHandle{}; }
    // A click on a row of the open list (0: the first row shown).
    void ClickRow(int row)
    {
        // Rows are 20 pixels high below a 1-pixel border, so this is a row's middle: row 2 gives y
        // = 1 + 40 + 10 = 51.
        const Point at{20, 1 + row * 20 + 10};
        Input().MouseMove(List(), at);
        Input().Click(List(), at);
        Pump();
    }
    void Key(WindowHandle target, int key)
    {
        Input().KeyPress(target, key);
        Pump();
    }

    std::unique_ptr<MarkupWindow> window;
    SkinUI::CComboUI* combo = nullptr;
};

TEST_F(ComboListTest, AClickOpensTheListUnderTheComboAndAClickOnAnItemChoosesIt)
{
    Click(*window, L"combo");
    ASSERT_FALSE(List().IsNull());
    EXPECT_EQ(window->Notes("dropdown"), (std::vector<std::string>{"dropdown combo 0"}));
    const Rect list = System().GetWindowRect(List());
    const Rect owner = System().GetWindowRect(window->GetHWND());
    // The list's top lines up with the combo's bottom in screen terms.
    EXPECT_EQ(list.top, owner.top + combo->GetPos().bottom);
    EXPECT_EQ(list.Width(), combo->GetPos().Width());
    // The height of 100 from dropboxsize shows five 20-pixel rows, plus 2 for the borders.
    EXPECT_EQ(list.Height(), 5 * 20 + 2);
    ClickRow(2);
    EXPECT_TRUE(List().IsNull());
    // With no scrolling, row 2 is item 2.
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(window->Notes("itemselect"), (std::vector<std::string>{"itemselect combo 2"}));

    // A list asked to be wider than its combo (long item names) is as wide as asked.
    combo->SetAttribute(L"dropboxsize", L"220,100");
    Click(*window, L"combo");
    ASSERT_FALSE(List().IsNull());
    EXPECT_EQ(System().GetWindowRect(List()).Width(), 220);
}

TEST_F(ComboListTest, TheKeyboardOpensMovesChoosesAndLeavesWithoutAChoice)
{
    combo->SelectItem(1, false);
    combo->SetFocus();
    Key(window->GetHWND(), VK_RETURN);
    ASSERT_FALSE(List().IsNull());
    // Return opens the list, and its hot item is the current selection, 1.
    EXPECT_EQ(combo->GetDropDown()->GetHotItem(), 1); // the list opens on the current item
    Key(List(), VK_DOWN);
    Key(List(), VK_DOWN);
    Key(List(), VK_ESCAPE);
    EXPECT_TRUE(List().IsNull());
    // Escape closes without choosing, so the selection stays 1 and no itemselect is sent.
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(window->Notes("itemselect").empty());
    EXPECT_EQ(System().GetFocus(), window->GetHWND()); // the keyboard is back

    // Space opens the list too; two Downs from item 1 reach 3, and Return chooses it.
    Key(window->GetHWND(), VK_SPACE);
    Key(List(), VK_DOWN);
    Key(List(), VK_DOWN);
    Key(List(), VK_RETURN);
    EXPECT_TRUE(List().IsNull());
    EXPECT_EQ(window->Notes("itemselect"), (std::vector<std::string>{"itemselect combo 3"}));
    // Closed, the arrows step through the items.
    Key(window->GetHWND(), VK_DOWN);
    // With the list closed, Down steps the selection from 3 to 4.
    EXPECT_EQ(combo->GetCurSel(), 4);
}

TEST_F(ComboListTest, ALongListScrollsByWheelAndKeysAndAClickElsewhereClosesIt)
{
    Click(*window, L"combo");
    ASSERT_FALSE(List().IsNull());
    Input().Wheel(List(), -1);
    Pump();
    // One wheel notch down scrolls three rows, so the first visible row becomes 3.
    EXPECT_EQ(combo->GetDropDown()->GetFirstVisible(), 3);
    Key(List(), VK_END); // the hot item is brought into sight
    EXPECT_EQ(combo->GetDropDown()->GetHotItem(), 14);
    // End makes 14 hot and scrolls so that 14 is the last of five visible rows: 15 - 5 = 10.
    EXPECT_EQ(combo->GetDropDown()->GetFirstVisible(), 10);
    ClickRow(0);
    // Row 0 is now item 10.
    EXPECT_EQ(combo->GetCurSel(), 10);

    Click(*window, L"combo");
    ASSERT_FALSE(List().IsNull());
    // A click elsewhere in the owner closes the list and leaves the selection unchanged.
    Click(*window, L"other");
    EXPECT_TRUE(List().IsNull());
    EXPECT_EQ(combo->GetCurSel(), 10);
}

// A window of the framework's own whose skin does not load.
class SkinlessWindow : public MarkupWindow {
public:
    using MarkupWindow::MarkupWindow;
    // Calls the base class's handling instead of MarkupWindow's override, which only sets a flag.
    void OnSkinLoadFailed() override { WindowImplBase::OnSkinLoadFailed(); }
};

TEST_F(WindowHabitsTest, AWindowWhoseSkinFailsSaysSoAndEndsTheProgramWithOne)
{
    // The threadsafe style runs the death statement in a freshly started copy of the test program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The markup cannot be parsed, so the child process must exit with code 1 and print the
    // message on stderr.
    EXPECT_EXIT(
        {
            SkinlessWindow window(System(), L"<Window><Broken");
            window.Open();
        },
        ::testing::ExitedWithCode(1), "SkinUI: 加载资源文件失败");
}

} // namespace
} // namespace SkinUITest

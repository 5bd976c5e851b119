/*
 * Checks how containers place their children. A parameterised table builds markup in a window of a
 * given size and compares each named control's rectangle, and further tests cover label measuring,
 * tab pages, child ownership, visibility and hit-testing. Layout wraps the body in a Window
 * element, builds it through the test window and calls PaintAll before any position is read; Pos
 * then looks controls up by name on the manager. Rectangles are left, top, right, bottom with
 * right and bottom exclusive.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "uilib/LabelUI.h"
#include "uilib/TabLayoutUI.h"
#include "uilib/VerticalLayoutUI.h"

namespace {

using namespace SkinUI;
using SkinUITest::Window;

// Builds the markup in a window of the given size, lays it out and returns the window.
std::unique_ptr<Window> Layout(int width, int height, const std::wstring& body)
{
    auto w = std::make_unique<Window>(width, height);
    // A failed build is recorded but not fatal, so the window is still returned and later lookups
    // report the missing names.
    EXPECT_NE(w->Build(L"<Window>" + body + L"</Window>"), nullptr);
    w->PaintAll();
    return w;
}

RECT Pos(const Window& w, const wchar_t* name)
{
    CControlUI* c = w.manager.FindControl(name);
    EXPECT_NE(c, nullptr) << name;
    // A missing control yields an empty RECT after a recorded failure, so one bad name does not
    // stop the remaining checks.
    return c ? c->GetPos() : RECT{};
}

// One layout scenario: window size, markup and the rectangle each named control must end up with.
struct LayoutCase {
    const char* title;
    int width;
    int height;
    const wchar_t* markup;
    std::vector<std::pair<const wchar_t*, RECT>> expected;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.title;
}

// Centre alignment puts a 50-wide child at (200 - 50) / 2 = 75 whatever its left padding, while
// right alignment subtracts the right padding, 200 - 7 = 193. In a 50-high row a child capped at
// 20 is centred at 15 to 35, or bottom-aligned at 100 - 5 = 95. maxwidth 50 and minwidth 200 leave
// 300 - 250 = 50 for the free child. A float of 0.5 anchors each edge at half the parent, so pos
// -10,-10,10,10 around 100,50 gives 90,40 to 110,60, and the non-floating sibling still fills the
// container.
class LayoutArithmetic : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutArithmetic, PlacesEveryChild)
{
    const LayoutCase& c = GetParam();
    // Each case builds its own window, so cases share no state; every expected child is checked
    // and failures carry the title and name.
    const auto w = Layout(c.width, c.height, c.markup);
    for (const auto& [name, rect] : c.expected) EXPECT_EQ(Pos(*w, name), rect) << c.title << ": " << name;
}

// Stretching children share what fixed ones leave: 478 - 200 = 278 split two ways gives 139 each.
// 100 / 3 gives 33 each with 1 over, which goes to the last stretching child, 66 to 100. When
// fixed heights 80 + 60 exceed the 100 available, the stretching child gets zero height and the
// last child runs past the bottom to 140. A tab page sits inside the layout's inset plus its own
// padding, 10 + 5 = 15 from each edge.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutArithmetic,
    ::testing::Values(
        LayoutCase{"button between two stretching controls",
                   478,
                   100,
                   L"<VerticalLayout><HorizontalLayout height=\"46\"><Control name=\"a\"/>"
                   L"<Button name=\"b\" width=\"200\"/><Control name=\"c\"/></HorizontalLayout></VerticalLayout>",
                   {{L"a", {0, 0, 139, 46}}, {L"b", {139, 0, 339, 46}}, {L"c", {339, 0, 478, 46}}}},
        LayoutCase{"vertical stretch remainder goes to the last",
                   50,
                   100,
                   L"<VerticalLayout><Control name=\"a\"/><Control name=\"b\"/><Control name=\"c\"/></VerticalLayout>",
                   {{L"a", {0, 0, 50, 33}}, {L"b", {0, 33, 50, 66}}, {L"c", {0, 66, 50, 100}}}},
        LayoutCase{
            "horizontal stretch remainder goes to the last",
            100,
            20,
            L"<HorizontalLayout><Control name=\"a\"/><Control name=\"b\"/><Control name=\"c\"/></HorizontalLayout>",
            {{L"a", {0, 0, 33, 20}}, {L"b", {33, 0, 66, 20}}, {L"c", {66, 0, 100, 20}}}},
        LayoutCase{"fixed children overflow, stretch gets nothing",
                   50,
                   100,
                   L"<VerticalLayout><Control name=\"a\" height=\"80\"/><Control name=\"s\"/>"
                   L"<Control name=\"b\" height=\"60\"/></VerticalLayout>",
                   {{L"a", {0, 0, 50, 80}}, {L"s", {0, 80, 50, 80}}, {L"b", {0, 80, 50, 140}}}},
        LayoutCase{"inset, child padding and padding",
                   100,
                   100,
                   L"<VerticalLayout inset=\"5,6,7,8\" childpadding=\"4\"><Control name=\"a\" height=\"10\" "
                   L"padding=\"1,2,3,4\"/><Control name=\"b\"/></VerticalLayout>",
                   // b: 100-6-8 = 86 available; fixed 10+2+4+4 = 20; b gets 66.
                   {{L"a", {6, 8, 90, 18}}, {L"b", {5, 26, 93, 92}}}},
        LayoutCase{"centre alignment ignores horizontal padding",
                   200,
                   100,
                   L"<VerticalLayout childalign=\"center\"><Control name=\"a\" width=\"50\" height=\"10\" "
                   L"padding=\"30,0,0,0\"/></VerticalLayout>",
                   {{L"a", {75, 0, 125, 10}}}},
        LayoutCase{"right alignment keeps the right padding",
                   200,
                   100,
                   L"<VerticalLayout childalign=\"right\"><Control name=\"a\" width=\"50\" height=\"10\" "
                   L"padding=\"0,0,7,0\"/></VerticalLayout>",
                   {{L"a", {143, 0, 193, 10}}}},
        LayoutCase{"vertical centre and bottom in a horizontal layout",
                   200,
                   100,
                   L"<VerticalLayout><HorizontalLayout height=\"50\" childvalign=\"vcenter\"><Control name=\"a\" "
                   L"width=\"10\" maxheight=\"20\"/></HorizontalLayout><HorizontalLayout height=\"50\" "
                   L"childvalign=\"bottom\"><Control name=\"b\" width=\"10\" maxheight=\"20\" padding=\"0,0,0,5\"/>"
                   L"</HorizontalLayout></VerticalLayout>",
                   {{L"a", {0, 15, 10, 35}}, {L"b", {0, 75, 10, 95}}}},
        LayoutCase{"minimum and maximum sizes",
                   300,
                   100,
                   L"<HorizontalLayout><Control name=\"a\" maxwidth=\"50\"/><Control name=\"b\" minwidth=\"200\"/>"
                   L"<Control name=\"c\"/></HorizontalLayout>",
                   {{L"a", {0, 0, 50, 100}}, {L"b", {50, 0, 250, 100}}, {L"c", {250, 0, 300, 100}}}},
        LayoutCase{"floating child with percentages",
                   200,
                   100,
                   L"<Container><Control name=\"f\" float=\"0.5,0.5,0.5,0.5\" pos=\"-10,-10,10,10\"/>"
                   L"<Control name=\"n\"/></Container>",
                   {{L"f", {90, 40, 110, 60}}, {L"n", {0, 0, 200, 100}}}},
        LayoutCase{"tab page with padding",
                   200,
                   100,
                   L"<TabLayout inset=\"10,10,10,10\"><Control name=\"p\" padding=\"5,5,5,5\"/></TabLayout>",
                   {{L"p", {15, 15, 185, 85}}}}));

TEST(Layout, LabelMeasuresInAVerticalLayoutAndStretchesInAHorizontalOne)
{
    const auto w = Layout(300, 200,
                          L"<VerticalLayout><Label name=\"v\" text=\"Measured\"/><Control name=\"rest\"/>"
                          L"<HorizontalLayout height=\"40\"><Label name=\"h\" text=\"Stretched\"/><Control name=\"o\"/>"
                          L"</HorizontalLayout></VerticalLayout>");
    const RECT v = Pos(*w, L"v");
    const int textHeight = w->manager.GetDefaultFontInfo().TextHeight();
    // In a vertical layout the label's height comes from its text, the default font's text height
    // plus 8, not a share of the free space.
    EXPECT_EQ(v.Height(), textHeight + 8); // the text's height, not a share of the space
    EXPECT_EQ(Pos(*w, L"rest").top, v.bottom);
    // In the 40-high row, the last child of the layout, placed at 200 - 40 = 160, the label
    // stretches and splits the 300 width evenly with its sibling.
    EXPECT_EQ(Pos(*w, L"h"), (RECT{0, 160, 150, 200}));
    EXPECT_EQ(Pos(*w, L"o"), (RECT{150, 160, 300, 200}));
}

TEST(Layout, MultiLineLabelTakesTheHeightOfItsWrappedText)
{
    const auto w = Layout(80, 400,
                          L"<VerticalLayout><Label name=\"one\" multiline=\"true\" text=\"short\"/>"
                          L"<Label name=\"many\" multiline=\"true\" text=\"several words that need more than one "
                          L"line in eighty pixels\"/></VerticalLayout>");
    // Only the ordering is checked, since the wrapped height depends on font metrics.
    EXPECT_GT(Pos(*w, L"many").Height(), Pos(*w, L"one").Height());
}

// Each test gets a 100 x 100 window holding a three-page tab layout named tabs and a notification
// log registered with its manager, so selection changes can be counted.
class TabLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w = Layout(100, 100,
                   L"<TabLayout name=\"tabs\"><Control name=\"p0\"/><Control name=\"p1\"/><Control name=\"p2\"/>"
                   L"</TabLayout>");
        tabs = w->Find<CTabLayoutUI>(L"tabs");
        w->manager.AddNotifier(&log);
    }
    // Tab selection shows one page and hides the rest; this reports the visibility of a page by
    // name.
    bool Shown(const wchar_t* name) const { return w->manager.FindControl(name)->IsVisible(); }

    std::unique_ptr<Window> w;
    CTabLayoutUI* tabs = nullptr;
    SkinUITest::NotificationLog log;
};

TEST_F(TabLayoutTest, ShowsTheFirstPageOnly)
{
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(Shown(L"p0"));
    EXPECT_FALSE(Shown(L"p1"));
    EXPECT_FALSE(Shown(L"p2"));
    EXPECT_EQ(Pos(*w, L"p0"), (RECT{0, 0, 100, 100}));
}

TEST_F(TabLayoutTest, SelectItemNotifiesWithNewAndPreviousIndex)
{
    // tabselect carries the new index in wParam and the previous one in lParam: going from 0 to 2
    // gives 2 and 0.
    EXPECT_TRUE(tabs->SelectItem(2));
    ASSERT_EQ(log.Count(L"tabselect"), 1u);
    const auto& e = log.entries.back();
    EXPECT_EQ(e.type, L"tabselect");
    EXPECT_EQ(e.wParam, 2u);
    EXPECT_EQ(e.lParam, 0);
    EXPECT_TRUE(Shown(L"p2"));
    EXPECT_FALSE(Shown(L"p0"));
    EXPECT_TRUE(tabs->SelectItem(2)); // the current page: nothing happens
    // An index past the last page returns false and sends nothing, which the unchanged count of 1
    // confirms.
    EXPECT_FALSE(tabs->SelectItem(3));
    EXPECT_EQ(log.Count(L"tabselect"), 1u);
    // A newly shown page's position is checked only after a repaint lays it out.
    w->PaintAll();
    EXPECT_EQ(Pos(*w, L"p2"), (RECT{0, 0, 100, 100}));
}

TEST_F(TabLayoutTest, RemovingTheSelectedPageSelectsTheFirst)
{
    tabs->SelectItem(1);
    // Removing the selected page 1 falls back to page 0.
    EXPECT_TRUE(tabs->Remove(w->manager.FindControl(L"p1")));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_TRUE(Shown(L"p0"));
    tabs->SelectItem(1); // p2 now
    // Removing index 0 while the old p2 is selected at index 1 leaves the selection at 0.
    EXPECT_TRUE(tabs->RemoveAt(0));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    tabs->RemoveAll();
    // With no pages left the selection becomes -1.
    EXPECT_EQ(tabs->GetCurSel(), -1);
}

TEST_F(TabLayoutTest, DetachHandsThePageBackAndRefusedControlsAreDestroyed)
{
    int destroyed = 0;
    // Makes a fresh control whose OnDestroy handler increments destroyed, so the test can see when
    // the library really destroys a control.
    const auto counted = [&destroyed] {
        ControlPtr control = MakeControl<CControlUI>();
        control->OnDestroy.push_back([&destroyed](CControlUI*) {
            ++destroyed;
            return true;
        });
        return control;
    };

    tabs->SelectItem(1);
    CControlUI* p1 = w->manager.FindControl(L"p1");
    // Detach takes the page out and hands ownership back instead of destroying it; as it was
    // selected, selection drops to 0.
    ControlPtr page = tabs->Detach(p1);
    ASSERT_EQ(page.get(), p1);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(tabs->Detach(p1), nullptr); // no longer a child
    // Adding the detached page again appends it as the last page.
    EXPECT_TRUE(tabs->Add(std::move(page)));
    EXPECT_EQ(tabs->GetItemIndex(p1), tabs->GetCount() - 1);

    // AddAt past the end and Add with null both fail; the refused counted control is destroyed at
    // once, which makes destroyed 1.
    EXPECT_FALSE(tabs->AddAt(counted(), 99));
    EXPECT_FALSE(tabs->Add(nullptr));
    EXPECT_EQ(destroyed, 1);

    // Removed children wait for the manager's clean-up; so does a whole subtree.
    ControlPtr extra = counted();
    CControlUI* raw = extra.get();
    ASSERT_TRUE(tabs->Add(std::move(extra)));
    EXPECT_TRUE(tabs->Remove(raw));
    EXPECT_EQ(destroyed, 1);
    // The removed control is destroyed only when the manager's deferred clean-up runs.
    w->manager.ProcessDeferredCleanup();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(TabLayoutTest, InsertingBeforeTheSelectedPageMovesTheSelection)
{
    tabs->SelectItem(1);
    ControlPtr owned = MakeControl<CControlUI>();
    CControlUI* page = owned.get();
    // Inserting at 0 shifts the selected page from 1 to 2 and the selection follows it.
    EXPECT_TRUE(tabs->AddAt(std::move(owned), 0));
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_TRUE(page->IsVisible()); // visibility left as it was
    owned = MakeControl<CControlUI>();
    CControlUI* last = owned.get();
    EXPECT_TRUE(tabs->Add(std::move(owned)));
    // A page appended after the selected one is hidden, unlike the one inserted above.
    EXPECT_FALSE(last->IsVisible());
}

TEST(Layout, HidingAContainerHidesItsChildren)
{
    const auto w = Layout(100, 100, L"<VerticalLayout name=\"v\"><Control name=\"c\"/></VerticalLayout>");
    // A child's visibility follows its parent's: hiding v makes c report not visible, and showing
    // v restores it.
    w->manager.FindControl(L"v")->SetVisible(false);
    EXPECT_FALSE(w->manager.FindControl(L"c")->IsVisible());
    w->manager.FindControl(L"v")->SetVisible(true);
    EXPECT_TRUE(w->manager.FindControl(L"c")->IsVisible());
}

TEST(Layout, HitTestFindsTheTopmostControl)
{
    const auto w = Layout(100, 100,
                          L"<Container><VerticalLayout><Control name=\"under\"/></VerticalLayout>"
                          L"<Control name=\"over\" float=\"true\" pos=\"10,10,20,20\"/>"
                          L"<Control name=\"ghost\" float=\"true\" pos=\"50,50,60,60\" mouse=\"false\"/></Container>");
    // The floating over wins above under at 15,15; ghost has mouse=false, so 55,55 falls through
    // to under, and a point outside the window gives null.
    EXPECT_EQ(w->manager.FindControl(POINT{15, 15}), w->manager.FindControl(L"over"));
    EXPECT_EQ(w->manager.FindControl(POINT{30, 30}), w->manager.FindControl(L"under"));
    EXPECT_EQ(w->manager.FindControl(POINT{55, 55}), w->manager.FindControl(L"under"));
    EXPECT_EQ(w->manager.FindControl(POINT{150, 150}), nullptr);
}

} // namespace

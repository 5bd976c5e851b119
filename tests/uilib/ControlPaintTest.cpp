/*
 * Renders markup into off-screen windows and reads back pixels to check how controls draw. It
 * covers background colours and gradients, borders, image layers, button and option state images,
 * text colour and clipping, edit tips and password masking, and progress fore images. Before each
 * test, the ControlPaint fixture writes small PNG files into a scratch skin folder, and Paint
 * wraps a control in a Container under a Window, builds it and paints everything. Pixels compare
 * as ARGB values, with 0 where nothing was drawn. The later tests drive the manager directly:
 * dirty rectangles, pending layout, name lookup, stop controls and resources shared between
 * windows.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "uilib/ButtonUI.h"
#include "uilib/ContainerUI.h"
#include "uilib/EditUI.h"
#include "uilib/OptionUI.h"
#include "uilib/ProgressUI.h"

namespace {

using namespace SkinUI;
using SkinUITest::Window;

// Opaque ARGB colours, matching what Pixel returns.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

class ControlPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Image names in markup are resolved against this scratch folder.
        SkinUITest::UseSkinFolder(folder.Path());
        // The PNG helpers take RGBA values: red.png, written as 0xFF0000FF, is expected to paint
        // kRed, which is 0xFFFF0000.
        folder.Write("red.png", SkinUITest::SolidPng(4, 4, 0xFF0000FF));
        folder.Write("green.png", SkinUITest::SolidPng(4, 4, 0x00FF00FF));
        folder.Write("blue.png", SkinUITest::SolidPng(4, 4, 0x0000FFFF));
        // A 2 by 2 image with only its first pixel set, to opaque blue; the other three are
        // transparent.
        folder.Write("dot.png", SkinUITest::EncodePng(2, 2, {0x0000FFFF, 0, 0, 0}));
        // Five 2-pixel frames: red, green, blue, white, black.
        std::vector<uint32_t> five;
        for (int y = 0; y < 2; ++y)
            for (uint32_t c : {0xFF0000FFu, 0xFF0000FFu, 0x00FF00FFu, 0x00FF00FFu, 0x0000FFFFu, 0x0000FFFFu,
                               0xFFFFFFFFu, 0xFFFFFFFFu, 0x000000FFu, 0x000000FFu})
                five.push_back(c);
        // Both rows repeat the same ten pixels, so each frame is a 2 by 2 block.
        folder.Write("five.png", SkinUITest::EncodePng(10, 2, five));
    }

    // A window holding the markup's control in a container filling 40 x 20 pixels.
    std::unique_ptr<Window> Paint(const std::wstring& control, int width = 40, int height = 20)
    {
        // Each call makes a new window of the given size; the container fills it, and so does a
        // control with no size of its own.
        auto w = std::make_unique<Window>(width, height);
        EXPECT_NE(w->Build(L"<Window><Container>" + control + L"</Container></Window>"), nullptr);
        w->PaintAll();
        return w;
    }

    // Counts pixels of the rectangle that satisfy the test.
    static int Count(const Window& w, RECT rc, const std::function<bool(uint32_t)>& test)
    {
        int n = 0;
        // Counts over the half-open rectangle: right and bottom are excluded.
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) n += test(w.Pixel(x, y)) ? 1 : 0;
        return n;
    }
    // Red channel more than 60 above green; text edges are blended, so exact colours are not
    // compared.
    static bool Reddish(uint32_t p) { return ((p >> 16) & 0xFF) > ((p >> 8) & 0xFF) + 60; }
    // Blue channel more than 60 above red.
    static bool Bluish(uint32_t p) { return (p & 0xFF) > ((p >> 16) & 0xFF) + 60; }

    SkinUITest::ScratchFolder folder;
};

TEST_F(ControlPaint, BackgroundColoursAndGradients)
{
    auto w = Paint(L"<Control bkcolor=\"#FFFF0000\"/>");
    EXPECT_EQ(w->Pixel(0, 0), kRed);
    EXPECT_EQ(w->Pixel(39, 19), kRed);

    // Two colours form a vertical gradient: blue is near 0 at the top row and near 255 at the
    // bottom row.
    w = Paint(L"<Control bkcolor=\"#FF000000\" bkcolor2=\"#FF0000FF\"/>", 40, 64);
    EXPECT_LT(w->Pixel(10, 0) & 0xFF, 10u);
    EXPECT_GT(w->Pixel(10, 63) & 0xFF, 245u);

    // With a third colour the gradient goes from the first to the second at the centre, then back
    // to the third at the bottom.
    w = Paint(L"<Control bkcolor=\"#FF000000\" bkcolor2=\"#FFFFFFFF\" bkcolor3=\"#FF000000\"/>", 40, 64);
    EXPECT_GT(w->Pixel(10, 31) & 0xFF, 245u); // the middle colour at the vertical centre
    EXPECT_LT(w->Pixel(10, 63) & 0xFF, 10u);
}

TEST_F(ControlPaint, BordersByWidthSideAndRound)
{
    auto w = Paint(L"<Control bordersize=\"2\" bordercolor=\"#FF0000FF\"/>");
    // A 2-pixel border covers both outer rows and columns on every side, and leaves the interior
    // empty.
    for (const POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{39, 19}, POINT{38, 10}, POINT{20, 18}})
        EXPECT_EQ(w->Pixel(p.x, p.y), kBlue) << p.x << "," << p.y;
    EXPECT_EQ(w->Pixel(2, 2), 0u);
    EXPECT_EQ(w->Pixel(20, 10), 0u);

    // Side widths run left, top, right, bottom, so only the top row is drawn.
    w = Paint(L"<Control bordersize=\"0,1,0,0\" bordercolor=\"#FF0000FF\"/>");
    EXPECT_EQ(Count(*w, RECT{0, 0, 40, 1}, [](uint32_t p) { return p == kBlue; }), 40);
    EXPECT_EQ(Count(*w, RECT{0, 1, 40, 20}, [](uint32_t p) { return p != 0; }), 0);

    w = Paint(L"<Control bordersize=\"0,0,3,1\" bordercolor=\"#FF0000FF\"/>");
    // A wide pen is centred on its line: the right side at right - 3 covers 36 to 38.
    EXPECT_EQ(w->Pixel(38, 5), kBlue);
    EXPECT_EQ(w->Pixel(39, 5), 0u);
    // Column 35 stays empty and so does column 39, the outermost, showing the 3-wide pen sits
    // inside the edge.
    EXPECT_EQ(w->Pixel(35, 5), 0u);
    // The 1-pixel bottom side lands on the last row, 19.
    EXPECT_EQ(w->Pixel(5, 19), kBlue);

    // Values keep their leading blanks: only bkcolor skips them, so this border colour reads as 0.
    w = Paint(L"<Control bordersize=\"2\" bordercolor=\"  #FF0000FF\" bkcolor=\"  #FFFF0000\"/>");
    // The bordercolor with leading blanks reads as 0, so the border is invisible and the red
    // background shows even at the corner.
    EXPECT_EQ(w->Pixel(0, 0), kRed);
    EXPECT_EQ(w->Pixel(20, 10), kRed);

    w = Paint(L"<Control bkcolor=\"#FFFF0000\" borderround=\"12,12\"/>");
    // The corner radius is 12 by 12, so the top left pixel lies outside the rounded shape.
    EXPECT_EQ(w->Pixel(0, 0), 0u); // clipped by the rounded corner
    EXPECT_EQ(w->Pixel(20, 10), kRed);

    w = Paint(L"<Control bordersize=\"2\" bordercolor=\"#FF0000FF\" focusbordercolor=\"#FFFF0000\"/>");
    // The control is not focused, so the plain border colour is drawn rather than the focus
    // colour.
    EXPECT_EQ(w->Pixel(0, 0), kBlue);
}

TEST_F(ControlPaint, LayersPaintInOrderAndTheCoverOnTop)
{
    // The order is background colour, then background image limited to its dest rectangle, then
    // border last.
    auto w = Paint(L"<Control bkcolor=\"#FF00FF00\" bkimage=\"file='red.png' dest='0,0,10,10'\" bordersize=\"1\" "
                   L"bordercolor=\"#FF0000FF\"/>");
    EXPECT_EQ(w->Pixel(5, 5), kRed);
    EXPECT_EQ(w->Pixel(20, 10), kGreen);
    EXPECT_EQ(w->Pixel(0, 0), kBlue);

    // A cover control is painted over its parent's background, so the cover's red wins at the
    // centre.
    w = Paint(L"<VerticalLayout bkcolor=\"#FF00FF00\"><Control name=\"cover\" cover=\"true\" bkcolor=\"#FFFF0000\"/>"
              L"</VerticalLayout>");
    EXPECT_EQ(w->Pixel(20, 10), kRed);
}

TEST_F(ControlPaint, ButtonStateImages)
{
    auto w = Paint(L"<Button name=\"b\" normalimage=\"red.png\" hotimage=\"green.png\" pushedimage=\"blue.png\" "
                   L"foreimage=\"file='dot.png' dest='0,0,2,2'\"/>");
    auto* b = w->Find<CButtonUI>(L"b");
    // The normal image fills the whole button, with the fore image drawn over it last.
    EXPECT_EQ(w->Pixel(20, 10), kRed);
    EXPECT_EQ(w->Pixel(0, 0), kBlue); // the fore image last
    b->SetButtonState(UISTATE_HOT);
    w->PaintAll();
    EXPECT_EQ(w->Pixel(20, 10), kGreen);
    b->SetButtonState(UISTATE_PUSHED);
    w->PaintAll();
    EXPECT_EQ(w->Pixel(20, 10), kBlue);
    // A disabled button with no disabled image falls back to the normal image.
    b->SetEnabled(false); // no disabled image: drawn as normal
    w->PaintAll();
    EXPECT_EQ(w->Pixel(20, 10), kRed);
}

TEST_F(ControlPaint, HotForeImageReplacesTheForeImage)
{
    auto w = Paint(L"<Button name=\"b\" hotforeimage=\"file='green.png' dest='0,0,2,2'\" "
                   L"foreimage=\"file='blue.png' dest='0,0,4,4'\"/>");
    // When hot, the hot fore image is drawn in place of the fore image rather than on top of it.
    w->Find<CButtonUI>(L"b")->SetButtonState(UISTATE_HOT);
    w->PaintAll();
    EXPECT_EQ(w->Pixel(0, 0), kGreen);
    // The 4 by 4 fore image is not drawn, so a pixel it alone would cover stays empty.
    EXPECT_EQ(w->Pixel(3, 3), 0u);
}

TEST_F(ControlPaint, FiveStatusImageUsesOneFramePerState)
{
    // normal, pushed and hot take the red, green and blue frames, and disabled the black one; the
    // disabled background colour is covered by the frame.
    auto w = Paint(L"<Button name=\"b\" fivestatusimage=\"five.png\" disabledbkcolor=\"#FF00FF00\"/>");
    auto* b = w->Find<CButtonUI>(L"b");
    EXPECT_EQ(w->Pixel(20, 10), kRed);
    b->SetButtonState(UISTATE_PUSHED);
    w->PaintAll();
    EXPECT_EQ(w->Pixel(20, 10), kGreen);
    b->SetButtonState(UISTATE_HOT);
    w->PaintAll();
    EXPECT_EQ(w->Pixel(20, 10), kBlue);
    b->SetEnabled(false);
    w->PaintAll();
    EXPECT_EQ(w->Pixel(20, 10), 0xFF000000u);

    // A floating button without a size takes one frame's size.
    auto f = Paint(L"<Button name=\"f\" float=\"true\" fivestatusimage=\"five.png\"/>");
    // The float value true carries no position, so the button sits at 0,0 with the 2 by 2 size of
    // one frame.
    EXPECT_EQ(f->manager.FindControl(L"f")->GetPos(), (RECT{0, 0, 2, 2}));
}

TEST_F(ControlPaint, OptionGroupsAndCheckBoxes)
{
    auto w = Paint(L"<VerticalLayout><Option name=\"a\" group=\"g\" selected=\"true\" selectedimage=\"green.png\" "
                   L"normalimage=\"red.png\"/><Option name=\"b\" group=\"g\"/><CheckBox name=\"c\"/></VerticalLayout>",
                   40, 60);
    SkinUITest::NotificationLog log;
    w->manager.AddNotifier(&log);
    auto* a = w->Find<COptionUI>(L"a");
    auto* b = w->Find<COptionUI>(L"b");
    auto* c = w->Find<CCheckBoxUI>(L"c");
    // The group holds the two options; the check box joins no group.
    EXPECT_EQ(w->manager.GetOptionGroupMembers(L"g").size(), 2u);
    // Option a starts selected, so its selected image replaces the normal one.
    EXPECT_EQ(w->Pixel(20, 10), kGreen);

    b->Activate();
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(log.Count(L"click"), 1u);
    // The click is reported once, and only b's selection is reported, not a losing it.
    EXPECT_EQ(log.Count(L"selectchanged"), 1u); // only the newly selected option reports
    b->Activate();
    EXPECT_TRUE(b->IsSelected()); // a grouped option stays selected
    w->PaintAll();
    // With a deselected, its normal red image shows again.
    EXPECT_EQ(w->Pixel(20, 10), kRed);

    c->Activate();
    EXPECT_TRUE(c->IsSelected());
    c->Activate();
    EXPECT_FALSE(c->IsSelected());
    // One report for b plus one for each check box toggle gives 3.
    EXPECT_EQ(log.Count(L"selectchanged"), 3u);
    EXPECT_EQ(c->GetClass(), L"CheckBox");
    EXPECT_NE(c->GetInterface(L"Option"), nullptr);

    c->SetEnabled(false);
    // The click count already reached 4 by this point, counting every Activate so far; disabling
    // adds none, and Activate then returns false.
    EXPECT_EQ(log.Count(L"click"), 4u);
    EXPECT_FALSE(c->Activate());
}

TEST_F(ControlPaint, TextUsesItsColourAndTheDisabledColour)
{
    auto w = Paint(L"<Label name=\"l\" text=\"HHHH\" textcolor=\"#FFFF0000\" disabledtextcolor=\"#FF0000FF\" "
                   L"bkcolor=\"#FFFFFFFF\"/>",
                   80, 30);
    // Enabled text uses its text colour, so reddish pixels appear on the white background.
    EXPECT_GT(Count(*w, RECT{0, 0, 80, 30}, Reddish), 0);
    w->manager.FindControl(L"l")->SetEnabled(false);
    w->PaintAll();
    // Disabled text switches wholly to the disabled colour.
    EXPECT_EQ(Count(*w, RECT{0, 0, 80, 30}, Reddish), 0);
    EXPECT_GT(Count(*w, RECT{0, 0, 80, 30}, Bluish), 0);

    // Text stays inside the text rectangle.
    w = Paint(
        L"<Label text=\"HHHHHHHHHHHHHHHHHHHH\" textcolor=\"#FFFF0000\" textpadding=\"40,0,0,0\" align=\"right\"/>", 80,
        30);
    // A left padding of 40 keeps even right-aligned, overflowing text out of the left half.
    EXPECT_EQ(Count(*w, RECT{0, 0, 40, 30}, [](uint32_t p) { return p != 0; }), 0);
    EXPECT_GT(Count(*w, RECT{40, 0, 80, 30}, Reddish), 0);
}

TEST_F(ControlPaint, EditShowsTipAndPasswordCharacters)
{
    auto w = Paint(L"<Edit name=\"e\" tipvalue=\"HHHH\" tipvaluecolor=\"#FFFF0000\" textcolor=\"#FF0000FF\"/>", 80, 30);
    // With no text, the tip is drawn in the tip colour and the text colour is unused.
    EXPECT_GT(Count(*w, RECT{0, 0, 80, 30}, Reddish), 0);
    EXPECT_EQ(Count(*w, RECT{0, 0, 80, 30}, Bluish), 0);
    EXPECT_EQ(w->Pixel(0, 0), kWhite); // the edit's own white background

    auto* e = w->Find<CEditUI>(L"e");
    e->SetText(L"HHHH");
    w->PaintAll();
    // The box text equals the tip text, so it is still drawn in the tip colour.
    EXPECT_GT(Count(*w, RECT{0, 0, 80, 30}, Reddish), 0); // text equal to the tip shows as the tip
    e->SetText(L"abc");
    w->PaintAll();
    EXPECT_GT(Count(*w, RECT{0, 0, 80, 30}, Bluish), 0);

    auto hidden = Paint(L"<Edit text=\"abc\" password=\"true\" textcolor=\"#FF0000FF\"/>", 80, 30);
    auto stars = Paint(L"<Edit text=\"***\" textcolor=\"#FF0000FF\"/>", 80, 30);
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) differing += hidden->Pixel(x, y) != stars->Pixel(x, y);
    // A password box draws exactly like a box whose text is three asterisks.
    EXPECT_EQ(differing, 0);
}

TEST_F(ControlPaint, ProgressForeImageCoversTheValue)
{
    struct Case {
        const wchar_t* attributes;
        RECT dest;
    };
    // Expected fore image rectangles in a 40 by 20 bar. Value 150 is clamped to 100, so the bar is
    // full. Value 25 is 25 percent of 40, giving 10 columns. An empty range of 100 to 100 gives
    // width 0. Vertically, 25 percent of 20 is 5 rows, filled from the bottom, so the rectangle
    // starts at row 15.
    for (const Case& c : {Case{L"value=\"150\"", RECT{0, 0, 40, 20}}, Case{L"value=\"25\"", RECT{0, 0, 10, 20}},
                          Case{L"min=\"100\" max=\"100\" value=\"100\"", RECT{0, 0, 0, 20}},
                          Case{L"hor=\"false\" value=\"25\"", RECT{0, 15, 40, 20}}}) {
        auto w =
            Paint(std::wstring(L"<Progress name=\"p\" height=\"20\" foreimage=\"file='red.png' corner='1,1,1,1'\" ") +
                  c.attributes + L"/>");
        auto* p = w->Find<CProgressUI>(L"p");
        EXPECT_EQ(p->GetForeImageDest(), c.dest) << c.attributes;
        const RECT& d = c.dest;
        // The solid red image fills its dest exactly, so red pixels equal the dest area, and 0 for
        // the empty range.
        EXPECT_EQ(Count(*w, RECT{0, 0, 40, 20}, [](uint32_t px) { return px == kRed; }), d.Width() * d.Height())
            << c.attributes;
    }
}

TEST_F(ControlPaint, ProgressRangeIsRepairedWhenPainted)
{
    auto w = Paint(L"<Progress name=\"p\" min=\"100\" max=\"100\"/>");
    auto* p = w->Find<CProgressUI>(L"p");
    // Painting repairs a maximum equal to the minimum by making it minimum + 1, which lets 101 be
    // set.
    EXPECT_EQ(p->GetMaxValue(), 101);
    p->SetValue(101);
    EXPECT_EQ(p->GetValue(), 101);
}

TEST(Manager, DirtyRectanglesLayoutAndWindowInit)
{
    Window w(100, 50);
    SkinUITest::NotificationLog log;
    w.manager.AddNotifier(&log);
    platform::Canvas& dc = w.canvas;
    w.manager.Paint(dc, RECT{0, 0, 100, 50});
    // With no root, a paint fills the area with opaque black.
    EXPECT_EQ(dc.PixelAt(10, 10), 0xFF000000u); // no root: black

    ASSERT_NE(w.Build(L"<Window><VerticalLayout name=\"v\" bkcolor=\"#FFFF0000\"><Control name=\"c\" height=\"10\"/>"
                      L"</VerticalLayout></Window>"),
              nullptr);
    // Building only schedules layout; the next dirty paint lays out, sends windowinit and clears
    // the dirty rectangle.
    EXPECT_TRUE(w.manager.IsLayoutPending());
    w.manager.PaintDirty(dc);
    EXPECT_EQ(log.Count(L"windowinit"), 1u);
    EXPECT_EQ(dc.PixelAt(10, 10), kRed);
    EXPECT_TRUE(w.manager.GetDirtyRect().IsEmpty());

    CControlUI* c = w.manager.FindControl(L"c");
    c->SetBkColor(0xFF00FF00);
    // Changing a colour marks only the control's own rectangle, the top 10 rows, as dirty.
    EXPECT_EQ(w.manager.GetDirtyRect(), (RECT{0, 0, 100, 10}));
    c->SetFixedHeight(20);
    w.manager.PaintDirty(dc);
    // A size change is laid out on the next dirty paint, and windowinit is not sent again.
    EXPECT_EQ(c->GetPos(), (RECT{0, 0, 100, 20}));
    EXPECT_EQ(dc.PixelAt(50, 15), kGreen);
    EXPECT_EQ(log.Count(L"windowinit"), 1u);

    c->SetName(L"renamed");
    // Renaming moves the control in the manager's name lookup.
    EXPECT_EQ(w.manager.FindControl(L"c"), nullptr);
    EXPECT_EQ(w.manager.FindControl(L"renamed"), c);
    // Removal from the container takes effect in the lookup once deferred cleanup runs.
    static_cast<IContainerUI*>(w.manager.FindControl(L"v")->GetInterface(L"IContainer"))->Remove(c);
    w.manager.ProcessDeferredCleanup();
    EXPECT_EQ(w.manager.FindControl(L"renamed"), nullptr);
}

TEST(Manager, StopControlEndsPainting)
{
    Window w(40, 20);
    ASSERT_NE(w.Build(L"<Window><HorizontalLayout><Control name=\"a\" bkcolor=\"#FFFF0000\"/><Control name=\"b\" "
                      L"bkcolor=\"#FF00FF00\"/></HorizontalLayout></Window>"),
              nullptr);
    w.PaintAll();
    platform::Canvas partial(40, 20);
    // Painting stops on reaching control b and returns false: a, before it, is drawn, b's half
    // stays empty.
    EXPECT_FALSE(w.manager.GetRoot()->Paint(partial, RECT{0, 0, 40, 20}, w.manager.FindControl(L"b")));
    EXPECT_EQ(partial.PixelAt(5, 5), kRed);
    EXPECT_EQ(partial.PixelAt(35, 5), 0u);
}

TEST(Manager, FloatingChildOutsideTheClientAreaIsPainted)
{
    Window w(40, 40);
    // The container has an inset of 10 on every side; the floating child's position is relative to
    // the container's full rectangle, while the other child fills the inset area.
    ASSERT_NE(w.Build(L"<Window><Container inset=\"10,10,10,10\"><Control float=\"true\" pos=\"0,0,5,5\" "
                      L"bkcolor=\"#FFFF0000\"/><Control bkcolor=\"#FF00FF00\"/></Container></Window>"),
              nullptr);
    w.PaintAll();
    EXPECT_EQ(w.Pixel(2, 2), kRed);
    EXPECT_EQ(w.Pixel(20, 20), kGreen);
    // The inset margin on the right and bottom stays unpainted.
    EXPECT_EQ(w.Pixel(35, 35), 0u);
}

} // namespace

namespace {

using namespace SkinUI;

class TextAndImages : public ::testing::Test {
protected:
    void SetUp() override { SkinUITest::UseSkinFolder(folder.Path()); }
    SkinUITest::ScratchFolder folder;
};

TEST_F(TextAndImages, LanguageTokensAreReplacedWhenDrawn)
{
    SkinUITest::Window tokens(120, 30), plain(120, 30);
    // Token %{7} takes the MultiLanguage value, while %{8}, with no entry, is drawn as written;
    // the label must match the plain one pixel for pixel.
    ASSERT_NE(tokens.Build(L"<Window><MultiLanguage id=\"7\" value=\"Install\"/><Label text=\"%{7} %{8}\"/></Window>"),
              nullptr);
    ASSERT_NE(plain.Build(L"<Window><Label text=\"Install %{8}\"/></Window>"), nullptr);
    tokens.PaintAll();
    plain.PaintAll();
    int differing = 0, ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) {
            differing += tokens.Pixel(x, y) != plain.Pixel(x, y);
            ink += plain.Pixel(x, y) != 0;
        }
    // Requires some ink, so the match cannot come from two empty windows.
    EXPECT_GT(ink, 0);
    EXPECT_EQ(differing, 0);
}

TEST_F(TextAndImages, MultiLineTextIsPlacedVerticallyByHand)
{
    // Returns the first and last rows holding any ink; nothing drawn gives 100, -1.
    const auto inkRows = [&](const wchar_t* valign) {
        SkinUITest::Window w(100, 100);
        EXPECT_NE(
            w.Build(std::wstring(L"<Window><Label text=\"two words\" multiline=\"true\" height=\"100\" valign=\"") +
                    valign + L"\"/></Window>"),
            nullptr);
        w.PaintAll();
        std::pair<int, int> rows{100, -1};
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (w.Pixel(x, y) != 0) rows = {std::min(rows.first, y), std::max(rows.second, y)};
        // Multi-line text is positioned vertically by the control, so each valign must move the
        // ink block.
        return rows;
    };
    const auto top = inkRows(L"top");
    const auto centre = inkRows(L"vcenter");
    const auto bottom = inkRows(L"bottom");
    EXPECT_LT(top.second, 50);
    EXPECT_GT(centre.first, top.first + 10);
    EXPECT_LT(centre.second, bottom.second);
    EXPECT_GT(bottom.first, 50);
}

TEST_F(TextAndImages, SameBackgroundImageIsNotLoadedAgain)
{
    folder.Write("bg.png", SkinUITest::SolidPng(2, 2, 0xFF0000FF));
    SkinUITest::Window w(10, 10);
    CControlUI* root = w.Build(L"<Window><Control bkimage=\"bg.png\"/></Window>");
    ASSERT_NE(root, nullptr);
    folder.Write("bg.png", SkinUITest::SolidPng(2, 2, 0x00FF00FF));
    // The manager's cache entry is dropped after the file on disk changes to green.
    w.manager.RemoveImageEntry(L"bg.png");
    root->SetBkImage(L"bg.png"); // unchanged and loaded: nothing happens
    w.PaintAll();
    // The control still draws its earlier red copy, because the unchanged string loaded nothing.
    EXPECT_EQ(w.Pixel(5, 5), 0xFFFF0000u);
    root->SetBkImage(L"file='bg.png'"); // a new draw string loads the file again
    w.PaintAll();
    EXPECT_EQ(w.Pixel(5, 5), 0xFF00FF00u);
}

TEST_F(TextAndImages, SharedFontsAndImagesServeEveryWindow)
{
    folder.Write("s.png", SkinUITest::SolidPng(1, 1, 0xFF0000FF));
    SkinUITest::Window first(10, 10);
    // Resources marked shared are registered for every window, not just the one whose markup
    // declared them.
    ASSERT_NE(first.Build(L"<Window><Font id=\"5\" name=\"Sans\" size=\"30\" shared=\"true\"/>"
                          L"<Image name=\"s.png\" shared=\"true\"/><Control/></Window>"),
              nullptr);
    SkinUITest::Window second(10, 10);
    ASSERT_NE(second.Build(L"<Window><Control bkimage=\"s.png\"/></Window>"), nullptr);
    ASSERT_NE(second.manager.FindFontEntry(5), nullptr);
    EXPECT_EQ(second.manager.FindFontEntry(5)->iSize, 30);
    // Both managers return the same image object, which the second window draws red.
    EXPECT_EQ(second.manager.FindImage(L"s.png"), first.manager.FindImage(L"s.png"));
    second.PaintAll();
    EXPECT_EQ(second.Pixel(5, 5), 0xFFFF0000u);
}

} // namespace

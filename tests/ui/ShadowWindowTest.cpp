// The shadow following its window: what each message of the window does to the shadow,
// observed through a stand-in layered window (the dummy video driver has no compositor).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "support/WindowHarness.h"
#include "ui/WindowShadow.h"

namespace {

using platform::Rect;
using platform::WindowHandle;

// What the shadow asked of its layered window, in order.
struct ShadowLog {
    // Each call is kept as a string such as "move 35,55", so a whole sequence compares in one
    // EXPECT_EQ.
    std::vector<std::string> calls;
    Rect lastRect;
    platform::PixelImage lastPixels;
    // Counts live FakeLayeredWindow objects: the constructor adds one and the destructor removes
    // one, which shows whether the shadow's window was destroyed.
    int alive = 0;
    bool refuse = false; // the factory makes nothing, as without a compositor

    int Count(const std::string& call) const
    {
        int n = 0;
        // A match adds true as 1, so only exact matches are counted.
        for (const std::string& c : calls) n += c == call;
        return n;
    }
};

// Shared by the factory and the fakes, and replaced by a fresh log in SetUp before each test.
ShadowLog g_log;

// Records every request of the shadow into g_log and accepts every Update, so tests see the calls
// in order and the last rect and pixels drawn.
class FakeLayeredWindow : public platform::LayeredWindow {
public:
    FakeLayeredWindow() { ++g_log.alive; }
    ~FakeLayeredWindow() override { --g_log.alive; }
    void Show() override { g_log.calls.push_back("show"); }
    void Hide() override { g_log.calls.push_back("hide"); }
    void Move(int x, int y) override { g_log.calls.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
    bool Update(const Rect& rect, const platform::PixelImage& pixels) override
    {
        g_log.calls.push_back("update");
        g_log.lastRect = rect;
        g_log.lastPixels = pixels;
        return true;
    }
};

class ShadowWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // SetupClass takes effect once per process. The factory therefore stays for the whole
        // suite and reads g_log.refuse at each call instead of being replaced per test.
        CWindowShadow::SetupClass(
            [](platform::WindowSystem&, WindowHandle) -> std::unique_ptr<platform::LayeredWindow> {
                if (g_log.refuse) return nullptr;
                return std::make_unique<FakeLayeredWindow>();
            });
    }
    void SetUp() override
    {
        ASSERT_TRUE(h.IsOpen());
        // Each test starts with no calls, no live windows and refuse off.
        g_log = ShadowLog{};
    }
    // The installer skin's shadow: 12 pixels larger, 5 up and left.
    static void Configure(CWindowShadow& shadow)
    {
        shadow.SetSize(6);
        shadow.SetSharpness(10);
        shadow.SetDarkness(20);
        shadow.SetPosition(1, 1);
        shadow.SetColor(0x26003B76);
    }
    platform::testing::WindowHarness h;
};

TEST_F(ShadowWindowTest, SetupHappensOncePerProcess)
{
    // SetUpTestSuite has already installed a factory, so this second one is rejected.
    EXPECT_FALSE(CWindowShadow::SetupClass([](platform::WindowSystem&, WindowHandle) { return nullptr; }));
}

TEST_F(ShadowWindowTest, AShownWindowGetsItsShadowAtOnceAroundIt)
{
    const WindowHandle window = h.Create(Rect{100, 100, 300, 250});
    h.Pump();
    CWindowShadow shadow;
    Configure(shadow); // before Create: nothing to redraw yet
    ASSERT_TRUE(shadow.Create(h.System(), window));
    EXPECT_EQ(shadow.GetStatus(), 7);
    EXPECT_EQ(g_log.calls, (std::vector<std::string>{"show", "update"}));
    // The left edge is 100 + 1 − 6 = 95 (window plus position minus size) and the right edge is
    // 300 + 1 + 6 = 307. The image is 200 + 12 = 212 by 150 + 12 = 162.
    EXPECT_EQ(g_log.lastRect, (Rect{95, 95, 307, 257}));
    EXPECT_EQ(g_log.lastPixels.width, 212);
    EXPECT_EQ(g_log.lastPixels.height, 162);

    // A setter redraws a shown shadow; a refused value does not.
    g_log.calls.clear();
    EXPECT_TRUE(shadow.SetDarkness(150));
    // Because 21 is refused, the darkness change alone accounts for the single update.
    EXPECT_FALSE(shadow.SetSize(21));
    EXPECT_EQ(g_log.calls, (std::vector<std::string>{"update"}));

    // Moving only repositions it.
    g_log.calls.clear();
    h.System().MoveWindow(window, Rect{40, 60, 240, 210});
    // 35,55 is 40 + 1 − 6 and 60 + 1 − 6, the same offsets as above, with no redraw.
    EXPECT_EQ(g_log.calls, (std::vector<std::string>{"move 35,55"}));
    // The window's own procedure still sees its messages.
    EXPECT_FALSE(h.Messages(platform::WM_MOVE, window).empty());
}

TEST_F(ShadowWindowTest, AHiddenWindowsShadowIsDrawnAtItsFirstPaint)
{
    const WindowHandle window = h.Create(Rect{10, 20, 110, 70}, {}, {}, false);
    CWindowShadow shadow;
    ASSERT_TRUE(shadow.Create(h.System(), window));
    EXPECT_EQ(shadow.GetStatus(), CWindowShadow::kEnabled);
    EXPECT_TRUE(g_log.calls.empty());

    h.System().ShowWindow(window, platform::SW_SHOWNA); // activation would draw it at once
    EXPECT_EQ(shadow.GetStatus(), 7);
    // Showing without activation only marks the drawing as pending, and the drawing happens at the
    // next paint.
    EXPECT_TRUE(shadow.IsUpdatePending());
    EXPECT_EQ(g_log.Count("update"), 0);
    h.Pump(); // WM_PAINT
    EXPECT_FALSE(shadow.IsUpdatePending());
    EXPECT_EQ(g_log.Count("update"), 1);
    // Default settings: size 0, offset (5, 5).
    EXPECT_EQ(g_log.lastRect, (Rect{15, 25, 115, 75}));

    h.System().ShowWindow(window, platform::SW_HIDE);
    EXPECT_EQ(shadow.GetStatus(), CWindowShadow::kEnabled);
    // Hiding the window hides the shadow and leaves only kEnabled in the status.
    EXPECT_EQ(g_log.calls.back(), "hide");
}

TEST_F(ShadowWindowTest, ShrinkingRedrawsAtOnceGrowingWaitsForThePaint)
{
    const WindowHandle window = h.Create(Rect{0, 0, 200, 100});
    h.Pump();
    CWindowShadow shadow;
    ASSERT_TRUE(shadow.Create(h.System(), window));
    // The shadow is shown, but with no size message lastSize is still 0.
    h.System().MoveWindow(window, Rect{0, 0, 200, 100}); // nothing changes, nothing is sent
    EXPECT_EQ(shadow.GetLastSize(), 0u);

    struct Step {
        int width, height;
        bool pending;
    };
    // lastSize starts at 0, so the first size is growth.
    for (const Step step : {Step{300, 150, true}, Step{250, 150, false}, Step{250, 160, true}, Step{100, 50, false}}) {
        // Each step begins after the previous step's paint, with nothing pending.
        h.Pump();
        g_log.calls.clear();
        h.System().MoveWindow(window, Rect{0, 0, step.width, step.height});
        EXPECT_EQ(shadow.IsUpdatePending(), step.pending) << step.width << "x" << step.height;
        EXPECT_EQ(g_log.Count("update"), step.pending ? 0 : 1) << step.width << "x" << step.height;
        // The size is packed with width in the low 16 bits and height above, so 300x150 gives 300
        // | 150 << 16 = 9830700.
        EXPECT_EQ(shadow.GetLastSize(), static_cast<uint32_t>(step.width | step.height << 16));
    }
    h.Pump();
    EXPECT_FALSE(shadow.IsUpdatePending());
    // The last drawing uses the default offset 5 and size 0: 0 + 5 = 5 and 100 + 5 = 105.
    EXPECT_EQ(g_log.lastRect, (Rect{5, 5, 105, 55}));
}

TEST_F(ShadowWindowTest, MaximisingOrMinimisingHidesTheShadowRestoringShowsIt)
{
    const WindowHandle window = h.Create();
    h.Pump();
    CWindowShadow shadow;
    ASSERT_TRUE(shadow.Create(h.System(), window));
    for (const int command : {platform::SW_SHOWMAXIMIZED, platform::SW_MINIMIZE}) {
        g_log.calls.clear();
        h.System().ShowWindow(window, command);
        // Each of the two commands takes the shadow away with exactly one hide, and restoring
        // brings it back with exactly one show.
        EXPECT_EQ(shadow.GetStatus() & CWindowShadow::kShadowShown, 0) << command;
        EXPECT_EQ(g_log.Count("hide"), 1) << command;
        g_log.calls.clear();
        h.System().ShowWindow(window, platform::SW_RESTORE);
        EXPECT_EQ(shadow.GetStatus(), 7) << command;
        EXPECT_EQ(g_log.Count("show"), 1) << command;
        // Consumes the paint after restoring, so the next command starts with nothing pending.
        h.Pump();
    }
    // Created over a maximised window: enabled and parent shown, but no shadow.
    CWindowShadow second;
    const WindowHandle other = h.Create();
    h.System().ShowWindow(other, platform::SW_SHOWMAXIMIZED);
    ASSERT_TRUE(second.Create(h.System(), other));
    EXPECT_EQ(second.GetStatus(), CWindowShadow::kEnabled | CWindowShadow::kParentShown);
}

TEST_F(ShadowWindowTest, ActivationRedrawsAShownShadow)
{
    const WindowHandle window = h.Create();
    const WindowHandle other = h.Create(Rect{400, 100, 500, 200});
    h.Pump();
    // The window has focus before the shadow exists, so the first SetFocus below deactivates it.
    h.System().SetFocus(window);
    CWindowShadow shadow;
    ASSERT_TRUE(shadow.Create(h.System(), window));
    g_log.calls.clear();
    h.System().SetFocus(other);
    h.System().SetFocus(window);
    EXPECT_EQ(g_log.Count("update"), 2); // deactivated, then activated
    // Ending a move or resize loop redraws once more.
    h.System().SendMessage(window, platform::WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(g_log.Count("update"), 3);
}

TEST_F(ShadowWindowTest, TheShadowGoesWithItsWindowAndAWindowOutlivesItsShadow)
{
    const WindowHandle window = h.Create();
    h.Pump();
    {
        CWindowShadow shadow;
        ASSERT_TRUE(shadow.Create(h.System(), window));
        // Create made exactly one layered window, and leaving the scope destroys it along with the
        // shadow.
        EXPECT_EQ(g_log.alive, 1);
    }
    EXPECT_EQ(g_log.alive, 0);
    // The subclass stays in front of the window's procedure but finds no shadow any more.
    h.log.clear();
    h.System().MoveWindow(window, Rect{0, 0, 50, 50});
    h.Pump();
    // WM_SIZE still reaches the window's own procedure after its shadow is gone.
    EXPECT_FALSE(h.Messages(platform::WM_SIZE, window).empty());

    CWindowShadow shadow;
    ASSERT_TRUE(shadow.Create(h.System(), window));
    EXPECT_EQ(g_log.alive, 1);
    // Destroying the window also destroys the shadow's layered window and clears every status bit.
    h.System().DestroyWindow(window);
    EXPECT_EQ(g_log.alive, 0);
    EXPECT_EQ(shadow.GetStatus(), 0);
    shadow.Update(window); // a stale window: nothing happens
    EXPECT_EQ(g_log.alive, 0);
}

TEST_F(ShadowWindowTest, WithoutALayeredWindowThereIsNoShadowAndTheWindowWorks)
{
    // The suite factory reads this flag, so Create gets no layered window here.
    g_log.refuse = true;
    const WindowHandle window = h.Create();
    CWindowShadow shadow;
    EXPECT_FALSE(shadow.Create(h.System(), window));
    EXPECT_EQ(shadow.GetStatus(), 0);
    h.System().MoveWindow(window, Rect{0, 0, 50, 50});
    h.Pump();
    EXPECT_FALSE(h.Messages(platform::WM_SIZE, window).empty());
    // No layered window was ever made, so nothing was recorded.
    EXPECT_TRUE(g_log.calls.empty());
}

// A 12 x 12 image, a distinct colour in each cell of a 4-pixel nine-grid.
std::string WriteNineGridImage()
{
    // Cell (row, column) gets grey (row·3 + column + 1) × 0x101010 at full alpha. This gives
    // top-left 0xFF101010, top centre 0xFF202020, left centre 0xFF404040 and bottom-right
    // 0xFF909090.
    platform::Canvas canvas(12, 12);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            canvas.FillRect(Rect{column * 4, row * 4, column * 4 + 4, row * 4 + 4},
                            0xFF000000u | static_cast<uint32_t>(row * 3 + column + 1) * 0x101010u);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("shadow-image-" + std::to_string(::getpid()) + ".png")).string();
    EXPECT_TRUE(canvas.WritePng(path));
    return path;
}

TEST_F(ShadowWindowTest, ImageModeStretchesTheImageAroundTheWindowWithTheCentreLeftEmpty)
{
    const std::string path = WriteNineGridImage();
    const std::wstring widePath(path.begin(), path.end());
    CWindowShadow shadow;
    const auto attributes = [&](std::wstring_view name) -> const std::wstring* {
        // The strings are static, so the returned pointers stay valid after the lambda returns.
        // Names not listed give nullptr.
        static const std::wstring show = L"true", corner = L"3,3,3,3", hole = L"1,1,1,1";
        if (name == L"showshadow") return &show;
        if (name == L"shadowimage") return &widePath;
        if (name == L"shadowcorner") return &corner;
        if (name == L"shadowholeoffset") return &hole;
        return nullptr;
    };
    ASSERT_TRUE(ConfigureShadow(shadow, attributes));
    ASSERT_TRUE(shadow.HasImage());
    // The 3-pixel corners place the image 3 pixels up and left of the window.
    EXPECT_EQ(shadow.Origin(), std::make_pair(-3, -3));

    const platform::PixelImage pixels = shadow.Render(100, 50, {});
    ASSERT_EQ(pixels.width, 106);
    // 100 + 3 + 3 and 50 + 3 + 3: the corners extend the window on every side.
    ASSERT_EQ(pixels.height, 56);
    EXPECT_EQ(pixels.At(0, 0), 0xFF101010u);    // top-left corner cell, unscaled
    EXPECT_EQ(pixels.At(105, 55), 0xFF909090u); // bottom-right corner cell
    EXPECT_EQ(pixels.At(50, 1), 0xFF202020u);   // top edge
    EXPECT_EQ(pixels.At(50, 28), 0u);           // under the window: nothing
    EXPECT_EQ(pixels.At(4, 28), 0u);            // the centre begins 4 pixels in
    EXPECT_EQ(pixels.At(3, 28), 0xFF404040u);   // left edge

    const WindowHandle window = h.Create(Rect{100, 100, 200, 150});
    h.Pump();
    ASSERT_TRUE(shadow.Create(h.System(), window));
    // 100 − 3 = 97 and 200 + 3 = 203, so the image's origin decides the rectangle rather than the
    // size and offset.
    EXPECT_EQ(g_log.lastRect, (Rect{97, 97, 203, 153}));
    h.System().MoveWindow(window, Rect{10, 10, 110, 60});
    // The new position is 10 − 3 = 7 on both axes.
    EXPECT_EQ(g_log.calls.back(), "move 7,7");

    // An image that cannot be loaded keeps the mode there is.
    EXPECT_FALSE(shadow.SetImage(L"/nonexistent/shadow.png", Rect{}, Rect{}));
    EXPECT_TRUE(shadow.HasImage());
    std::filesystem::remove(path);
}

} // namespace

// Response of a live window: from a mouse move onto the install button of the embedded
// sample skin's main window until the button's changed rectangle is presented. The peer,
// measured in the same run on the same window, is a repaint and present of the whole window.
// Also reports which rectangles a hover change presents (only the button's should be).
//   bench_uilib_response [ROUNDS]   (default 300; SDL_VIDEODRIVER=dummy or a real display)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/window/SyntheticInput.h"
#include "platform/window/WindowSystem.h"
#include "uilib/SkinResources.h"
#include "uilib/WindowImplBase.h"

namespace {

using namespace platform;

// Summary of one sample of round times in milliseconds: the middle value, and the values a tenth
// and nine tenths of the way through the sorted sample.
struct Stats {
    double median = 0;
    double p10 = 0;
    double p90 = 0;
};

// Takes the sample by value, so sorting leaves the caller's vector alone. Each index is q times (n
// - 1), truncated: with 300 samples the median is element 149 (from 149.5), p10 is element 29
// (from 29.9) and p90 is element 269 (from 269.1).
Stats Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1))]; };
    return Stats{at(0.5), at(0.1), at(0.9)};
}

// Makes the base class build its skin from MainWnd.xml inside archive resource 147, with an empty
// skin directory.
class MainWindow : public SkinUI::WindowImplBase {
public:
    using WindowImplBase::WindowImplBase;
    std::wstring_view GetWindowClassName() const override { return L"BenchWindow"; }
    std::wstring GetSkinDirectory() const override { return {}; }
    std::wstring GetSkinMarkupName() const override { return L"MainWnd.xml"; }
    SkinUI::SkinSource GetSkinSource() const override { return SkinUI::SkinSource::ArchiveResource; }
    int GetSkinResourceId() const override { return 147; }
};

// Dispatches until a present happened (or nothing is left); milliseconds from `start`.
double UntilPresented(WindowSystem& system, const bool& presented, std::chrono::steady_clock::time_point start)
{
    Message message;
    // The flag is checked before each peek, so the loop stops right after the dispatch whose
    // present set it. A timeout of 0 means no waiting, so an empty queue also ends the loop and
    // the time is still returned.
    while (!presented && system.PeekMessage(message, 0))
        if (!SkinUI::CManagerUI::TranslateMessage(message)) system.DispatchMessage(message);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for a non-numeric argument, which max raises to 10.
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    auto opened = WindowSystem::Open();
    if (!opened.system) {
        std::fprintf(stderr, "bench_uilib_response: %s\n", opened.error.c_str());
        return 1;
    }
    WindowSystem& system = *opened.system;
    // Set before Create, which builds the skin; the root is checked right after.
    SkinUI::SetArchiveFormat7z(true);
    MainWindow window(system);
    SkinUI::CWindowWnd::CreateOptions options;
    options.visible = true;
    if (window.Create({}, L"bench", 100, 100, 600, 400, options).IsNull() || !window.GetManager().GetRoot()) {
        std::fprintf(stderr, "bench_uilib_response: the sample skin did not build\n");
        return 1;
    }
    SyntheticInput input(system);
    const WindowHandle w = window.GetHWND();
    bool presented = false;
    std::vector<Rect> lastRects;
    // Called on every present; it keeps only the rectangles of the latest one.
    system.SetPresentListener([&](WindowHandle, const std::vector<Rect>& rects) {
        presented = true;
        lastRects = rects;
    });
    // Drains the startup messages; the time returned here is not used.
    UntilPresented(system, presented, std::chrono::steady_clock::now()); // first layout and paint

    SkinUI::CControlUI* button = window.GetManager().FindControl(L"defaultInstallBtn");
    if (!button) return 1;
    // Read after the first layout, so these are the button's laid-out coordinates.
    const Rect buttonRect = button->GetPos();
    const Point onButton{(buttonRect.left + buttonRect.right) / 2, (buttonRect.top + buttonRect.bottom) / 2};
    // Same x, 20 pixels below the button. For example, a button at 400,300 to 520,340 gives
    // onButton 460,320 and offButton 460,360.
    const Point offButton{onButton.x, buttonRect.bottom + 20};

    std::vector<double> hover;
    bool onlyButton = true;
    // Five extra rounds run as warm-up and are discarded.
    for (int i = 0; i < rounds + 5; ++i) {
        // Moving off first, and draining that present, makes each timed move a real change from
        // not hovered to hovered.
        input.MouseMove(w, offButton);
        presented = false;
        UntilPresented(system, presented, std::chrono::steady_clock::now());
        presented = false;
        const auto start = std::chrono::steady_clock::now();
        input.MouseMove(w, onButton);
        const double ms = UntilPresented(system, presented, start);
        if (i < 5) continue; // warm-up
        hover.push_back(ms);
        // Passes only when the last present was exactly one rectangle equal to the button's.
        if (lastRects != std::vector<Rect>{buttonRect}) onlyButton = false;
    }

    std::vector<double> full;
    for (int i = 0; i < rounds + 5; ++i) {
        presented = false;
        const auto start = std::chrono::steady_clock::now();
        // If UpdateWindow presents at once, the flag is already set and UntilPresented only reads
        // the clock.
        system.InvalidateRect(w);
        system.UpdateWindow(w);
        const double ms = UntilPresented(system, presented, start);
        if (i >= 5) full.push_back(ms);
    }

    const Stats h = Summarise(hover);
    const Stats f = Summarise(full);
    std::printf("hover onto the button until presented: median %.3f ms (p10 %.3f, p90 %.3f), %d rounds\n", h.median,
                h.p10, h.p90, rounds);
    std::printf("peer, whole-window repaint and present:  median %.3f ms (p10 %.3f, p90 %.3f)\n", f.median, f.p10,
                f.p90);
    // Prints 0 instead of dividing when the peer median is 0.
    std::printf("hover / whole window: %.2f\n", f.median > 0 ? h.median / f.median : 0.0);
    std::printf("presented on hover: %s (button %d,%d,%d,%d)\n", onlyButton ? "the button's rectangle only" : "MORE",
                buttonRect.left, buttonRect.top, buttonRect.right, buttonRect.bottom);
    // The exit status reports the rectangle check, not the timings.
    return onlyButton ? 0 : 1;
}

// Tried by hand under a real X server with a compositing manager; never run by ctest.
// Opens a white 600 x 400 window with the installer skin's shadow and runs until closed:
//   shadow_try [darkness] [seconds]
#include <cstdio>
#include <cstdlib>

#include "platform/window/WindowSystem.h"
#include "ui/WindowShadow.h"

// Opens the platform window system and registers a shadow factory that prints why no layered
// window could be made. It then creates a non-resizable white window with 4-pixel round corners. A
// CWindowShadow is attached with the installer skin's settings, and only its darkness comes from
// the command line. The message loop runs until the window is destroyed or the timer set from the
// second argument fires.
int main(int argc, char** argv)
{
    // std::atoi gives 0 for text that is not a number, so a bad argument passes darkness 0 rather
    // than the default 20.
    const int darkness = argc > 1 ? std::atoi(argv[1]) : 20;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    auto opened = platform::WindowSystem::Open();
    // Without a window system there is nothing to show, so its error is printed and the exit code
    // is 2.
    if (!opened.system) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        return 2;
    }
    platform::WindowSystem& system = *opened.system;
    // The factory is installed before any shadow is created, because Create gets its layered
    // window through it.
    CWindowShadow::SetupClass([](platform::WindowSystem& s, platform::WindowHandle owner) {
        platform::LayeredWindowResult made = platform::CreateLayeredWindow(s, owner);
        if (!made.window) std::fprintf(stderr, "no shadow: %s\n", made.whyNot.c_str());
        return std::move(made.window);
    });

    platform::WindowCreateParams params;
    params.title = L"shadow try";
    params.x = 300;
    params.y = 200;
    params.width = 600;
    params.height = 400;
    params.resizable = false;
    params.procedure = [&system](platform::WindowHandle w, uint32_t m, platform::WParam wp, platform::LParam lp) {
        // Each paint fills the update rectangle with opaque white, so the shadow is seen against a
        // plain window.
        if (m == platform::WM_PAINT) {
            platform::PaintScope paint = system.BeginPaint(w);
            if (paint.IsValid()) paint.GetCanvas().FillRect(paint.UpdateRect(), 0xFFFFFFFF);
            return platform::LResult{0};
        }
        // Closing the window posts quit, which makes GetMessage return false and ends the loop
        // below.
        if (m == platform::WM_DESTROY) system.PostQuitMessage(0);
        return system.DefaultProcedure(w, m, wp, lp);
    };
    const platform::WindowHandle window = system.CreateWindow(params);
    system.SetRoundCorners(window, 4, 4);

    CWindowShadow shadow;
    const bool created = shadow.Create(system, window);
    std::fprintf(stderr, "shadow created: %s\n", created ? "yes" : "no");
    shadow.SetSize(6);
    shadow.SetSharpness(10);
    shadow.SetDarkness(darkness);
    shadow.SetPosition(1, 1);
    shadow.SetColor(0x26003B76);
    system.ShowWindow(window, platform::SW_SHOW);
    // Timer 1 fires after seconds × 1000 ms, 60 000 ms by default, and the loop breaks on the
    // first WM_TIMER without dispatching it.
    system.SetTimer(window, 1, static_cast<uint32_t>(seconds) * 1000);
    platform::Message message;
    while (system.GetMessage(message)) {
        if (message.message == platform::WM_TIMER) break;
        system.DispatchMessage(message);
    }
    return 0;
}

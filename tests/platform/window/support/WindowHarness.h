#pragma once
// Headless windows for tests: opens the window system (the dummy video driver is set by
// the test runner), makes windows whose procedure records every message and paints, runs
// the loop until it is idle, and injects input as a person's would arrive.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/window/SyntheticInput.h"
#include "platform/window/WindowSystem.h"

namespace platform::testing {

class WindowHarness {
public:
    // Extra handling for one window; return true when the message was handled, with `result`.
    using Handler = std::function<bool(WindowHandle, uint32_t, WParam, LParam, LResult& result)>;

    WindowHarness()
    {
        auto opened = WindowSystem::Open();
        system_ = std::move(opened.system);
        if (!system_) ADD_FAILURE() << "window system did not open: " << opened.error;
        else input_ = std::make_unique<SyntheticInput>(*system_);
    }

    WindowSystem& System() { return *system_; }
    SyntheticInput& Input() { return *input_; }
    bool IsOpen() const { return system_ != nullptr; }

    // A shown window at (x, y) whose procedure records its messages, fills WM_PAINT's
    // rectangle with `paintColour` and leaves the rest to the default procedure.
    WindowHandle Create(Rect rect = {100, 100, 300, 250}, WindowHandle owner = {}, Handler handler = {},
                        bool visible = true)
    {
        WindowCreateParams params;
        params.owner = owner;
        params.title = L"test";
        params.x = rect.left;
        params.y = rect.top;
        params.width = rect.Width();
        params.height = rect.Height();
        params.visible = visible;
        params.procedure = [this, handler](WindowHandle w, uint32_t m, WParam wp, LParam lp) -> LResult {
            log.push_back(Message{w, m, wp, lp, 0});
            LResult result = 0;
            if (handler && handler(w, m, wp, lp, result)) return result;
            if (m == WM_PAINT) {
                PaintScope paint = system_->BeginPaint(w);
                if (paint.IsValid()) paint.GetCanvas().FillRect(paint.UpdateRect(), paintColour);
                return 0;
            }
            return system_->DefaultProcedure(w, m, wp, lp);
        };
        return system_->CreateWindow(params);
    }

    // Dispatches until nothing is left to do right now.
    void Pump()
    {
        Message message;
        while (system_->PeekMessage(message, 0)) {
            if (message.message == WM_QUIT) {
                quitSeen = true;
                continue;
            }
            system_->DispatchMessage(message);
        }
    }

    // Dispatches for about `ms` milliseconds (for timers).
    void PumpFor(int ms)
    {
        const uint64_t end = MonotonicMs() + static_cast<uint64_t>(ms);
        Message message;
        for (uint64_t now = MonotonicMs(); now < end; now = MonotonicMs())
            if (system_->PeekMessage(message, static_cast<int>(end - now))) system_->DispatchMessage(message);
    }

    // The recorded messages of one kind for one window (or any window with a null handle).
    std::vector<Message> Messages(uint32_t kind, WindowHandle window = {}) const
    {
        std::vector<Message> found;
        for (const Message& m : log)
            if (m.message == kind && (window.IsNull() || m.window == window)) found.push_back(m);
        return found;
    }

    // The recorded kinds for one window, in order, keeping only those listed.
    std::vector<uint32_t> Sequence(WindowHandle window, const std::vector<uint32_t>& kinds) const
    {
        std::vector<uint32_t> found;
        for (const Message& m : log)
            if (m.window == window && std::find(kinds.begin(), kinds.end(), m.message) != kinds.end())
                found.push_back(m.message);
        return found;
    }

    std::vector<Message> log;
    uint32_t paintColour = 0xFF336699;
    bool quitSeen = false;

private:
    std::unique_ptr<WindowSystem> system_;
    std::unique_ptr<SyntheticInput> input_;
};

} // namespace platform::testing

#pragma once
// What a manager needs from the native window it is bound to. The interactive window
// layer implements it over a real window; HeadlessWindow stands in without a display.

#include "platform/window/WindowHandle.h"
#include "uilib/UIDefs.h"

namespace platform {
class WindowSystem;
}

namespace SkinUI {

class IWindowHost {
public:
    virtual ~IWindowHost() = default;
    virtual SIZE GetClientSize() const = 0;
    // Resizes the client area without moving, activating or changing the Z order.
    virtual void ResizeClient(int cx, int cy) = 0;
    // A part of the client area needs painting.
    virtual void InvalidateRect(const RECT& rc) = 0;
    // The native window behind the host, for input, timers and painting; none without a display.
    virtual platform::WindowSystem* GetSystem() const { return nullptr; }
    virtual platform::WindowHandle GetHandle() const { return {}; }
};

// A real window of the window system.
class NativeWindowHost : public IWindowHost {
public:
    NativeWindowHost(platform::WindowSystem& system, platform::WindowHandle window) : system_(system), window_(window)
    {
    }
    SIZE GetClientSize() const override;
    void ResizeClient(int cx, int cy) override;
    void InvalidateRect(const RECT& rc) override;
    platform::WindowSystem* GetSystem() const override { return &system_; }
    platform::WindowHandle GetHandle() const override { return window_; }

private:
    platform::WindowSystem& system_;
    platform::WindowHandle window_;
};

// A window that exists only as a size: for painting into a canvas without a display.
class HeadlessWindow : public IWindowHost {
public:
    HeadlessWindow(int cx, int cy) : size_{cx, cy} {}
    SIZE GetClientSize() const override { return size_; }
    void ResizeClient(int cx, int cy) override { size_ = SIZE{cx, cy}; }
    void InvalidateRect(const RECT&) override {}

private:
    SIZE size_;
};

} // namespace SkinUI

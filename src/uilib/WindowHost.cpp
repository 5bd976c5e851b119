/*
 * Implements NativeWindowHost by forwarding each request to the window system for its one window.
 */
#include "uilib/WindowHost.h"

#include "platform/window/WindowSystem.h"

namespace SkinUI {

SIZE NativeWindowHost::GetClientSize() const
{
    const RECT rc = system_.GetClientRect(window_);
    return SIZE{rc.Width(), rc.Height()};
}

void NativeWindowHost::ResizeClient(int cx, int cy)
{
    // Keeps the window's top-left corner and gives its outer rectangle the new size.
    RECT rc = system_.GetWindowRect(window_);
    rc.right = rc.left + cx;
    rc.bottom = rc.top + cy;
    system_.MoveWindow(window_, rc);
}

void NativeWindowHost::InvalidateRect(const RECT& rc)
{
    system_.InvalidateRect(window_, rc);
}

} // namespace SkinUI

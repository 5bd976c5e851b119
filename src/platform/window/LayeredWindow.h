#pragma once
// A window that shows premultiplied ARGB pixels with per-pixel alpha, lets every click
// through, never takes activation and stays just below the window that owns it: the drop
// shadow's surface. It exists only where the display server can show per-pixel alpha
// (X11 while a compositing manager runs); elsewhere creation says why not, and the caller
// goes on without it.

#include <memory>
#include <string>

#include "platform/canvas/Geometry.h"
#include "platform/canvas/PixelImage.h"
#include "platform/window/WindowHandle.h"

namespace platform {

class WindowSystem;

class LayeredWindow {
public:
    virtual ~LayeredWindow() = default;
    // Neither takes activation or focus from any window.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Screen coordinates of the top-left corner; the size and pixels stay.
    virtual void Move(int x, int y) = 0;
    // Places the window over screenRect and gives it the pixels (rows top-down, of the
    // rectangle's size); a size mismatch is refused with false.
    virtual bool Update(const Rect& screenRect, const PixelImage& pixels) = 0;
};

struct LayeredWindowResult {
    std::unique_ptr<LayeredWindow> window; // null when not available
    std::string whyNot;
};

// A hidden layered window owned by `owner`, which must be a window of `system`.
LayeredWindowResult CreateLayeredWindow(WindowSystem& system, WindowHandle owner);

} // namespace platform

#pragma once
// The display server's window behind a handle, for the window layer's own files that talk
// to the display server directly (internal).

#include "platform/window/WindowHandle.h"

struct SDL_Window;

namespace platform {

class WindowSystem;

struct NativeWindowAccess {
    // Null for a stale handle.
    static SDL_Window* SdlWindow(const WindowSystem& system, WindowHandle window);
};

} // namespace platform

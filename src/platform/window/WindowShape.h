#pragma once
// Shaping a window's outline through the display server (internal).

#include <vector>

#include "platform/window/WindowOutline.h"

struct SDL_Window;

namespace platform {

// Gives the window the outline of the given rows (one per window row); false when the
// display server has no way to shape windows (then nothing changes).
bool ShapeWindow(SDL_Window* window, const std::vector<RowSpan>& rows);

// Requests still under way for a window the program has just destroyed (focus hand-over,
// window-manager messages) can come back from the X server as BadWindow; Xlib's default
// answer to any error is to end the process. Such errors are ignored from now on; the
// others keep their previous handling. Nothing happens on other display servers.
void TolerateErrorsForDestroyedWindows();

} // namespace platform

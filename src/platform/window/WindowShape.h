#pragma once
// Shaping a window's outline through the display server (internal).

#include <vector>

#include "platform/window/WindowOutline.h"

struct SDL_Window;

namespace platform {

// Gives the window the outline of the given rows (one per window row); false when the
// display server has no way to shape windows (then nothing changes).
bool ShapeWindow(SDL_Window* window, const std::vector<RowSpan>& rows);

} // namespace platform

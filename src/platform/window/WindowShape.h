#pragma once
// Shaping a window's outline through the display server (internal).

struct SDL_Window;

namespace platform {

// Gives the window a rounded-rectangle outline of the given size; false when the display
// server has no way to shape windows (then nothing changes).
bool ShapeRoundedWindow(SDL_Window* window, int width, int height, int ellipseWidth, int ellipseHeight);

} // namespace platform

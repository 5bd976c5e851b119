#pragma once
// Shaping a window's outline through the display server (internal).

struct SDL_Window;

namespace platform {

// Gives the window a rounded-rectangle outline of the given size; false when the display
// server has no way to shape windows (then nothing changes).
bool ShapeRoundedWindow(SDL_Window* window, int width, int height, int ellipseWidth, int ellipseHeight);

// Requests still under way for a window the program has just destroyed (focus hand-over,
// window-manager messages) can come back from the X server as BadWindow; Xlib's default
// answer to any error is to end the process. Such errors are ignored from now on; the
// others keep their previous handling. Nothing happens on other display servers.
void TolerateErrorsForDestroyedWindows();

} // namespace platform

#pragma once
// Input made up as a person's would arrive from the display server: it goes through the same
// translation as real input (capture, enable state, double clicks, key codes, IME), so
// headless runs exercise the real paths. Window thread only.

#include <cstdint>
#include <string_view>

#include "platform/canvas/Geometry.h"
#include "platform/window/WindowHandle.h"

namespace platform {

class WindowSystem;

enum class MouseButton { Left, Right, Middle };

// Modifier keys held with a key.
struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

class SyntheticInput {
public:
    explicit SyntheticInput(WindowSystem& system) : system_(system) {}

    // Client coordinates of `window`. False for a stale window or an unknown key.
    bool MouseMove(WindowHandle window, Point point);
    // `clicks` counts presses in quick succession: 2 is the second press of a double click.
    bool MouseButton(WindowHandle window, MouseButton button, bool down, Point point, int clicks = 1);
    bool Click(WindowHandle window, Point point);
    bool Wheel(WindowHandle window, int steps);
    bool Key(WindowHandle window, int virtualKey, bool down, KeyModifiers modifiers = {}, bool repeat = false);
    bool KeyPress(WindowHandle window, int virtualKey, KeyModifiers modifiers = {});
    // Committed text (what a keyboard or an IME commit delivers), UTF-8.
    bool Text(WindowHandle window, std::string_view utf8);
    // Text being composed by an IME; empty ends the composition.
    bool Composition(WindowHandle window, std::string_view utf8, int cursor);
    bool FocusGained(WindowHandle window);
    bool FocusLost(WindowHandle window);
    bool MouseEnter(WindowHandle window);
    bool MouseLeave(WindowHandle window);
    // The window manager's close button.
    bool CloseRequest(WindowHandle window);

private:
    bool WindowEvent(WindowHandle window, uint8_t event);
    WindowSystem& system_;
};

} // namespace platform

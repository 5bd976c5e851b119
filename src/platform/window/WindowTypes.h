#pragma once
// Values handed to and from the window system: procedures, creation parameters, cursors.

#include <functional>
#include <string>

#include "platform/canvas/Geometry.h"
#include "platform/window/WindowMessages.h"

namespace platform {

class WindowSystem;

// A window's procedure: every message for the window goes through it. What it does not
// handle it passes to WindowSystem::DefaultProcedure, as a native procedure would.
using WindowProcedure = std::function<LResult(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)>;

// Offered every message a loop takes before it is dispatched; true consumes it.
using MessageTranslator = std::function<bool(const Message& message)>;

inline constexpr int UseDefaultPosition = -0x7FFFFFFF - 1;

struct WindowCreateParams {
    WindowHandle owner; // the window stays above its owner and is destroyed with it
    std::wstring title;
    int x = UseDefaultPosition; // screen position; the default centres on the display
    int y = UseDefaultPosition;
    int width = 0;
    int height = 0;
    bool visible = false;     // shown (and activated) once WM_CREATE succeeded
    bool resizable = true;    // the frame may be resized through the hit test
    bool toolWindow = false;  // kept off the task bar
    bool tooltip = false;     // a tooltip: never activated, kept above its owner
    bool doubleClicks = true; // a second press in time arrives as WM_LBUTTONDBLCLK
    WindowProcedure procedure;
    LParam createParam = 0; // the lParam of WM_NCCREATE and WM_CREATE
};

enum class CursorShape { Arrow, IBeam, Wait, Cross, Hand, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, No };

} // namespace platform

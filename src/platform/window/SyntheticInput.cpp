/*
 * Builds SDL events from the arguments and pushes them onto SDL's event queue, so they pass
 * through the window system's normal event translation like real input. Each method first turns
 * the handle into an SDL window id with WindowSystemSdlId, and returns false when that id is 0.
 * Click, KeyPress and the focus, enter, leave and close helpers are built from the single pushes
 * and stop at the first one that fails.
 */
#include "platform/window/SyntheticInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/window/SdlKeys.h"
#include "platform/window/WindowSystem.h"

namespace platform {
namespace {

bool Push(SDL_Event& event)
{
    event.common.timestamp = SDL_GetTicks();
    // True only when SDL_PushEvent returns 1. A filtered event or an error returns false.
    return SDL_PushEvent(&event) == 1;
}

Uint8 SdlButton(MouseButton button)
{
    switch (button) {
    case MouseButton::Right: return SDL_BUTTON_RIGHT;
    case MouseButton::Middle: return SDL_BUTTON_MIDDLE;
    case MouseButton::Left: break;
    }
    // Left, and any value not listed above, maps to the left button.
    return SDL_BUTTON_LEFT;
}

// Copies at most what fits, cut at a character boundary.
void CopyUtf8(char* target, size_t capacity, std::string_view text)
{
    // capacity - 1 leaves room for the terminator. A cut inside a multi-byte sequence backs up
    // over continuation bytes (10xxxxxx) and then excludes the lead byte. For example, capacity 4
    // with "ab" plus a 3-byte character starts at 3, a continuation byte, and backs up to 2,
    // copying "ab".
    size_t length = std::min(text.size(), capacity - 1);
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

} // namespace

// Every method treats a 0 id from this call as a window it cannot address.
uint32_t WindowSystemSdlId(const WindowSystem::Impl& impl, WindowHandle window);

bool SyntheticInput::MouseMove(WindowHandle window, Point point)
{
    const uint32_t id = WindowSystemSdlId(*system_.impl_, window);
    if (!id) return false;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    event.motion.x = point.x;
    event.motion.y = point.y;
    return Push(event);
}

bool SyntheticInput::MouseButton(WindowHandle window, platform::MouseButton button, bool down, Point point, int clicks)
{
    const uint32_t id = WindowSystemSdlId(*system_.impl_, window);
    if (!id) return false;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = id;
    event.button.button = SdlButton(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // SDL stores clicks in a byte, so counts below 1 become 1 and counts above 255 become 255.
    event.button.clicks = static_cast<Uint8>(std::clamp(clicks, 1, 255));
    event.button.x = point.x;
    event.button.y = point.y;
    return Push(event);
}

bool SyntheticInput::Click(WindowHandle window, Point point)
{
    // Moves first so the window sees the pointer at the point before the press and release. The &&
    // chain stops after the first failed push.
    return MouseMove(window, point) && MouseButton(window, MouseButton::Left, true, point) &&
           MouseButton(window, MouseButton::Left, false, point);
}

bool SyntheticInput::Wheel(WindowHandle window, int steps)
{
    const uint32_t id = WindowSystemSdlId(*system_.impl_, window);
    if (!id) return false;
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = id;
    // Positive steps use SDL's normal direction. Translation later multiplies them by WHEEL_DELTA.
    event.wheel.y = steps;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

bool SyntheticInput::Key(WindowHandle window, int virtualKey, bool down, KeyModifiers modifiers, bool repeat)
{
    const uint32_t id = WindowSystemSdlId(*system_.impl_, window);
    const SDL_Scancode scancode = ScancodeFromVirtualKey(virtualKey);
    // Fails both for a stale window and for a virtual key that has no scancode.
    if (!id || scancode == SDL_SCANCODE_UNKNOWN) return false;
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = id;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    // Derives the key code from the scancode under the current keyboard layout.
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    // Sets only the left-hand modifier bits. Translation tests the combined KMOD_CTRL and KMOD_ALT
    // masks, which include them.
    event.key.keysym.mod = static_cast<Uint16>((modifiers.shift ? KMOD_LSHIFT : 0) |
                                               (modifiers.control ? KMOD_LCTRL : 0) | (modifiers.alt ? KMOD_LALT : 0));
    return Push(event);
}

bool SyntheticInput::KeyPress(WindowHandle window, int virtualKey, KeyModifiers modifiers)
{
    return Key(window, virtualKey, true, modifiers) && Key(window, virtualKey, false, modifiers);
}

bool SyntheticInput::Text(WindowHandle window, std::string_view utf8)
{
    const uint32_t id = WindowSystemSdlId(*system_.impl_, window);
    if (!id) return false;
    // The display server splits long commits the same way.
    while (!utf8.empty()) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = id;
        // Each event carries as many whole characters as fit in SDL's fixed text buffer.
        CopyUtf8(event.text.text, sizeof(event.text.text), utf8);
        const size_t used = std::strlen(event.text.text);
        // used is the number of bytes actually copied. Zero means the first character did not fit,
        // which returns false rather than looping forever.
        if (used == 0 || !Push(event)) return false;
        utf8.remove_prefix(used);
    }
    return true;
}

bool SyntheticInput::Composition(WindowHandle window, std::string_view utf8, int cursor)
{
    const uint32_t id = WindowSystemSdlId(*system_.impl_, window);
    if (!id) return false;
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    event.edit.windowID = id;
    CopyUtf8(event.edit.text, sizeof(event.edit.text), utf8);
    // The cursor travels in start, which translation clamps into the composition's length.
    event.edit.start = cursor;
    return Push(event);
}

bool SyntheticInput::WindowEvent(WindowHandle window, uint8_t kind)
{
    const uint32_t id = WindowSystemSdlId(*system_.impl_, window);
    if (!id) return false;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = id;
    // kind is one of SDL's window event codes, which the wrappers below supply.
    event.window.event = kind;
    return Push(event);
}

bool SyntheticInput::FocusGained(WindowHandle window)
{
    return WindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
}
bool SyntheticInput::FocusLost(WindowHandle window)
{
    return WindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
}
bool SyntheticInput::MouseEnter(WindowHandle window)
{
    return WindowEvent(window, SDL_WINDOWEVENT_ENTER);
}
bool SyntheticInput::MouseLeave(WindowHandle window)
{
    return WindowEvent(window, SDL_WINDOWEVENT_LEAVE);
}
bool SyntheticInput::CloseRequest(WindowHandle window)
{
    return WindowEvent(window, SDL_WINDOWEVENT_CLOSE);
}

} // namespace platform

// Input from the display server turned into the messages a window procedure expects.

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/window/SdlKeys.h"
#include "platform/window/WindowSystemImpl.h"

namespace platform {
using namespace window_internal;

// --- input from the display server ------------------------------------------------------

namespace {

// The window a mouse event belongs to and the point in its client coordinates: the
// capturing window takes everything, in its own coordinates.
bool MouseTarget(const WindowSystem::Impl& impl, uint32_t sdlId, int x, int y, WindowHandle& window, Point& point)
{
    // An unknown SDL window id fails. With a live capture on another window, the point is rebased
    // into the capture's coordinates. For example, event window left 100, capture left 40 and x 5
    // give 100 + 5 - 40 = 65.
    window = impl.FindBySdlId(sdlId);
    const WindowState* state = impl.Find(window);
    if (!state) return false;
    point = Point{x, y};
    const WindowState* capture = impl.Find(impl.capture);
    if (capture && impl.capture != window) {
        point = Point{state->rect.left + x - capture->rect.left, state->rect.top + y - capture->rect.top};
        window = impl.capture;
    }
    return true;
}

// The window under the pointer is the one the display server reports the motion for, unless
// the point lies outside it (a captured pointer dragged away).
void NotePointer(WindowSystem::Impl& impl, uint32_t sdlId, int x, int y)
{
    const WindowHandle window = impl.FindBySdlId(sdlId);
    const WindowState* state = impl.Find(window);
    if (!state) return;
    // The bounds are client-area coordinates of the reporting window. A pointer outside them
    // clears pointerWindow only if it still names this window.
    const bool inside = x >= 0 && y >= 0 && x < state->rect.Width() && y < state->rect.Height();
    if (inside) impl.pointerWindow = window;
    else if (impl.pointerWindow == window) impl.pointerWindow = {};
}

uint32_t ButtonMessage(uint8_t button, bool down, bool doubleClick)
{
    // Relies on the message numbering in which up is down + 1 and the double click is down + 2 for
    // each button.
    const uint32_t base = button == SDL_BUTTON_RIGHT    ? WM_RBUTTONDOWN
                          : button == SDL_BUTTON_MIDDLE ? WM_MBUTTONDOWN
                                                        : WM_LBUTTONDOWN;
    if (!down) return base + 1;
    return doubleClick ? base + 2 : base;
}

WParam ButtonFlag(uint8_t button)
{
    return button == SDL_BUTTON_RIGHT ? MK_RBUTTON : button == SDL_BUTTON_MIDDLE ? MK_MBUTTON : MK_LBUTTON;
}

WindowHandle KeyboardTarget(const WindowSystem::Impl& impl, uint32_t sdlId)
{
    const WindowHandle window = impl.FindBySdlId(sdlId);
    // Keyboard events for an SDL window not found here go to the focused window.
    return impl.Find(window) ? window : impl.focus;
}

// Keys that also produce a character, as the native key translation does.
wchar_t ControlCharacter(int virtualKey)
{
    // Only these four keys produce a WM_CHAR on the key path. Printable characters arrive
    // separately as text input.
    switch (virtualKey) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: return 0;
    }
}

// The pointer in screen coordinates, from the window the event came for.
Point ScreenPointer(const WindowState& state, int x, int y)
{
    return Point{state.rect.left + x, state.rect.top + y};
}

void EndCaptionDrag(WindowSystem::Impl& impl)
{
    // SDL's mouse capture is switched off only when no window still holds capture.
    if (!impl.drag) return;
    impl.drag.reset();
    if (impl.capture.IsNull()) SDL_CaptureMouse(SDL_FALSE);
}

// A left press on the caption starts a drag instead of reaching the window.
bool StartCaptionDrag(WindowSystem& system, WindowSystem::Impl& impl, WindowHandle window, Point point)
{
    const WindowState* state = impl.Find(window);
    // No drag starts for a disabled window or while a window holds capture. The window's own
    // WM_NCHITTEST answer decides whether the press is on its caption.
    if (!state || !state->enabled || !impl.capture.IsNull()) return false;
    const Point screen{state->rect.left + point.x, state->rect.top + point.y};
    if (system.SendMessage(window, WM_NCHITTEST, 0, MakeLParam(screen.x, screen.y)) != HTCAPTION) return false;
    // Looked up again because SendMessage ran the window procedure, and the window may be gone
    // after it.
    state = impl.Find(window);
    if (!state) return false;
    // grab is the press point in client coordinates: the pointer's offset from the window's
    // top-left corner, kept for the whole drag.
    impl.drag = WindowSystem::Impl::CaptionDrag{window, point};
    SDL_CaptureMouse(SDL_TRUE);
    system.SetFocus(window);
    return true;
}

// Moves the dragged window under the pointer; false when no drag runs.
bool FollowCaptionDrag(WindowSystem& system, WindowSystem::Impl& impl, const SDL_MouseMotionEvent& motion)
{
    if (!impl.drag) return false;
    const WindowHandle window = impl.drag->window;
    const WindowState* state = impl.Find(window);
    // Button state comes from impl.mouseButtons, which button events keep up to date.
    const bool held = (impl.mouseButtons & MK_LBUTTON) != 0;
    // Motion coordinates are relative to whichever window SDL reports, which need not be the
    // dragged one. They are turned into screen coordinates through that window's rect.
    const WindowState* origin = impl.Find(impl.FindBySdlId(motion.windowID));
    if (!state || !state->enabled || !origin) {
        EndCaptionDrag(impl);
        return true;
    }
    const Point screen = ScreenPointer(*origin, motion.x, motion.y);
    if (!held) {
        // The release went elsewhere: the drag is over, wherever the pointer is now.
        EndCaptionDrag(impl);
        return true;
    }
    const Rect now = state->rect;
    const int x = screen.x - impl.drag->grab.x;
    const int y = screen.y - impl.drag->grab.y;
    // Keeps the grab offset under the pointer. For example, a pointer at screen 500,300 with grab
    // 20,10 moves the window to 480,290 at the same size. Nothing moves when the position is
    // unchanged.
    if (x != now.left || y != now.top) system.MoveWindow(window, Rect{x, y, x + now.Width(), y + now.Height()});
    return true;
}

void TranslateKey(WindowSystem::Impl& impl, const SDL_KeyboardEvent& key)
{
    // Modifiers are recorded before the target check, so they stay current even for keys that
    // queue no message.
    impl.keyModifiers = key.keysym.mod;
    const WindowHandle window = KeyboardTarget(impl, key.windowID);
    const int vk = VirtualKeyFromScancode(key.keysym.scancode);
    if (!impl.Find(window) || vk == 0) return;
    const bool down = key.state == SDL_PRESSED;
    // Alt held, or the Alt key itself, turns the messages into their SYS variants.
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
    // lParam carries repeat count 1 and the scancode byte in bits 16 to 23. Key up sets bits 30
    // and 31, and an auto-repeat sets bit 30.
    LParam lParam = 1 | (static_cast<LParam>(key.keysym.scancode & 0xFF) << 16);
    if (!down) lParam |= static_cast<LParam>(0xC0000000u);
    else if (key.repeat) lParam |= static_cast<LParam>(0x40000000);
    const uint32_t message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    impl.Queue(window, message, static_cast<WParam>(vk), lParam);
    if (!down) return;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // Alt with a printable ASCII key symbol also queues WM_SYSCHAR. Without alt or control, only
    // the four control keys add a WM_CHAR, so Ctrl+Backspace queues none.
    if (alt && key.keysym.sym > 0x20 && key.keysym.sym < 0x7F)
        impl.Queue(window, WM_SYSCHAR, static_cast<WParam>(key.keysym.sym), lParam);
    else if (!alt && !ctrl && ControlCharacter(vk))
        impl.Queue(window, WM_CHAR, static_cast<WParam>(ControlCharacter(vk)), lParam);
}

void TranslateText(WindowSystem::Impl& impl, uint32_t sdlId, const char* utf8)
{
    const WindowHandle window = KeyboardTarget(impl, sdlId);
    WindowState* state = impl.Find(window);
    if (!state) return;
    // Each wide character of the converted text becomes one WM_CHAR with repeat count 1.
    for (wchar_t ch : FromUtf8(utf8)) impl.Queue(window, WM_CHAR, static_cast<WParam>(ch), 1);
    // Committed text ends any running composition, and the end message is queued after the
    // characters.
    if (state->composing) {
        state->composing = false;
        state->composition.clear();
        state->compositionCursor = 0;
        impl.Queue(window, WM_IME_ENDCOMPOSITION, 0, 0);
    }
}

void TranslateEditing(WindowSystem::Impl& impl, const SDL_TextEditingEvent& editing)
{
    const WindowHandle window = KeyboardTarget(impl, editing.windowID);
    WindowState* state = impl.Find(window);
    if (!state) return;
    std::wstring text = FromUtf8(editing.text);
    // Empty editing text ends a composition. If none was running, the event is ignored.
    if (text.empty()) {
        if (state->composing) {
            state->composing = false;
            state->composition.clear();
            impl.Queue(window, WM_IME_ENDCOMPOSITION, 0, 0);
        }
        return;
    }
    if (!state->composing) {
        state->composing = true;
        impl.Queue(window, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    state->composition = std::move(text);
    // For example, a cursor of 9 in a 4-character composition becomes 4, and a negative cursor
    // becomes 0.
    state->compositionCursor = std::clamp(editing.start, 0, static_cast<int>(state->composition.size()));
    impl.Queue(window, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
}

void TranslateWindowEvent(WindowSystem& system, WindowSystem::Impl& impl, const SDL_WindowEvent& event)
{
    const WindowHandle window = impl.FindBySdlId(event.windowID);
    WindowState* state = impl.Find(window);
    if (!state) return;
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED: system.InvalidateRect(window); break;
    case SDL_WINDOWEVENT_MOVED:
    // Moves and resizes are reported through ReportGeometry with the rect SDL reports now.
    case SDL_WINDOWEVENT_SIZE_CHANGED: ReportGeometry(system, impl, window, CurrentSdlRect(state->sdl)); break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // Minimizing is reported once, with the last known size unchanged.
        if (!state->minimized) {
            state->minimized = true;
            system.SendMessage(window, WM_SIZE, SIZE_MINIMIZED, MakeLParam(state->rect.Width(), state->rect.Height()));
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
        const bool maximized = event.event == SDL_WINDOWEVENT_MAXIMIZED;
        // WM_SIZE is sent only when the state actually changes. A RESTORED event for a window
        // already in the normal state is ignored.
        if (state->minimized || state->maximized != maximized) {
            state->minimized = false;
            state->maximized = maximized;
            const Rect now = CurrentSdlRect(state->sdl);
            state->rect = now;
            system.InvalidateRect(window);
            system.SendMessage(window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                               MakeLParam(now.Width(), now.Height()));
        }
        break;
    }
    case SDL_WINDOWEVENT_ENTER: impl.pointerWindow = window; break;
    case SDL_WINDOWEVENT_LEAVE:
        if (impl.pointerWindow == window) impl.pointerWindow = {};
        // Leaving stops hover timing. A capturing window gets no WM_MOUSELEAVE, since it still
        // receives the mouse.
        state->hoverMs = 0;
        if (impl.capture != window) impl.Queue(window, WM_MOUSELEAVE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        // Focus goes to the window that ActivatableWindow picks for this one, and nowhere if it
        // returns null.
        const WindowHandle target = ActivatableWindow(impl, window);
        if (!target.IsNull()) system.SetFocus(target);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (impl.focus == window) ChangeFocus(system, impl, {});
        break;
    // The close button arrives as a queued SC_CLOSE system command, so the window procedure
    // decides whether the window closes.
    case SDL_WINDOWEVENT_CLOSE: impl.Queue(window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    default: break;
    }
}

} // namespace

namespace window_internal {

void TranslateEvent(WindowSystem& system, WindowSystem::Impl& impl, const SDL_Event& event)
{
    WindowHandle window;
    Point point;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // A running caption drag consumes all motion, including the motion that ends it.
        if (FollowCaptionDrag(system, impl, event.motion)) return;
        if (!MouseTarget(impl, event.motion.windowID, event.motion.x, event.motion.y, window, point)) return;
        // pointerWindow follows the window SDL reported, not the capture target that MouseTarget
        // chose.
        NotePointer(impl, event.motion.windowID, event.motion.x, event.motion.y);
        if (WindowState* state = impl.Find(window)) {
            state->mouse = point;
            impl.cursorScreen = Point{state->rect.left + point.x, state->rect.top + point.y};
            // Each motion pushes a pending hover deadline hoverMs further out.
            if (state->hoverMs) state->hoverDue = MonotonicMs() + state->hoverMs;
        }
        impl.Queue(window, WM_MOUSEMOVE, impl.MouseKeyFlags(), MakeLParam(point.x, point.y));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const auto& b = event.button;
        if (!MouseTarget(impl, b.windowID, b.x, b.y, window, point)) return;
        const bool down = b.state == SDL_PRESSED;
        // Flags are updated before the message is built, so MouseKeyFlags includes the button on
        // its own down message and leaves it out on its up message.
        if (down) impl.mouseButtons |= ButtonFlag(b.button);
        else impl.mouseButtons &= ~ButtonFlag(b.button);
        if (b.button == SDL_BUTTON_LEFT) {
            // The release that ends a caption drag never reaches the window, just as the press
            // that started it did not.
            if (!down && impl.drag) {
                EndCaptionDrag(impl);
                return;
            }
            // Only a first press (clicks < 2) can start a drag, so a double click on the caption
            // reaches the window.
            if (down && b.clicks < 2 && StartCaptionDrag(system, impl, window, point)) return;
        }
        WindowState* state = impl.Find(window);
        state->mouse = point;
        // SDL counts presses 1, 2, 3, 4 and so on, and only even counts are double clicks, so a
        // third press is a plain down. Windows without doubleClicks always get plain downs.
        const bool doubleClick = down && state->doubleClicks && b.clicks >= 2 && b.clicks % 2 == 0;
        impl.Queue(window, ButtonMessage(b.button, down, doubleClick), impl.MouseKeyFlags(),
                   MakeLParam(point.x, point.y));
        // A right-button release also queues WM_CONTEXTMENU, carrying the window handle and the
        // screen point.
        if (!down && b.button == SDL_BUTTON_RIGHT) {
            const Point screen{state->rect.left + point.x, state->rect.top + point.y};
            impl.Queue(window, WM_CONTEXTMENU, static_cast<WParam>(window.Value()), MakeLParam(screen.x, screen.y));
        }
        return;
    }
    case SDL_MOUSEWHEEL: {
        // The wheel goes to the capture window when it exists. The point it reports is the last
        // mouse position, in screen coordinates.
        window = impl.Find(impl.capture) ? impl.capture : impl.FindBySdlId(event.wheel.windowID);
        const WindowState* state = impl.Find(window);
        if (!state) return;
        int steps = event.wheel.y;
        // Flipped devices report y reversed. Negating it restores the normal sign before scaling,
        // so 2 steps gives 2 * WHEEL_DELTA.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        const Point screen{state->rect.left + state->mouse.x, state->rect.top + state->mouse.y};
        impl.Queue(window, WM_MOUSEWHEEL, MakeWParam(static_cast<int>(impl.MouseKeyFlags()), steps * WHEEL_DELTA),
                   MakeLParam(screen.x, screen.y));
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(impl, event.key); return;
    case SDL_TEXTINPUT: TranslateText(impl, event.text.windowID, event.text.text); return;
    case SDL_TEXTEDITING: TranslateEditing(impl, event.edit); return;
    case SDL_WINDOWEVENT: TranslateWindowEvent(system, impl, event.window); return;
    default: return;
    }
}

} // namespace window_internal

} // namespace platform

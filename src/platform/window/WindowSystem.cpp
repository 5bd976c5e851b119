#include "platform/window/WindowSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>

#include "platform/CodePage.h"
#include "platform/window/NativeWindowAccess.h"
#include "platform/window/WindowShape.h"
#include "platform/window/WindowSystemImpl.h"

namespace platform {
using namespace window_internal;

namespace {

constexpr unsigned kUtf8 = 65001;
// Tells our wake-up apart from other user events that may share the registered type.

std::atomic<bool> g_systemOpen{false};

SDL_HitTestResult HitTestFromCode(LResult code)
{
    switch (code) {
    case HTCAPTION: return SDL_HITTEST_DRAGGABLE;
    case HTLEFT: return SDL_HITTEST_RESIZE_LEFT;
    case HTRIGHT: return SDL_HITTEST_RESIZE_RIGHT;
    case HTTOP: return SDL_HITTEST_RESIZE_TOP;
    case HTTOPLEFT: return SDL_HITTEST_RESIZE_TOPLEFT;
    case HTTOPRIGHT: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case HTBOTTOM: return SDL_HITTEST_RESIZE_BOTTOM;
    case HTBOTTOMLEFT: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case HTBOTTOMRIGHT: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    default: return SDL_HITTEST_NORMAL;
    }
}

SDL_SystemCursor SystemCursorFor(CursorShape shape)
{
    switch (shape) {
    case CursorShape::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorShape::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case CursorShape::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CursorShape::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case CursorShape::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case CursorShape::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case CursorShape::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case CursorShape::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorShape::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case CursorShape::No: return SDL_SYSTEM_CURSOR_NO;
    case CursorShape::Arrow: break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

} // namespace

namespace window_internal {

std::string ToUtf8(std::wstring_view text)
{
    return EncodeCodePage(text, kUtf8).value_or(std::string());
}

std::wstring FromUtf8(std::string_view text)
{
    return DecodeCodePageReplacing(text, kUtf8).value_or(std::wstring());
}

} // namespace window_internal

namespace {

// The frame asks the window's procedure, as WM_NCHITTEST, whether a point drags or resizes it.
SDL_HitTestResult HitTestCallback(SDL_Window* sdl, const SDL_Point* area, void* data)
{
    auto* impl = static_cast<WindowSystem::Impl*>(data);
    const WindowHandle window = impl->FindBySdlId(SDL_GetWindowID(sdl));
    const WindowState* state = impl->Find(window);
    if (!state || !state->enabled) return SDL_HITTEST_NORMAL;
    const LParam point = MakeLParam(state->rect.left + area->x, state->rect.top + area->y);
    const LResult code = impl->owner->SendMessage(window, WM_NCHITTEST, 0, point);
    // The caption is dragged by the loop itself (WindowInput.cpp): handed to the window
    // manager, a press released before it took the pointer left the window glued to it.
    return code == HTCAPTION ? SDL_HITTEST_NORMAL : HitTestFromCode(code);
}

} // namespace

// The display server's number of a window, 0 for a stale handle (for made-up input).
uint32_t WindowSystemSdlId(const WindowSystem::Impl& impl, WindowHandle window)
{
    const WindowState* state = impl.Find(window);
    return state ? state->sdlId : 0;
}

SDL_Window* NativeWindowAccess::SdlWindow(const WindowSystem& system, WindowHandle window)
{
    const WindowState* state = system.impl_->Find(window);
    return state ? state->sdl : nullptr;
}

// --- opening and closing ----------------------------------------------------------------

WindowSystem::OpenResult WindowSystem::Open()
{
    bool expected = false;
    if (!g_systemOpen.compare_exchange_strong(expected, true))
        return {nullptr, "a window system is already open in this process"};

    // A person's first click on a window that is not yet focused must reach the window.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A window's pixels are the software surface made with it. Otherwise SDL draws through a
    // GPU texture on X11 and, at the first paint, replaces the native window by one with a GL
    // visual: the outline shaped before is lost (square corners), its id changes under those
    // that follow it, and the GL stack it loads costs tens of megabytes and a hundred
    // milliseconds before the first frame. No environment setting may bring that back.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string error = std::string("no display to show windows on: ") + SDL_GetError();
        g_systemOpen = false;
        return {nullptr, error};
    }
    TolerateErrorsForDestroyedWindows();
    // Without a display SDL falls back to its offscreen driver; windows there are never seen.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && std::string_view(driver) == "offscreen" &&
        !(requested && std::string_view(requested).find("offscreen") != std::string_view::npos)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_systemOpen = false;
        return {nullptr, "no display to show windows on"};
    }

    auto impl = std::make_unique<Impl>();
    impl->wakeEventType = SDL_RegisterEvents(1);
    if (impl->wakeEventType == static_cast<uint32_t>(-1)) impl->wakeEventType = SDL_USEREVENT;
    const uint32_t wakeType = impl->wakeEventType;
    impl->posted = std::make_shared<MessageQueue>([wakeType] {
        SDL_Event event{};
        event.type = wakeType;
        event.user.code = kWakeCode;
        SDL_PushEvent(&event);
    });
    std::unique_ptr<WindowSystem> system(new WindowSystem(std::move(impl)));
    return {std::move(system), {}};
}

WindowSystem::WindowSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl))
{
    impl_->owner = this;
}

WindowSystem::~WindowSystem()
{
    impl_->posted->Close();
    for (Slot& slot : impl_->slots) {
        if (slot.state && slot.state->sdl) SDL_DestroyWindow(slot.state->sdl);
        slot.state.reset();
    }
    for (auto& [shape, cursor] : impl_->cursors) SDL_FreeCursor(cursor);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_systemOpen = false;
}

// --- windows ----------------------------------------------------------------------------

WindowHandle WindowSystem::CreateWindow(const WindowCreateParams& params)
{
    const WindowState* ownerState = impl_->Find(params.owner);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (params.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (params.toolWindow) flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (params.tooltip) flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR;
    const int x = params.x == UseDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : params.x;
    const int y = params.y == UseDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : params.y;
    SDL_Window* sdl = SDL_CreateWindow(ToUtf8(params.title).c_str(), x, y, std::max(params.width, 1),
                                       std::max(params.height, 1), flags);
    if (!sdl) return {};

    uint32_t index = 0;
    while (index < impl_->slots.size() && impl_->slots[index].state) ++index;
    if (index == impl_->slots.size()) impl_->slots.emplace_back();
    Slot& slot = impl_->slots[index];
    slot.state = std::make_unique<WindowState>();
    WindowState& state = *slot.state;
    const WindowHandle window(index, slot.generation);
    state.sdl = sdl;
    state.sdlId = SDL_GetWindowID(sdl);
    state.procedure = std::make_shared<WindowProcedure>(params.procedure);
    state.owner = ownerState ? params.owner : WindowHandle();
    state.title = params.title;
    state.doubleClicks = params.doubleClicks;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(sdl, &wx, &wy);
    SDL_GetWindowSize(sdl, &ww, &wh);
    state.rect = Rect{wx, wy, wx + ww, wy + wh};
    impl_->slotBySdlId[state.sdlId] = index;
    if (!params.title.empty()) SetNativeTitle(sdl, ToUtf8(params.title));
    // Both may fail (the dummy driver has neither); the window then simply lacks them.
    if (ownerState) SDL_SetWindowModalFor(sdl, ownerState->sdl);
    SDL_SetWindowHitTest(sdl, HitTestCallback, impl_.get());

    if (SendMessage(window, WM_NCCREATE, 0, params.createParam) == 0 ||
        SendMessage(window, WM_CREATE, 0, params.createParam) == -1) {
        DestroyWindow(window);
        return {};
    }
    if (!IsWindow(window)) return {};
    if (params.visible) ShowWindow(window, SW_SHOW);
    return window;
}

bool WindowSystem::DestroyWindow(WindowHandle window)
{
    WindowState* state = impl_->Find(window);
    if (!state || state->destroying) return false;
    state->destroying = true;
    for (WindowHandle other : impl_->Windows()) {
        const WindowState* otherState = impl_->Find(other);
        if (otherState && otherState->owner == window) DestroyWindow(other);
    }
    if (impl_->capture == window) ReleaseCapture();
    if (impl_->focus == window) impl_->focus = {};
    impl_->PointerWindowGone(window);
    state = impl_->Find(window);
    state->timers.clear();
    state->hoverMs = 0;
    if (state->visible) SDL_HideWindow(state->sdl);
    state->visible = false;
    SendMessage(window, WM_DESTROY, 0, 0);
    SendMessage(window, WM_NCDESTROY, 0, 0);

    Slot& slot = impl_->slots[window.Slot()];
    impl_->slotBySdlId.erase(slot.state->sdlId);
    SDL_DestroyWindow(slot.state->sdl);
    slot.state.reset();
    if (++slot.generation == 0) slot.generation = 1;
    if (impl_->focus == window) impl_->focus = {};
    return true;
}

bool WindowSystem::IsWindow(WindowHandle window) const
{
    return impl_->Find(window) != nullptr;
}

WindowHandle WindowSystem::GetOwner(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    return state && impl_->Find(state->owner) ? state->owner : WindowHandle();
}

// --- geometry and appearance ------------------------------------------------------------

namespace window_internal {

void ReportGeometry(WindowSystem& system, WindowSystem::Impl& impl, WindowHandle window, const Rect& now)
{
    WindowState* state = impl.Find(window);
    if (!state) return;
    const Rect before = state->rect;
    state->rect = now;
    if (now.left != before.left || now.top != before.top)
        system.SendMessage(window, WM_MOVE, 0, MakeLParam(now.left, now.top));
    if (now.Width() != before.Width() || now.Height() != before.Height()) {
        system.InvalidateRect(window);
        state = impl.Find(window);
        if (!state) return;
        const WParam kind = state->minimized ? SIZE_MINIMIZED : state->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
        system.SendMessage(window, WM_SIZE, kind, MakeLParam(now.Width(), now.Height()));
    }
}

Rect CurrentSdlRect(SDL_Window* sdl)
{
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &w, &h);
    return Rect{x, y, x + w, y + h};
}

} // namespace window_internal

bool WindowSystem::ShowWindow(WindowHandle window, int showCommand)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    if (showCommand == SW_HIDE) {
        if (!state->visible) return true;
        SDL_HideWindow(state->sdl);
        impl_->PointerWindowGone(window);
        state->visible = false;
        const WindowHandle owner = state->owner;
        SendMessage(window, WM_SHOWWINDOW, 0, 0);
        if (impl_->focus == window) {
            if (!SetFocus(owner)) SetFocus(WindowHandle());
        }
        return true;
    }
    if (!state->visible) {
        SDL_ShowWindow(state->sdl);
        state->visible = true;
        SendMessage(window, WM_SHOWWINDOW, 1, 0);
        state = impl_->Find(window);
        if (!state) return false;
        InvalidateRect(window);
    }
    const WParam size = MakeLParam(state->rect.Width(), state->rect.Height());
    switch (showCommand) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (!state->minimized) {
            SDL_MinimizeWindow(state->sdl);
            state->minimized = true;
            SendMessage(window, WM_SIZE, SIZE_MINIMIZED, static_cast<LParam>(size));
        }
        return true;
    case SW_SHOWMAXIMIZED:
        if (!state->maximized || state->minimized) {
            SDL_MaximizeWindow(state->sdl);
            state->maximized = true;
            state->minimized = false;
            SendMessage(window, WM_SIZE, SIZE_MAXIMIZED, static_cast<LParam>(size));
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (state->maximized || state->minimized) {
            SDL_RestoreWindow(state->sdl);
            state->maximized = false;
            state->minimized = false;
            SendMessage(window, WM_SIZE, SIZE_RESTORED, static_cast<LParam>(size));
        }
        break;
    default: break;
    }
    const bool activate = showCommand != SW_SHOWNA && showCommand != SW_SHOWNOACTIVATE;
    if (activate && IsWindow(window)) SetFocus(window);
    return true;
}

bool WindowSystem::IsVisible(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    return state && state->visible;
}

bool WindowSystem::IsMinimized(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    return state && state->minimized;
}

bool WindowSystem::IsMaximized(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    return state && state->maximized;
}

bool WindowSystem::MoveWindow(WindowHandle window, const Rect& screenRect)
{
    WindowState* state = impl_->Find(window);
    if (!state || screenRect.IsEmpty()) return false;
    SDL_SetWindowPosition(state->sdl, screenRect.left, screenRect.top);
    SDL_SetWindowSize(state->sdl, screenRect.Width(), screenRect.Height());
    // The display server may adjust or delay the change; what it reports later is sent then.
    ReportGeometry(*this, *impl_, window, screenRect);
    return true;
}

Rect WindowSystem::GetWindowRect(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    return state ? state->rect : Rect{};
}

Rect WindowSystem::GetClientRect(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    return state ? Rect{0, 0, state->rect.Width(), state->rect.Height()} : Rect{};
}

Rect WindowSystem::GetWorkArea(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    int display = state ? SDL_GetWindowDisplayIndex(state->sdl) : 0;
    if (display < 0) display = 0;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) return Rect{};
    return Rect{area.x, area.y, area.x + area.w, area.y + area.h};
}

bool WindowSystem::CenterWindow(WindowHandle window)
{
    const WindowState* state = impl_->Find(window);
    if (!state) return false;
    const Rect rect = state->rect;
    const Rect work = GetWorkArea(window);
    const WindowState* owner = impl_->Find(state->owner);
    const Rect over = owner && owner->visible && !owner->minimized ? owner->rect : work;
    int x = over.left + (over.Width() - rect.Width()) / 2;
    int y = over.top + (over.Height() - rect.Height()) / 2;
    if (x + rect.Width() > work.right) x = work.right - rect.Width();
    if (y + rect.Height() > work.bottom) y = work.bottom - rect.Height();
    x = std::max(x, work.left);
    y = std::max(y, work.top);
    return MoveWindow(window, Rect{x, y, x + rect.Width(), y + rect.Height()});
}

bool WindowSystem::SetTitle(WindowHandle window, std::wstring_view title)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    state->title = title;
    SetNativeTitle(state->sdl, ToUtf8(title));
    return true;
}

std::wstring WindowSystem::GetTitle(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    return state ? state->title : std::wstring();
}

bool WindowSystem::SetIcon(WindowHandle window, const PixelImage& icon)
{
    WindowState* state = impl_->Find(window);
    if (!state || icon.width <= 0 || icon.height <= 0 ||
        icon.pixels.size() != static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height))
        return false;
    // The canvas keeps premultiplied pixels; the window manager expects straight alpha.
    std::vector<uint32_t> straight(icon.pixels.size());
    std::transform(icon.pixels.begin(), icon.pixels.end(), straight.begin(), [](uint32_t p) {
        const uint32_t a = p >> 24;
        if (a == 0 || a == 255) return a == 0 ? 0u : p;
        auto channel = [&](int shift) { return std::min(255u, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
        return (a << 24) | channel(16) | channel(8) | channel(0);
    });
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_SetWindowIcon(state->sdl, surface);
    SDL_FreeSurface(surface);
    return true;
}

bool WindowSystem::SetSizeLimits(WindowHandle window, Size minimum, Size maximum)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    if (minimum.cx > 0 || minimum.cy > 0)
        SDL_SetWindowMinimumSize(state->sdl, std::max(minimum.cx, 1), std::max(minimum.cy, 1));
    if (maximum.cx > 0 || maximum.cy > 0)
        SDL_SetWindowMaximumSize(state->sdl, maximum.cx > 0 ? maximum.cx : 16384, maximum.cy > 0 ? maximum.cy : 16384);
    return true;
}

bool WindowSystem::SetRoundCorners(WindowHandle window, int ellipseWidth, int ellipseHeight)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    std::vector<RowSpan> outline =
        RoundedOutline(state->rect.Width(), state->rect.Height(), ellipseWidth, ellipseHeight);
    if (!ShapeWindow(state->sdl, outline)) return false;
    state->outline = std::move(outline);
    return true;
}

std::vector<RowSpan> WindowSystem::GetWindowOutline(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    return state ? state->outline : std::vector<RowSpan>();
}

// --- focus, capture, cursor -------------------------------------------------------------

namespace window_internal {

void ChangeFocus(WindowSystem& system, WindowSystem::Impl& impl, WindowHandle next)
{
    const WindowHandle previous = impl.focus;
    if (previous == next) return;
    impl.focus = next;
    if (impl.Find(previous)) {
        system.SendMessage(previous, WM_NCACTIVATE, 0, 0);
        system.SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(next.Value()));
        system.SendMessage(previous, WM_KILLFOCUS, static_cast<WParam>(next.Value()), 0);
    }
    if (impl.focus == next && impl.Find(next)) {
        system.SendMessage(next, WM_NCACTIVATE, 1, 0);
        system.SendMessage(next, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(previous.Value()));
        system.SendMessage(next, WM_SETFOCUS, static_cast<WParam>(previous.Value()), 0);
    }
}

WindowHandle ActivatableWindow(const WindowSystem::Impl& impl, WindowHandle window)
{
    for (int depth = 0; depth < 64; ++depth) {
        const WindowState* state = impl.Find(window);
        if (!state || state->enabled) return window;
        WindowHandle found;
        for (WindowHandle other : impl.Windows()) {
            const WindowState* otherState = impl.Find(other);
            if (otherState->owner == window && otherState->visible) found = other;
        }
        if (found.IsNull()) return {};
        window = found;
    }
    return {};
}

} // namespace window_internal

bool WindowSystem::EnableWindow(WindowHandle window, bool enable)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    if (state->enabled == enable) return true;
    state->enabled = enable;
    if (!enable && impl_->capture == window) ReleaseCapture();
    SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    return true;
}

bool WindowSystem::IsEnabled(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    return state && state->enabled;
}

bool WindowSystem::SetFocus(WindowHandle window)
{
    if (window.IsNull()) {
        ChangeFocus(*this, *impl_, {});
        return true;
    }
    WindowState* state = impl_->Find(window);
    if (!state || !state->enabled || !state->visible) return false;
    SDL_RaiseWindow(state->sdl);
    // Raising only asks a window manager; without one (or when the focused box was just
    // destroyed and the display server let the keyboard fall to nothing) the keys would
    // reach no window. The keyboard is given as well, as the described call does.
    if (!state->minimized) SDL_SetWindowInputFocus(state->sdl);
    ChangeFocus(*this, *impl_, window);
    return true;
}

void WindowSystem::SetAccessibility(accessibility::Bridge* bridge)
{
    impl_->accessibility = bridge;
}

accessibility::Bridge* WindowSystem::GetAccessibility() const
{
    return impl_->accessibility;
}

WindowHandle WindowSystem::GetFocus() const
{
    return impl_->Find(impl_->focus) ? impl_->focus : WindowHandle();
}

bool WindowSystem::SetForegroundWindow(WindowHandle window)
{
    return SetFocus(window);
}

bool WindowSystem::SetCapture(WindowHandle window)
{
    if (!impl_->Find(window)) return false;
    const WindowHandle previous = impl_->capture;
    impl_->capture = window;
    SDL_CaptureMouse(SDL_TRUE);
    if (previous != window && impl_->Find(previous))
        SendMessage(previous, WM_CAPTURECHANGED, 0, static_cast<LParam>(window.Value()));
    return true;
}

void WindowSystem::ReleaseCapture()
{
    const WindowHandle previous = impl_->capture;
    if (previous.IsNull()) return;
    impl_->capture = {};
    SDL_CaptureMouse(SDL_FALSE);
    if (impl_->Find(previous)) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
}

WindowHandle WindowSystem::GetCapture() const
{
    return impl_->Find(impl_->capture) ? impl_->capture : WindowHandle();
}

void WindowSystem::SetCursor(CursorShape shape)
{
    SDL_Cursor*& cursor = impl_->cursors[shape];
    if (!cursor) cursor = SDL_CreateSystemCursor(SystemCursorFor(shape));
    if (cursor) SDL_SetCursor(cursor);
}

Point WindowSystem::GetCursorPos() const
{
    return impl_->cursorScreen;
}

std::optional<Point> WindowSystem::PointerOver(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    if (!state || impl_->pointerWindow != window) return std::nullopt;
    return Point{impl_->cursorScreen.x - state->rect.left, impl_->cursorScreen.y - state->rect.top};
}

bool WindowSystem::SetTextInputArea(WindowHandle window, const Rect& area)
{
    if (!impl_->Find(window)) return false;
    SDL_Rect rect{area.left, area.top, area.Width(), area.Height()};
    SDL_SetTextInputRect(&rect);
    return true;
}

std::wstring WindowSystem::GetComposition(WindowHandle window, int* cursor) const
{
    const WindowState* state = impl_->Find(window);
    if (cursor) *cursor = state ? state->compositionCursor : 0;
    return state ? state->composition : std::wstring();
}

bool WindowSystem::TrackMouseHover(WindowHandle window, uint32_t hoverMs)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    state->hoverMs = std::max<uint32_t>(hoverMs, 1);
    state->hoverDue = MonotonicMs() + state->hoverMs;
    return true;
}

Clipboard& WindowSystem::GetClipboard()
{
    return impl_->clipboard;
}

bool WindowSystem::IsKeyDown(int virtualKey) const
{
    switch (virtualKey) {
    case VK_SHIFT: return (impl_->keyModifiers & KMOD_SHIFT) != 0;
    case VK_CONTROL: return (impl_->keyModifiers & KMOD_CTRL) != 0;
    case VK_MENU: return (impl_->keyModifiers & KMOD_ALT) != 0;
    case VK_LBUTTON: return (impl_->mouseButtons & MK_LBUTTON) != 0;
    case VK_RBUTTON: return (impl_->mouseButtons & MK_RBUTTON) != 0;
    case VK_MBUTTON: return (impl_->mouseButtons & MK_MBUTTON) != 0;
    default: return false;
    }
}

// --- messages ---------------------------------------------------------------------------

LResult WindowSystem::SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    if (std::this_thread::get_id() != impl_->thread) return 0;
    WindowState* state = impl_->Find(window);
    if (!state) return 0;
    if (message == WM_CLOSE) {
        for (ModalFrame* frame : impl_->modalFrames)
            if (frame->window == window) frame->result = static_cast<int>(wParam);
    }
    bool paint = false;
    if (message == WM_PAINT && !state->inPaint) {
        paint = true;
        state->inPaint = true;
        IntersectRects(state->paintRect, state->invalid, Rect{0, 0, state->rect.Width(), state->rect.Height()});
        state->invalid = Rect{};
    }
    // Held for the call: the procedure may destroy its own window (and the state with it).
    const std::shared_ptr<WindowProcedure> procedure = state->procedure;
    const LResult result = procedure && *procedure ? (*procedure)(window, message, wParam, lParam)
                                                   : DefaultProcedure(window, message, wParam, lParam);
    if (paint) {
        if (WindowState* after = impl_->Find(window)) {
            after->inPaint = false;
            after->paintRect = Rect{};
        }
    }
    return result;
}

WindowProcedure WindowSystem::SubclassWindow(WindowHandle window, WindowProcedure procedure)
{
    WindowState* state = impl_->Find(window);
    if (!state) return {};
    // A call in progress keeps the procedure it started with alive (SendMessage holds it).
    WindowProcedure previous = state->procedure ? *state->procedure : WindowProcedure();
    state->procedure = std::make_shared<WindowProcedure>(std::move(procedure));
    return previous;
}

bool WindowSystem::PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    return Poster().Post(window, message, wParam, lParam);
}

MessagePoster WindowSystem::Poster() const
{
    return MessagePoster(impl_->posted);
}

void WindowSystem::PostQuitMessage(int exitCode)
{
    impl_->posted->Post(Message{WindowHandle(), WM_QUIT, static_cast<WParam>(exitCode), 0, TickCountMs()});
}

LResult WindowSystem::DefaultProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    (void)lParam;
    switch (message) {
    case WM_NCCREATE:
    case WM_NCACTIVATE:
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == static_cast<WParam>(VK_F4)) SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_SETCURSOR: SetCursor(CursorShape::Arrow); return 1;
    case WM_PAINT: ValidateRect(window); return 0;
    default: return 0;
    }
}

void WindowSystem::SetDroppedMessageHandler(std::function<void(const Message&)> handler)
{
    impl_->droppedHandler = std::move(handler);
}

} // namespace platform

/*
 * Implements the window layer over SDL2: windows live in slots reached through generation-checked
 * handles, and each gets its messages through a procedure that SendMessage calls. The loop pumps
 * display-server events, translates them into numbered messages and queues them in the input
 * deque, while posted messages go through a shared MessageQueue whose producers wake the loop with
 * a registered SDL user event. NextMessage takes posted messages first, then input, then paint,
 * then timers and hover, running the registered loop sources before and sleeping until the
 * earliest deadline. Calls that reach a procedure must come from the thread that opened the
 * system, and because any procedure may destroy windows, state is looked up again after each
 * SendMessage.
 */
#include "platform/window/WindowSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <thread>
#include <unordered_map>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/window/NativeWindowAccess.h"
#include "platform/window/SdlKeys.h"
#include "platform/window/WindowShape.h"

namespace platform {
namespace {

// 65001 is the usual code-page number for UTF-8, the encoding SDL uses for all its text.
constexpr unsigned kUtf8 = 65001;
// Native timers are clamped to this range; a longer interval (e.g. 0xFFFFFFFF ms) becomes the maximum.
constexpr uint32_t kTimerMinimumMs = 10;
constexpr uint32_t kTimerMaximumMs = 0x7FFFFFFF;
// Tells our wake-up apart from other user events that may share the registered type.
constexpr Sint32 kWakeCode = 0x7E55A1;

// Allows one window system per process: Open sets it by compare-exchange, and a failed Open or the
// destructor clears it.
std::atomic<bool> g_systemOpen{false};

std::string ToUtf8(std::wstring_view text)
{
    // An encoding failure yields an empty string, so a title that cannot be encoded becomes blank.
    return EncodeCodePage(text, kUtf8).value_or(std::string());
}

std::wstring FromUtf8(std::string_view text)
{
    // Undecodable bytes are replaced instead of failing the whole conversion.
    return DecodeCodePageReplacing(text, kUtf8).value_or(std::wstring());
}

// WM_SYSCOMMAND is included, so a disabled owner behind a modal window cannot be closed or
// minimised from its frame; the wheel and hover messages lie outside the ranges and are listed one
// by one.
bool IsInputMessage(uint32_t message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL ||
           (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || message == WM_MOUSEHOVER || message == WM_SYSCOMMAND ||
           (message >= WM_IME_STARTCOMPOSITION && message <= WM_IME_COMPOSITION);
}

SDL_HitTestResult HitTestFromCode(LResult code)
{
    // HTCLIENT, HTNOWHERE and any code not listed fall to the default and act as plain client
    // area.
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
    // Breaking out instead of returning means any value outside the enumeration also ends with the
    // arrow.
    case CursorShape::Arrow: break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

class SdlClipboard : public Clipboard {
public:
    std::wstring GetText() override
    {
        // SDL hands out an allocated string, freed with SDL_free once it has been converted; null
        // means no text.
        char* text = SDL_GetClipboardText();
        if (!text) return {};
        std::wstring result = FromUtf8(text);
        SDL_free(text);
        return result;
    }
    // SDL returns 0 on success.
    bool SetText(std::wstring_view text) override { return SDL_SetClipboardText(ToUtf8(text).c_str()) == 0; }
};

// A timer's interval after clamping, and the absolute MonotonicMs time of its next tick.
struct Timer {
    uint32_t interval = 0;
    uint64_t due = 0;
};

// Everything about one live window, owned by its slot; DestroyWindow frees it, so a pointer to it
// may dangle after any SendMessage.
struct WindowState {
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    std::shared_ptr<WindowProcedure> procedure;
    std::vector<RowSpan> outline; // empty while the window is a plain rectangle
    // Kept only when the owner was a live window at creation; destroying the owner destroys this
    // window first.
    WindowHandle owner;
    std::wstring title;
    Rect rect; // screen rectangle last reported through WM_MOVE / WM_SIZE
    bool enabled = true;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    // Set as soon as DestroyWindow starts; a second DestroyWindow and new timers are refused from
    // then on.
    bool destroying = false;
    // When false, a second click arrives as an ordinary button-down.
    bool doubleClicks = true;
    // Bounding rectangle, in client coordinates, still waiting for a paint; empty means nothing to
    // paint.
    Rect invalid;
    // The area the current WM_PAINT covers; empty outside one.
    Rect paintRect;
    // True while a WM_PAINT delivered by SendMessage runs; the loop offers no paint for the window
    // meanwhile, and a nested WM_PAINT does not take the invalid area again.
    bool inPaint = false;
    // Keyed by the caller's id, so SetTimer with a known id replaces that timer; with equal due
    // times the scan picks the lowest id.
    std::map<uintptr_t, Timer> timers;
    std::wstring composition;
    // An index into composition, kept between 0 and its length.
    int compositionCursor = 0;
    bool composing = false;
    Point mouse{-1, -1}; // client coordinates of the last mouse message
    // Non-zero while hover tracking is armed; it is one-shot and cleared when the hover message is
    // handed out or the pointer leaves.
    uint32_t hoverMs = 0;
    // Restarted by every mouse motion, so hover fires only after the pointer rests for hoverMs.
    uint64_t hoverDue = 0;
};

// The generation is raised when the window in the slot is destroyed, so older handles to the slot
// stop matching; it starts at 1.
struct Slot {
    uint32_t generation = 1;
    std::unique_ptr<WindowState> state;
};

// Lives on RunModal's stack while its loop runs; a WM_CLOSE sent to the window stores its wParam
// as the result.
struct ModalFrame {
    WindowHandle window;
    int result = -1;
};

} // namespace

struct WindowSystem::Impl {
    // Indexed by a handle's slot number; CreateWindow reuses the lowest free slot.
    std::vector<Slot> slots;
    // Maps SDL's window id to a slot index, so that display-server events find their window.
    std::unordered_map<uint32_t, uint32_t> slotBySdlId;
    // Shared with every MessagePoster, so other threads may post; closed in the destructor.
    std::shared_ptr<MessageQueue> posted;
    // Translated display-server input in arrival order, drained by TakeInput.
    std::deque<Message> input;
    // The thread that ran Open; SendMessage from any other thread does nothing and returns 0.
    std::thread::id thread = std::this_thread::get_id();
    // The registered event type of the loop's wake-up events; the pump discards these events.
    uint32_t wakeEventType = 0;
    // May name a window destroyed since; GetFocus checks it before handing it out.
    WindowHandle focus;
    // The window that receives all mouse input while it is set.
    WindowHandle capture;
    // Nested modal loops, innermost last.
    std::vector<ModalFrame*> modalFrames;
    // System cursors created on first use and freed in the destructor.
    std::map<CursorShape, SDL_Cursor*> cursors;
    SdlClipboard clipboard;
    std::function<void(WindowHandle, const std::vector<Rect>&)> presentListener;
    std::function<void(const Message&)> droppedHandler;
    // Last pointer position in screen coordinates, worked out from the latest motion event.
    Point cursorScreen;
    WindowHandle pointerWindow; // the window the pointer is over, as the display server last said
    // SDL modifier bits as of the last key event.
    uint16_t keyModifiers = 0;
    // MK_ flags of the buttons held, as of the last button event.
    WParam mouseButtons = 0;
    // Set by the constructor so the hit-test callback can send messages.
    WindowSystem* owner = nullptr;
    // Not owned; the loop runs each one on every turn.
    std::vector<LoopSource*> loopSources;
    accessibility::Bridge* accessibility = nullptr;

    WindowState* Find(WindowHandle window) const
    {
        // A null handle, a slot out of range or a generation mismatch gives null: handle (3, 1)
        // finds nothing once slot 3 has been destroyed and reused at generation 2.
        if (window.IsNull() || window.Slot() >= slots.size()) return nullptr;
        const Slot& slot = slots[window.Slot()];
        return slot.generation == window.Generation() ? slot.state.get() : nullptr;
    }

    WindowHandle FindBySdlId(uint32_t sdlId) const
    {
        auto it = slotBySdlId.find(sdlId);
        if (it == slotBySdlId.end()) return {};
        // Builds the handle with the slot's current generation.
        return WindowHandle(it->second, slots[it->second].generation);
    }

    std::vector<WindowHandle> Windows() const
    {
        // A copy, so callers may create or destroy windows while iterating; they still look each
        // handle up again.
        std::vector<WindowHandle> all;
        for (uint32_t i = 0; i < slots.size(); ++i)
            if (slots[i].state) all.emplace_back(i, slots[i].generation);
        return all;
    }

    // The pointer was over a window that goes away or hides: until the display server says
    // otherwise it is over the window's owner when it lies inside it (a box closed over its
    // owner), else over none of ours.
    void PointerWindowGone(WindowHandle window)
    {
        if (pointerWindow != window) return;
        pointerWindow = {};
        const WindowState* state = Find(window);
        const WindowState* owner = state ? Find(state->owner) : nullptr;
        if (owner && owner->visible && !owner->minimized && owner->rect.Contains(cursorScreen))
            pointerWindow = state->owner;
    }

    WParam MouseKeyFlags() const
    {
        // Held buttons plus shift and control; alt is not reported.
        WParam flags = mouseButtons;
        if (keyModifiers & KMOD_SHIFT) flags |= MK_SHIFT;
        if (keyModifiers & KMOD_CTRL) flags |= MK_CONTROL;
        return flags;
    }

    void Queue(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
    {
        // Stamps the message with the time it was queued.
        input.push_back(Message{window, message, wParam, lParam, TickCountMs()});
    }
};

namespace {

// The frame asks the window's procedure, as WM_NCHITTEST, whether a point drags or resizes it.
SDL_HitTestResult HitTestCallback(SDL_Window* sdl, const SDL_Point* area, void* data)
{
    auto* impl = static_cast<WindowSystem::Impl*>(data);
    const WindowHandle window = impl->FindBySdlId(SDL_GetWindowID(sdl));
    const WindowState* state = impl->Find(window);
    // A missing or disabled window answers as client area, so a window behind a modal one cannot
    // be dragged or resized.
    if (!state || !state->enabled) return SDL_HITTEST_NORMAL;
    // SDL gives the point relative to the window, and the procedure expects a screen point, as
    // WM_NCHITTEST carries.
    const LParam point = MakeLParam(state->rect.left + area->x, state->rect.top + area->y);
    return HitTestFromCode(impl->owner->SendMessage(window, WM_NCHITTEST, 0, point));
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
    // Only the first caller succeeds; a second Open fails until the first system is destroyed.
    if (!g_systemOpen.compare_exchange_strong(expected, true))
        return {nullptr, "a window system is already open in this process"};

    // A person's first click on a window that is not yet focused must reach the window.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL installs no handlers for interrupt and terminate signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the last window does not post SDL's quit event; closing goes through WM_SYSCOMMAND
    // instead.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Asks the compositor not to be bypassed for these windows.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A window's pixels are the software surface made with it. Otherwise SDL draws through a
    // GPU texture on X11 and, at the first paint, replaces the native window by one with a GL
    // visual: the outline shaped before is lost (square corners), its id changes under those
    // that follow it, and the GL stack it loads costs tens of megabytes and a hundred
    // milliseconds before the first frame. No environment setting may bring that back.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string error = std::string("no display to show windows on: ") + SDL_GetError();
        // Cleared so that a later Open may try again.
        g_systemOpen = false;
        return {nullptr, error};
    }
    // Installed after video initialisation, since the driver must be known for it to act.
    TolerateErrorsForDestroyedWindows();
    // Without a display SDL falls back to its offscreen driver; windows there are never seen.
    const char* driver = SDL_GetCurrentVideoDriver();
    // The hint also reads the environment variable, so offscreen is accepted only when asked for:
    // a request of "x11,offscreen" contains it and passes.
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && std::string_view(driver) == "offscreen" &&
        !(requested && std::string_view(requested).find("offscreen") != std::string_view::npos)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_systemOpen = false;
        return {nullptr, "no display to show windows on"};
    }

    auto impl = std::make_unique<Impl>();
    impl->wakeEventType = SDL_RegisterEvents(1);
    // When SDL has no event numbers left it returns (Uint32)-1, and the plain user event type is
    // used; kWakeCode then tells the wake-up apart.
    if (impl->wakeEventType == static_cast<uint32_t>(-1)) impl->wakeEventType = SDL_USEREVENT;
    const uint32_t wakeType = impl->wakeEventType;
    // Posting from any thread pushes a wake-up event, which ends the loop's wait in
    // SDL_WaitEventTimeout; the pump then throws the event away.
    impl->posted = std::make_shared<MessageQueue>([wakeType] {
        SDL_Event event{};
        event.type = wakeType;
        event.user.code = kWakeCode;
        SDL_PushEvent(&event);
    });
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<WindowSystem> system(new WindowSystem(std::move(impl)));
    return {std::move(system), {}};
}

WindowSystem::WindowSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl))
{
    impl_->owner = this;
}

WindowSystem::~WindowSystem()
{
    // Closed first; MessagePoster copies share the queue and may outlive the system.
    impl_->posted->Close();
    for (Slot& slot : impl_->slots) {
        // Windows are torn down without WM_DESTROY; no procedure runs here.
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
    // Every window starts hidden and borderless; ShowWindow shows it only after WM_CREATE has
    // succeeded.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (params.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (params.toolWindow) flags |= SDL_WINDOW_SKIP_TASKBAR;
    // UseDefaultPosition centres the window on its display.
    const int x = params.x == UseDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : params.x;
    const int y = params.y == UseDefaultPosition ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : params.y;
    // SDL needs at least 1 by 1, so a zero or negative size becomes 1.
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
    // A stale or null owner leaves the window unowned.
    state.owner = ownerState ? params.owner : WindowHandle();
    state.title = params.title;
    state.doubleClicks = params.doubleClicks;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetWindowPosition(sdl, &wx, &wy);
    SDL_GetWindowSize(sdl, &ww, &wh);
    // Read back from SDL, which has resolved a centred position by now.
    state.rect = Rect{wx, wy, wx + ww, wy + wh};
    // Registered before any message, so hit tests and events during creation find the window.
    impl_->slotBySdlId[state.sdlId] = index;
    // Both may fail (the dummy driver has neither); the window then simply lacks them.
    if (ownerState) SDL_SetWindowModalFor(sdl, ownerState->sdl);
    SDL_SetWindowHitTest(sdl, HitTestCallback, impl_.get());

    // WM_NCCREATE answering 0 or WM_CREATE answering -1 aborts creation; the window is destroyed,
    // receiving WM_DESTROY, and a null handle is returned.
    if (SendMessage(window, WM_NCCREATE, 0, params.createParam) == 0 ||
        SendMessage(window, WM_CREATE, 0, params.createParam) == -1) {
        DestroyWindow(window);
        return {};
    }
    // A procedure may have destroyed its window during creation.
    if (!IsWindow(window)) return {};
    if (params.visible) ShowWindow(window, SW_SHOW);
    return window;
}

bool WindowSystem::DestroyWindow(WindowHandle window)
{
    WindowState* state = impl_->Find(window);
    // Guards against a WM_DESTROY handler, or an ownership cycle, destroying the same window
    // again.
    if (!state || state->destroying) return false;
    state->destroying = true;
    // Owned windows go first, depth first, so each is destroyed before its owner receives
    // WM_DESTROY.
    for (WindowHandle other : impl_->Windows()) {
        const WindowState* otherState = impl_->Find(other);
        if (otherState && otherState->owner == window) DestroyWindow(other);
    }
    if (impl_->capture == window) ReleaseCapture();
    if (impl_->focus == window) impl_->focus = {};
    impl_->PointerWindowGone(window);
    // Looked up again after the nested destroys and capture change ran procedures; the slot still
    // holds the state because destroying blocks any other DestroyWindow of it.
    state = impl_->Find(window);
    state->timers.clear();
    state->hoverMs = 0;
    if (state->visible) SDL_HideWindow(state->sdl);
    state->visible = false;
    // WM_DESTROY then WM_NCDESTROY, both while the handle still finds the window.
    SendMessage(window, WM_DESTROY, 0, 0);
    SendMessage(window, WM_NCDESTROY, 0, 0);

    // Taken fresh, since the slot vector may have grown while procedures ran.
    Slot& slot = impl_->slots[window.Slot()];
    impl_->slotBySdlId.erase(slot.state->sdlId);
    SDL_DestroyWindow(slot.state->sdl);
    slot.state.reset();
    // Wrapping from the maximum skips 0, so generations stay at 1 or above as they start.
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
    // A destroyed owner reads as none.
    return state && impl_->Find(state->owner) ? state->owner : WindowHandle();
}

// --- geometry and appearance ------------------------------------------------------------

namespace {

// Sends WM_MOVE and WM_SIZE for what changed since the window last reported its rectangle.
void ReportGeometry(WindowSystem& system, WindowSystem::Impl& impl, WindowHandle window, const Rect& now)
{
    WindowState* state = impl.Find(window);
    if (!state) return;
    const Rect before = state->rect;
    // Stored before the messages, so handlers that read the window or client rectangle see the new
    // size.
    state->rect = now;
    if (now.left != before.left || now.top != before.top)
        system.SendMessage(window, WM_MOVE, 0, MakeLParam(now.left, now.top));
    if (now.Width() != before.Width() || now.Height() != before.Height()) {
        // A change of size makes the whole client invalid.
        system.InvalidateRect(window);
        // The WM_MOVE handler above may have destroyed the window.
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

} // namespace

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
        // Read before the message, since the handler may destroy the window.
        SendMessage(window, WM_SHOWWINDOW, 0, 0);
        if (impl_->focus == window) {
            // Focus goes to the owner; if the owner cannot take it (missing, disabled or hidden),
            // no window keeps it.
            if (!SetFocus(owner)) SetFocus(WindowHandle());
        }
        return true;
    }
    // A window that becomes visible has its whole client invalidated, so the loop soon offers it
    // WM_PAINT.
    if (!state->visible) {
        SDL_ShowWindow(state->sdl);
        state->visible = true;
        SendMessage(window, WM_SHOWWINDOW, 1, 0);
        state = impl_->Find(window);
        if (!state) return false;
        InvalidateRect(window);
    }
    // Width and height of the stored rectangle, as WM_SIZE's lParam.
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
        // Minimising never takes focus.
        return true;
    case SW_SHOWMAXIMIZED:
        // A maximised window that was minimised is maximised again.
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
    // Every command except the two no-activate ones ends with the window taking focus, if it can.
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
    // An empty rectangle is refused and nothing moves.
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
    // The usable bounds, without panels, are preferred; the whole display is the fallback, and an
    // empty rectangle is returned when both fail.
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
    // Centred over a visible, unminimised owner, else over the work area, then pushed inside the
    // work area: owner at 1500 and 400 wide, window 800 wide, work right 1920 gives x 1300, then
    // 1120.
    const Rect over = owner && owner->visible && !owner->minimized ? owner->rect : work;
    int x = over.left + (over.Width() - rect.Width()) / 2;
    int y = over.top + (over.Height() - rect.Height()) / 2;
    if (x + rect.Width() > work.right) x = work.right - rect.Width();
    if (y + rect.Height() > work.bottom) y = work.bottom - rect.Height();
    // Left and top are clamped last, so a window larger than the work area keeps its top-left
    // corner on screen.
    x = std::max(x, work.left);
    y = std::max(y, work.top);
    return MoveWindow(window, Rect{x, y, x + rect.Width(), y + rect.Height()});
}

bool WindowSystem::SetTitle(WindowHandle window, std::wstring_view title)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    state->title = title;
    SDL_SetWindowTitle(state->sdl, ToUtf8(title).c_str());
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
    // The pixel count must equal width times height.
    if (!state || icon.width <= 0 || icon.height <= 0 ||
        icon.pixels.size() != static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height))
        return false;
    // The canvas keeps premultiplied pixels; the window manager expects straight alpha.
    std::vector<uint32_t> straight(icon.pixels.size());
    std::transform(icon.pixels.begin(), icon.pixels.end(), straight.begin(), [](uint32_t p) {
        const uint32_t a = p >> 24;
        // A clear pixel becomes all zero, and an opaque one stays as it is.
        if (a == 0 || a == 255) return a == 0 ? 0u : p;
        // Each channel is divided by alpha, rounded and capped at 255: alpha 128 with red 64 gives
        // (64*255 + 64) / 128 = 128.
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
    // Only a positive component sets a limit; a zero or negative one in the other dimension
    // becomes 1.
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
    // Built for the window's size at the time of the call; a later resize keeps this outline until
    // the call is made again.
    std::vector<RowSpan> outline =
        RoundedOutline(state->rect.Width(), state->rect.Height(), ellipseWidth, ellipseHeight);
    // When shaping fails, the stored outline stays as it was.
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

namespace {

// Moves activation and keyboard focus, telling the old window before the new one.
void ChangeFocus(WindowSystem& system, WindowSystem::Impl& impl, WindowHandle next)
{
    const WindowHandle previous = impl.focus;
    if (previous == next) return;
    // Set before any message, so handlers calling GetFocus see the new window.
    impl.focus = next;
    if (impl.Find(previous)) {
        system.SendMessage(previous, WM_NCACTIVATE, 0, 0);
        system.SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(next.Value()));
        system.SendMessage(previous, WM_KILLFOCUS, static_cast<WParam>(next.Value()), 0);
    }
    // A handler of the previous window's messages may have moved focus elsewhere; then the window
    // asked for gets no activation messages.
    if (impl.focus == next && impl.Find(next)) {
        system.SendMessage(next, WM_NCACTIVATE, 1, 0);
        system.SendMessage(next, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(previous.Value()));
        system.SendMessage(next, WM_SETFOCUS, static_cast<WParam>(previous.Value()), 0);
    }
}

// A disabled window (an owner behind a modal one) hands activation to its enabled owned window.
WindowHandle ActivatableWindow(const WindowSystem::Impl& impl, WindowHandle window)
{
    // Follows disabled windows down to a visible owned window, at most 64 steps, which also ends
    // an ownership cycle; among several owned windows the one in the highest slot wins.
    for (int depth = 0; depth < 64; ++depth) {
        const WindowState* state = impl.Find(window);
        if (!state || state->enabled) return window;
        WindowHandle found;
        for (WindowHandle other : impl.Windows()) {
            const WindowState* otherState = impl.Find(other);
            if (otherState->owner == window && otherState->visible) found = other;
        }
        // A disabled window with no visible owned window takes no activation.
        if (found.IsNull()) return {};
        window = found;
    }
    return {};
}

} // namespace

bool WindowSystem::EnableWindow(WindowHandle window, bool enable)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    if (state->enabled == enable) return true;
    state->enabled = enable;
    // A window that is disabled loses the capture.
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
    // A null handle clears focus, and the old window still receives its deactivation messages.
    if (window.IsNull()) {
        ChangeFocus(*this, *impl_, {});
        return true;
    }
    WindowState* state = impl_->Find(window);
    // A missing, disabled or hidden window cannot take focus.
    if (!state || !state->enabled || !state->visible) return false;
    SDL_RaiseWindow(state->sdl);
    // Raising only asks a window manager; without one (or when the focused box was just
    // destroyed and the display server let the keyboard fall to nothing) the keys would
    // reach no window. The keyboard is given as well, as the described call does.
    if (!state->minimized) SDL_SetWindowInputFocus(state->sdl);
    ChangeFocus(*this, *impl_, window);
    return true;
}

WindowHandle WindowSystem::GetFocus() const
{
    return impl_->Find(impl_->focus) ? impl_->focus : WindowHandle();
}

bool WindowSystem::SetForegroundWindow(WindowHandle window)
{
    // Nothing beyond SetFocus: raise, keyboard focus and activation messages.
    return SetFocus(window);
}

bool WindowSystem::SetCapture(WindowHandle window)
{
    if (!impl_->Find(window)) return false;
    const WindowHandle previous = impl_->capture;
    impl_->capture = window;
    // Lets the mouse keep reporting to this program outside its windows.
    SDL_CaptureMouse(SDL_TRUE);
    // The previous holder learns of the change, with the new window in lParam.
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
    // The holder learns it has lost the capture, with 0 in lParam.
    if (impl_->Find(previous)) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
}

WindowHandle WindowSystem::GetCapture() const
{
    return impl_->Find(impl_->capture) ? impl_->capture : WindowHandle();
}

void WindowSystem::SetCursor(CursorShape shape)
{
    // The map entry is created null on first use and then keeps the cursor for later calls.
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
    // A position is given only for the window the pointer is over.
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
    // At least 1 ms; calling again restarts the countdown.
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
    // Modifiers are as of the last key event, buttons as of the last button event; any other key
    // reads as up.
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
    // From any other thread nothing is called and the result is 0.
    if (std::this_thread::get_id() != impl_->thread) return 0;
    WindowState* state = impl_->Find(window);
    if (!state) return 0;
    // The close's wParam becomes the modal result before the procedure runs: SendMessage(box,
    // WM_CLOSE, 2, 0) makes RunModal for box return 2.
    if (message == WM_CLOSE) {
        for (ModalFrame* frame : impl_->modalFrames)
            if (frame->window == window) frame->result = static_cast<int>(wParam);
    }
    bool paint = false;
    if (message == WM_PAINT && !state->inPaint) {
        paint = true;
        state->inPaint = true;
        // The invalid area moves to paintRect, clipped to the client, so invalidations made during
        // the paint collect for the next one.
        IntersectRects(state->paintRect, state->invalid, Rect{0, 0, state->rect.Width(), state->rect.Height()});
        state->invalid = Rect{};
    }
    // Held for the call: the procedure may destroy its own window (and the state with it).
    const std::shared_ptr<WindowProcedure> procedure = state->procedure;
    // A null or empty procedure falls back to the default procedure.
    const LResult result = procedure && *procedure ? (*procedure)(window, message, wParam, lParam)
                                                   : DefaultProcedure(window, message, wParam, lParam);
    if (paint) {
        // The window may be gone; then nothing is left to reset.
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
    // The caller gets a copy of the old procedure and may chain to it.
    return previous;
}

bool WindowSystem::PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    // Even from the window thread the message goes through the queue and arrives in a later loop
    // turn.
    return Poster().Post(window, message, wParam, lParam);
}

MessagePoster WindowSystem::Poster() const
{
    return MessagePoster(impl_->posted);
}

void WindowSystem::PostQuitMessage(int exitCode)
{
    // A null window, so TakePosted hands it out without a lookup and DispatchMessage delivers it
    // to no procedure.
    impl_->posted->Post(Message{WindowHandle(), WM_QUIT, static_cast<WParam>(exitCode), 0, TickCountMs()});
}

LResult WindowSystem::DefaultProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    (void)lParam;
    switch (message) {
    case WM_NCCREATE:
    case WM_NCACTIVATE:
    // WM_NCCREATE answering 1 lets creation go on.
    case WM_ERASEBKGND: return 1;
    // By default closing destroys the window.
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_SETCURSOR: SetCursor(CursorShape::Arrow); return 1;
    // Marks all valid, so the loop stops offering WM_PAINT for the window.
    case WM_PAINT: ValidateRect(window); return 0;
    default: return 0;
    }
}

void WindowSystem::SetDroppedMessageHandler(std::function<void(const Message&)> handler)
{
    impl_->droppedHandler = std::move(handler);
}

// --- timers -----------------------------------------------------------------------------

bool WindowSystem::SetTimer(WindowHandle window, uintptr_t id, uint32_t elapseMs)
{
    WindowState* state = impl_->Find(window);
    if (!state || state->destroying) return false;
    // An interval of 0 becomes 10 ms; setting an id again replaces that timer and restarts it.
    const uint32_t interval = std::clamp(elapseMs, kTimerMinimumMs, kTimerMaximumMs);
    // The first tick is due one interval from now.
    state->timers[id] = Timer{interval, MonotonicMs() + interval};
    return true;
}

bool WindowSystem::KillTimer(WindowHandle window, uintptr_t id)
{
    WindowState* state = impl_->Find(window);
    return state && state->timers.erase(id) > 0;
}

// --- input from the display server ------------------------------------------------------

namespace {

// The window a mouse event belongs to and the point in its client coordinates: the
// capturing window takes everything, in its own coordinates.
bool MouseTarget(const WindowSystem::Impl& impl, uint32_t sdlId, int x, int y, WindowHandle& window, Point& point)
{
    window = impl.FindBySdlId(sdlId);
    const WindowState* state = impl.Find(window);
    if (!state) return false;
    point = Point{x, y};
    const WindowState* capture = impl.Find(impl.capture);
    if (capture && impl.capture != window) {
        // SDL's point is relative to the window under the pointer; both screen rectangles bring it
        // into the capture's client: (5,5) in a window at (100,100), capture at (300,50), gives
        // (-195,55).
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
    // The point must lie in the client, 0 to width-1 and 0 to height-1.
    const bool inside = x >= 0 && y >= 0 && x < state->rect.Width() && y < state->rect.Height();
    if (inside) impl.pointerWindow = window;
    else if (impl.pointerWindow == window) impl.pointerWindow = {};
}

uint32_t ButtonMessage(uint8_t button, bool down, bool doubleClick)
{
    // Any button other than right or middle, the extra buttons included, counts as left;
    // ButtonFlag matches this.
    const uint32_t base = button == SDL_BUTTON_RIGHT    ? WM_RBUTTONDOWN
                          : button == SDL_BUTTON_MIDDLE ? WM_MBUTTONDOWN
                                                        : WM_LBUTTONDOWN;
    // Up is the down number plus 1, a double click plus 2.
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
    // The event's window when it is one of ours, otherwise the focused window.
    return impl.Find(window) ? window : impl.focus;
}

// Keys that also produce a character, as the native key translation does.
wchar_t ControlCharacter(int virtualKey)
{
    switch (virtualKey) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: return 0;
    }
}

void TranslateKey(WindowSystem::Impl& impl, const SDL_KeyboardEvent& key)
{
    // Modifiers are recorded even when the event is then dropped.
    impl.keyModifiers = key.keysym.mod;
    const WindowHandle window = KeyboardTarget(impl, key.windowID);
    const int vk = VirtualKeyFromScancode(key.keysym.scancode);
    // A scancode with no virtual key, or no target window, is dropped.
    if (!impl.Find(window) || vk == 0) return;
    const bool down = key.state == SDL_PRESSED;
    // Alt held, or the alt key itself, makes the system variants.
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
    // Repeat count 1 in bits 0-15, the scancode's low byte in bits 16-23; repeats set bit 30, and
    // a key-up sets bits 30 and 31.
    LParam lParam = 1 | (static_cast<LParam>(key.keysym.scancode & 0xFF) << 16);
    if (!down) lParam |= static_cast<LParam>(0xC0000000u);
    else if (key.repeat) lParam |= static_cast<LParam>(0x40000000);
    const uint32_t message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    impl.Queue(window, message, static_cast<WParam>(vk), lParam);
    if (!down) return;
    const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
    // Alt with printable ASCII gives WM_SYSCHAR; ordinary printable characters come from text
    // input events, so the only WM_CHAR here are the four control characters.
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
    // One WM_CHAR per wchar_t of the committed text, each with lParam 1.
    for (wchar_t ch : FromUtf8(utf8)) impl.Queue(window, WM_CHAR, static_cast<WParam>(ch), 1);
    // Committed text ends a running composition.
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
    // An empty editing text ends the composition without a WM_IME_COMPOSITION.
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
    // SDL's start is clamped to the composition's length.
    state->compositionCursor = std::clamp(editing.start, 0, static_cast<int>(state->composition.size()));
    // The flags tell the handler to read the string and its cursor through GetComposition.
    impl.Queue(window, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
}

void TranslateWindowEvent(WindowSystem& system, WindowSystem::Impl& impl, const SDL_WindowEvent& event)
{
    const WindowHandle window = impl.FindBySdlId(event.windowID);
    WindowState* state = impl.Find(window);
    if (!state) return;
    switch (event.event) {
    // The whole client becomes invalid and is painted again.
    case SDL_WINDOWEVENT_EXPOSED: system.InvalidateRect(window); break;
    case SDL_WINDOWEVENT_MOVED:
    // The position and size SDL reports now are compared with the stored rectangle.
    case SDL_WINDOWEVENT_SIZE_CHANGED: ReportGeometry(system, impl, window, CurrentSdlRect(state->sdl)); break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!state->minimized) {
            state->minimized = true;
            // The stored rectangle stays as it was; only the minimized state changes.
            system.SendMessage(window, WM_SIZE, SIZE_MINIMIZED, MakeLParam(state->rect.Width(), state->rect.Height()));
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
        const bool maximized = event.event == SDL_WINDOWEVENT_MAXIMIZED;
        // Acts on leaving a minimised state, or on a switch between maximised and restored.
        if (state->minimized || state->maximized != maximized) {
            state->minimized = false;
            state->maximized = maximized;
            const Rect now = CurrentSdlRect(state->sdl);
            // Stored directly, so WM_SIZE is sent but no WM_MOVE.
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
        // Leaving cancels hover tracking.
        state->hoverMs = 0;
        // The capturing window gets no WM_MOUSELEAVE.
        if (impl.capture != window) impl.Queue(window, WM_MOUSELEAVE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        // A disabled owner hands the focus on to its visible owned window.
        const WindowHandle target = ActivatableWindow(impl, window);
        if (!target.IsNull()) system.SetFocus(target);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (impl.focus == window) ChangeFocus(system, impl, {});
        break;
    // Queued as input, so a disabled window ignores the close button.
    case SDL_WINDOWEVENT_CLOSE: impl.Queue(window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    default: break;
    }
}

void TranslateEvent(WindowSystem& system, WindowSystem::Impl& impl, const SDL_Event& event)
{
    WindowHandle window;
    Point point;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (!MouseTarget(impl, event.motion.windowID, event.motion.x, event.motion.y, window, point)) return;
        // Uses the event's own window, not the capture.
        NotePointer(impl, event.motion.windowID, event.motion.x, event.motion.y);
        if (WindowState* state = impl.Find(window)) {
            state->mouse = point;
            impl.cursorScreen = Point{state->rect.left + point.x, state->rect.top + point.y};
            // Every motion restarts the hover countdown.
            if (state->hoverMs) state->hoverDue = MonotonicMs() + state->hoverMs;
        }
        impl.Queue(window, WM_MOUSEMOVE, impl.MouseKeyFlags(), MakeLParam(point.x, point.y));
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const auto& b = event.button;
        if (!MouseTarget(impl, b.windowID, b.x, b.y, window, point)) return;
        const bool down = b.state == SDL_PRESSED;
        if (down) impl.mouseButtons |= ButtonFlag(b.button);
        else impl.mouseButtons &= ~ButtonFlag(b.button);
        WindowState* state = impl.Find(window);
        state->mouse = point;
        // Counts 2, 4, 6 are double clicks; a third click arrives as a plain button-down.
        const bool doubleClick = down && state->doubleClicks && b.clicks >= 2 && b.clicks % 2 == 0;
        impl.Queue(window, ButtonMessage(b.button, down, doubleClick), impl.MouseKeyFlags(),
                   MakeLParam(point.x, point.y));
        // A right-button release also queues WM_CONTEXTMENU at the screen point, after the
        // button-up.
        if (!down && b.button == SDL_BUTTON_RIGHT) {
            const Point screen{state->rect.left + point.x, state->rect.top + point.y};
            impl.Queue(window, WM_CONTEXTMENU, static_cast<WParam>(window.Value()), MakeLParam(screen.x, screen.y));
        }
        return;
    }
    case SDL_MOUSEWHEEL: {
        // The capture takes the wheel; otherwise the window SDL names.
        window = impl.Find(impl.capture) ? impl.capture : impl.FindBySdlId(event.wheel.windowID);
        const WindowState* state = impl.Find(window);
        if (!state) return;
        int steps = event.wheel.y;
        // Flipped wheels report reversed, so the sign is turned back.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        const Point screen{state->rect.left + state->mouse.x, state->rect.top + state->mouse.y};
        // Low word the key flags, high word steps times 120: one notch away from the user gives
        // +120.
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

} // namespace

// --- the loop ---------------------------------------------------------------------------

namespace {

void PumpDisplayEvents(WindowSystem& system, WindowSystem::Impl& impl)
{
    SDL_PumpEvents();
    SDL_Event events[64];
    for (;;) {
        // Drains everything queued, 64 events at a time; wake-up events only end the wait and are
        // dropped.
        const int count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (count <= 0) return;
        for (int i = 0; i < count; ++i)
            if (events[i].type != impl.wakeEventType) TranslateEvent(system, impl, events[i]);
    }
}

bool TakePosted(WindowSystem::Impl& impl, Message& out)
{
    while (impl.posted->Take(out)) {
        // WM_QUIT and messages with a null window always pass; messages for a destroyed window go
        // to the dropped handler.
        if (out.message == WM_QUIT || out.window.IsNull() || impl.Find(out.window)) return true;
        if (impl.droppedHandler) impl.droppedHandler(out);
    }
    return false;
}

bool TakeInput(WindowSystem& system, WindowSystem::Impl& impl, Message& out)
{
    while (!impl.input.empty()) {
        out = impl.input.front();
        impl.input.pop_front();
        const WindowState* state = impl.Find(out.window);
        // Input for a stale window, and input to a disabled one, is discarded.
        if (!state || (!state->enabled && IsInputMessage(out.message))) continue;
        // Without capture, WM_SETCURSOR is sent synchronously before each move.
        if (out.message == WM_MOUSEMOVE && impl.capture.IsNull()) {
            system.SendMessage(out.window, WM_SETCURSOR, static_cast<WParam>(out.window.Value()),
                               MakeLParam(static_cast<int>(HTCLIENT), static_cast<int>(WM_MOUSEMOVE)));
            // The cursor handler may have destroyed the window.
            if (!impl.Find(out.window)) continue;
        }
        return true;
    }
    return false;
}

bool TakePaint(WindowSystem::Impl& impl, Message& out)
{
    // Offers at most one WM_PAINT per call, to the first window in slot order that needs one.
    for (WindowHandle window : impl.Windows()) {
        const WindowState* state = impl.Find(window);
        if (state->visible && !state->minimized && !state->invalid.IsEmpty() && !state->inPaint) {
            out = Message{window, WM_PAINT, 0, 0, TickCountMs()};
            return true;
        }
    }
    return false;
}

// The earliest due timer or hover; it is rescheduled before it is handed out, so that its
// handler may kill or reset it. Missed ticks are skipped, never delivered in a burst.
bool TakeTimer(WindowSystem::Impl& impl, Message& out, uint64_t now, uint64_t& nextDue)
{
    nextDue = UINT64_MAX;
    WindowHandle dueWindow;
    uintptr_t dueId = 0;
    uint64_t dueAt = UINT64_MAX;
    bool hover = false;
    for (WindowHandle window : impl.Windows()) {
        const WindowState* state = impl.Find(window);
        // Scans hover first, then timers, each with strict less-than, so with equal due times the
        // earlier candidate keeps the turn.
        if (state->hoverMs && state->hoverDue < dueAt) {
            dueAt = state->hoverDue;
            dueWindow = window;
            hover = true;
        }
        for (const auto& [id, timer] : state->timers) {
            if (timer.due < dueAt) {
                dueAt = timer.due;
                dueWindow = window;
                dueId = id;
                hover = false;
            }
        }
    }
    // Nothing is due; the caller sleeps until dueAt.
    if (dueAt > now) {
        nextDue = dueAt;
        return false;
    }
    WindowState* state = impl.Find(dueWindow);
    if (hover) {
        // Hover is one-shot.
        state->hoverMs = 0;
        out = Message{dueWindow, WM_MOUSEHOVER, impl.MouseKeyFlags(), MakeLParam(state->mouse.x, state->mouse.y),
                      TickCountMs()};
        return true;
    }
    Timer& timer = state->timers[dueId];
    // Skips whole missed intervals: interval 100, due 1000, now 1350 gives due 1000 + 300 + 100 =
    // 1400.
    timer.due += (now - timer.due) / timer.interval * timer.interval + timer.interval;
    out = Message{dueWindow, WM_TIMER, dueId, 0, TickCountMs()};
    return true;
}

// Gives every loop source its turn; the earliest time one of them wants the next.
uint64_t RunLoopSources(WindowSystem::Impl& impl)
{
    uint64_t due = UINT64_MAX;
    for (size_t i = 0; i < impl.loopSources.size(); ++i) {
        const int ms = impl.loopSources[i]->RunDue();
        // A negative answer means the source asks for no time.
        if (ms >= 0) due = std::min(due, MonotonicMs() + static_cast<uint64_t>(ms));
    }
    return due;
}

// The next message within `timeoutMs` (-1: no limit, 0: only what is already there).
bool NextMessage(WindowSystem& system, WindowSystem::Impl& impl, Message& out, int timeoutMs)
{
    const uint64_t deadline = timeoutMs < 0 ? UINT64_MAX : MonotonicMs() + static_cast<uint64_t>(timeoutMs);
    for (;;) {
        // Sources run at the start of every turn.
        RunLoopSources(impl);
        PumpDisplayEvents(system, impl);
        // The order of precedence: posted, input, paint.
        if (TakePosted(impl, out) || TakeInput(system, impl, out) || TakePaint(impl, out)) return true;
        const uint64_t now = MonotonicMs();
        uint64_t nextDue = UINT64_MAX;
        if (TakeTimer(impl, out, now, nextDue)) return true;
        // With a timeout of 0 this returns after one pass.
        if (now >= deadline) return false;
        // Their turn again right before the sleep: a source woken since its last turn has
        // its wake-up event consumed by the pump above, and would otherwise sleep through it.
        const uint64_t sourceDue = RunLoopSources(impl);
        // A source that is due already gets another turn without sleeping.
        if (sourceDue <= MonotonicMs()) continue;
        const uint64_t wakeAt = std::min({deadline, nextDue, sourceDue});
        // No deadline means an endless wait; otherwise the wait is capped to fit an int.
        const int wait = wakeAt == UINT64_MAX ? -1 : static_cast<int>(std::min<uint64_t>(wakeAt - now, 0x7FFFFFFF));
        // With a null event, SDL wakes on any event without removing it; the pump takes it on the
        // next pass.
        SDL_WaitEventTimeout(nullptr, wait);
    }
}

} // namespace

void WindowSystem::AddLoopSource(LoopSource* source)
{
    // The same source is never added twice.
    if (std::find(impl_->loopSources.begin(), impl_->loopSources.end(), source) == impl_->loopSources.end())
        impl_->loopSources.push_back(source);
}

void WindowSystem::RemoveLoopSource(LoopSource* source)
{
    // Removes every copy of the pointer.
    std::erase(impl_->loopSources, source);
}

std::function<void()> WindowSystem::LoopWaker() const
{
    const uint32_t wakeType = impl_->wakeEventType;
    // Pushes the same wake-up event that posting does.
    return [wakeType] {
        SDL_Event event{};
        event.type = wakeType;
        event.user.code = kWakeCode;
        SDL_PushEvent(&event);
    };
}

void WindowSystem::SetAccessibility(accessibility::Bridge* bridge)
{
    // Not owned.
    impl_->accessibility = bridge;
}

accessibility::Bridge* WindowSystem::GetAccessibility() const
{
    return impl_->accessibility;
}

bool WindowSystem::GetMessage(Message& out)
{
    // With no limit a message always comes; the result is false only for WM_QUIT.
    NextMessage(*this, *impl_, out, -1);
    return out.message != WM_QUIT;
}

bool WindowSystem::PeekMessage(Message& out, int timeoutMs)
{
    // A negative timeout becomes 0, so this never blocks without limit.
    return NextMessage(*this, *impl_, out, std::max(timeoutMs, 0));
}

LResult WindowSystem::DispatchMessage(const Message& message)
{
    if (message.window.IsNull()) return 0;
    return SendMessage(message.window, message.message, message.wParam, message.lParam);
}

int WindowSystem::RunMessageLoop(const MessageTranslator& translator)
{
    Message message;
    while (GetMessage(message)) {
        // A translator returning true consumes the message.
        if (translator && translator(message)) continue;
        DispatchMessage(message);
    }
    // The exit code is the wParam of WM_QUIT.
    return static_cast<int>(message.wParam);
}

int WindowSystem::RunModal(WindowHandle window, const MessageTranslator& translator)
{
    // A stale handle returns -1 at once; -1 is also the result when the window goes without a
    // WM_CLOSE.
    if (!IsWindow(window)) return -1;
    const WindowHandle owner = GetOwner(window);
    // Only an enabled owner is disabled here and enabled again at the end; an owner that an outer
    // modal loop disabled stays disabled.
    const bool disableOwner = IsEnabled(owner);
    if (disableOwner) EnableWindow(owner, false);
    ModalFrame frame{window, -1};
    // Registered so that a WM_CLOSE to the window records its result.
    impl_->modalFrames.push_back(&frame);
    ShowWindow(window, SW_SHOWNORMAL);

    Message message;
    bool quit = false;
    // Runs until the window is destroyed.
    while (IsWindow(window)) {
        // On WM_QUIT the loop ends early, and the quit is posted again after cleanup so that outer
        // loops end too.
        if (!GetMessage(message)) {
            quit = true;
            break;
        }
        if (translator && translator(message)) continue;
        DispatchMessage(message);
    }
    // This frame is removed even if nested frames were pushed after it.
    impl_->modalFrames.erase(std::find(impl_->modalFrames.begin(), impl_->modalFrames.end(), &frame));
    if (disableOwner) EnableWindow(owner, true);
    // The keyboard goes back to the owner; while the owner still waits for an earlier box
    // (two boxes over one window), to that box: a disabled window would take it nowhere.
    WindowHandle next = owner;
    if (!IsEnabled(owner) && !impl_->modalFrames.empty() && IsWindow(impl_->modalFrames.back()->window))
        next = impl_->modalFrames.back()->window;
    if (IsVisible(next)) SetFocus(next);
    // The exit code from the WM_QUIT taken here.
    if (quit) PostQuitMessage(static_cast<int>(message.wParam));
    return frame.result;
}

// --- painting ---------------------------------------------------------------------------

bool WindowSystem::InvalidateRect(WindowHandle window, const std::optional<Rect>& rect)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    const Rect client{0, 0, state->rect.Width(), state->rect.Height()};
    Rect area;
    // Clipped to the client; an area wholly outside marks nothing yet reports success.
    if (!IntersectRects(area, rect ? *rect : client, client)) return true;
    // One bounding rectangle gathers every invalidation.
    state->invalid = UnionRects(state->invalid, area);
    return true;
}

bool WindowSystem::ValidateRect(WindowHandle window)
{
    WindowState* state = impl_->Find(window);
    if (!state) return false;
    state->invalid = Rect{};
    return true;
}

Rect WindowSystem::GetUpdateRect(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    if (!state) return Rect{};
    // During a paint the invalid area has already moved into paintRect.
    return state->inPaint ? state->paintRect : state->invalid;
}

bool WindowSystem::UpdateWindow(WindowHandle window)
{
    const WindowState* state = impl_->Find(window);
    if (!state) return false;
    // Delivers WM_PAINT synchronously instead of through the loop.
    if (state->visible && !state->invalid.IsEmpty()) SendMessage(window, WM_PAINT, 0, 0);
    return true;
}

PaintScope WindowSystem::BeginPaint(WindowHandle window)
{
    WindowState* state = impl_->Find(window);
    if (!state) return PaintScope(impl_.get(), window, nullptr, Rect{});
    Rect update = state->paintRect;
    // When no WM_PAINT from SendMessage is under way, BeginPaint takes and clears the invalid area
    // itself.
    if (!state->inPaint) {
        IntersectRects(update, state->invalid, Rect{0, 0, state->rect.Width(), state->rect.Height()});
        state->invalid = Rect{};
    }
    SDL_Surface* surface = SDL_GetWindowSurface(state->sdl);
    // Only 32-bit surfaces; otherwise an empty scope that presents nothing.
    if (!surface || surface->format->BytesPerPixel != 4) return PaintScope(impl_.get(), window, nullptr, Rect{});
    Rect surfaceRect{0, 0, surface->w, surface->h};
    // The update area is also kept within the surface.
    IntersectRects(update, update, surfaceRect);
    auto canvas =
        std::make_unique<Canvas>(static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch);
    return PaintScope(impl_.get(), window, std::move(canvas), update);
}

PixelImage WindowSystem::Snapshot(WindowHandle window) const
{
    const WindowState* state = impl_->Find(window);
    if (!state) return {};
    SDL_Surface* surface = SDL_GetWindowSurface(state->sdl);
    if (!surface || surface->format->BytesPerPixel != 4) return {};
    PixelImage image(surface->w, surface->h);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                              static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
        // Every snapshot pixel is made opaque.
        for (int x = 0; x < surface->w; ++x) image.At(x, y) = 0xFF000000u | (row[x] & 0x00FFFFFFu);
    }
    return image;
}

void WindowSystem::SetPresentListener(std::function<void(WindowHandle, const std::vector<Rect>&)> listener)
{
    impl_->presentListener = std::move(listener);
}

PaintScope::PaintScope(WindowSystem::Impl* impl, WindowHandle window, std::unique_ptr<Canvas> canvas, Rect update)
    : impl_(impl),
      window_(window),
      canvas_(std::move(canvas)),
      update_(update)
{
    // Drawing is clipped to the update area.
    if (canvas_) clip_ = std::make_unique<ClipScope>(*canvas_, update_);
}

PaintScope::PaintScope(PaintScope&& other) noexcept
    : impl_(other.impl_),
      window_(other.window_),
      canvas_(std::move(other.canvas_)),
      clip_(std::move(other.clip_)),
      update_(other.update_)
{
}

PaintScope::~PaintScope()
{
    if (!canvas_) return;
    // The clip refers to the canvas, so it is released first.
    clip_.reset();
    canvas_.reset(); // flushes the drawing into the window's pixels
    const WindowState* state = impl_->Find(window_);
    // A destroyed window or an empty update area presents nothing.
    if (!state || update_.IsEmpty()) return;
    const SDL_Rect rect{update_.left, update_.top, update_.Width(), update_.Height()};
    SDL_UpdateWindowSurfaceRects(state->sdl, &rect, 1);
    // The listener hears of exactly the rectangle pushed to the screen.
    if (impl_->presentListener) impl_->presentListener(window_, {update_});
}

} // namespace platform

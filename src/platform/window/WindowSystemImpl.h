#pragma once
// What the parts of the window system share: the state of each window and of the system,
// and the few steps one part asks of another. Internal to src/platform/window.

#include <SDL2/SDL.h>

#include <deque>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Clock.h"
#include "platform/window/WindowSystem.h"

namespace platform {
namespace window_internal {

// The code of the user event that only wakes the loop (posted messages, loop sources).
constexpr Sint32 kWakeCode = 0x7E55A1;

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

class SdlClipboard : public Clipboard {
public:
    std::wstring GetText() override
    {
        char* text = SDL_GetClipboardText();
        if (!text) return {};
        std::wstring result = FromUtf8(text);
        SDL_free(text);
        return result;
    }
    bool SetText(std::wstring_view text) override { return SDL_SetClipboardText(ToUtf8(text).c_str()) == 0; }
};

struct Timer {
    uint32_t interval = 0;
    uint64_t due = 0;
};

struct WindowState {
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    std::shared_ptr<WindowProcedure> procedure;
    std::vector<RowSpan> outline; // empty while the window is a plain rectangle
    WindowHandle owner;
    std::wstring title;
    Rect rect; // screen rectangle last reported through WM_MOVE / WM_SIZE
    bool enabled = true;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool destroying = false;
    bool doubleClicks = true;
    Rect invalid;
    Rect paintRect;
    bool inPaint = false;
    std::map<uintptr_t, Timer> timers;
    std::wstring composition;
    int compositionCursor = 0;
    bool composing = false;
    Point mouse{-1, -1}; // client coordinates of the last mouse message
    uint32_t hoverMs = 0;
    uint64_t hoverDue = 0;
};

struct Slot {
    uint32_t generation = 1;
    std::unique_ptr<WindowState> state;
};

struct ModalFrame {
    WindowHandle window;
    int result = -1;
};

} // namespace window_internal

struct WindowSystem::Impl {
    std::vector<window_internal::Slot> slots;
    std::unordered_map<uint32_t, uint32_t> slotBySdlId;
    std::shared_ptr<MessageQueue> posted;
    std::deque<Message> input;
    std::thread::id thread = std::this_thread::get_id();
    uint32_t wakeEventType = 0;
    WindowHandle focus;
    WindowHandle capture;
    std::vector<window_internal::ModalFrame*> modalFrames;
    std::map<CursorShape, SDL_Cursor*> cursors;
    window_internal::SdlClipboard clipboard;
    std::function<void(WindowHandle, const std::vector<Rect>&)> presentListener;
    std::function<void(const Message&)> droppedHandler;
    Point cursorScreen;
    WindowHandle pointerWindow; // the window the pointer is over, as the display server last said
    uint16_t keyModifiers = 0;
    // A window moved by its caption: only while the left button that pressed it is down.
    struct CaptionDrag {
        WindowHandle window;
        Point grab; // the pointer's offset from the window's top-left corner
    };
    std::optional<CaptionDrag> drag;
    WParam mouseButtons = 0;
    WindowSystem* owner = nullptr;
    std::vector<LoopSource*> loopSources;
    accessibility::Bridge* accessibility = nullptr;

    window_internal::WindowState* Find(WindowHandle window) const
    {
        if (window.IsNull() || window.Slot() >= slots.size()) return nullptr;
        const window_internal::Slot& slot = slots[window.Slot()];
        return slot.generation == window.Generation() ? slot.state.get() : nullptr;
    }

    WindowHandle FindBySdlId(uint32_t sdlId) const
    {
        auto it = slotBySdlId.find(sdlId);
        if (it == slotBySdlId.end()) return {};
        return WindowHandle(it->second, slots[it->second].generation);
    }

    std::vector<WindowHandle> Windows() const
    {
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
        const window_internal::WindowState* state = Find(window);
        const window_internal::WindowState* owner = state ? Find(state->owner) : nullptr;
        if (owner && owner->visible && !owner->minimized && owner->rect.Contains(cursorScreen))
            pointerWindow = state->owner;
    }

    WParam MouseKeyFlags() const
    {
        WParam flags = mouseButtons;
        if (keyModifiers & KMOD_SHIFT) flags |= MK_SHIFT;
        if (keyModifiers & KMOD_CTRL) flags |= MK_CONTROL;
        return flags;
    }

    void Queue(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
    {
        input.push_back(Message{window, message, wParam, lParam, TickCountMs()});
    }
};

namespace window_internal {

// Sends WM_MOVE and WM_SIZE for what changed since the window last reported its rectangle.
void ReportGeometry(WindowSystem& system, WindowSystem::Impl& impl, WindowHandle window, const Rect& now);
Rect CurrentSdlRect(SDL_Window* sdl);
// Moves activation and keyboard focus, telling the old window before the new one.
void ChangeFocus(WindowSystem& system, WindowSystem::Impl& impl, WindowHandle next);
// A disabled window (an owner behind a modal one) hands activation to its enabled owned window.
WindowHandle ActivatableWindow(const WindowSystem::Impl& impl, WindowHandle window);
// Sets the title the window manager shows, as UTF-8 in both of the display server's names.
void SetNativeTitle(SDL_Window* sdl, const std::string& utf8);
// Turns one event of the display server into queued messages (or acts on it at once).
void TranslateEvent(WindowSystem& system, WindowSystem::Impl& impl, const SDL_Event& event);

} // namespace window_internal
} // namespace platform

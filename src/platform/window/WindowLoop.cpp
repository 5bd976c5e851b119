// The loop of the window thread: posted messages, queued input, painting and timers, in
// that order of precedence, and the nested modal loops.

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/window/WindowSystemImpl.h"

namespace platform {
using namespace window_internal;

namespace {

// Native timers are clamped to this range; a longer interval (e.g. 0xFFFFFFFF ms) becomes the maximum.
constexpr uint32_t kTimerMinimumMs = 10;
constexpr uint32_t kTimerMaximumMs = 0x7FFFFFFF;

// Mouse, keyboard and IME messages: what a disabled window does not receive.
bool IsInputMessage(uint32_t message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL ||
           (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || message == WM_MOUSEHOVER || message == WM_SYSCOMMAND ||
           (message >= WM_IME_STARTCOMPOSITION && message <= WM_IME_COMPOSITION);
}

} // namespace

// --- timers -----------------------------------------------------------------------------

bool WindowSystem::SetTimer(WindowHandle window, uintptr_t id, uint32_t elapseMs)
{
    WindowState* state = impl_->Find(window);
    if (!state || state->destroying) return false;
    const uint32_t interval = std::clamp(elapseMs, kTimerMinimumMs, kTimerMaximumMs);
    state->timers[id] = Timer{interval, MonotonicMs() + interval};
    return true;
}

bool WindowSystem::KillTimer(WindowHandle window, uintptr_t id)
{
    WindowState* state = impl_->Find(window);
    return state && state->timers.erase(id) > 0;
}
// --- the loop ---------------------------------------------------------------------------

namespace {

void PumpDisplayEvents(WindowSystem& system, WindowSystem::Impl& impl)
{
    SDL_PumpEvents();
    SDL_Event events[64];
    for (;;) {
        const int count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (count <= 0) return;
        for (int i = 0; i < count; ++i)
            if (events[i].type != impl.wakeEventType) TranslateEvent(system, impl, events[i]);
    }
}

bool TakePosted(WindowSystem::Impl& impl, Message& out)
{
    while (impl.posted->Take(out)) {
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
        if (!state || (!state->enabled && IsInputMessage(out.message))) continue;
        if (out.message == WM_MOUSEMOVE && impl.capture.IsNull()) {
            system.SendMessage(out.window, WM_SETCURSOR, static_cast<WParam>(out.window.Value()),
                               MakeLParam(static_cast<int>(HTCLIENT), static_cast<int>(WM_MOUSEMOVE)));
            if (!impl.Find(out.window)) continue;
        }
        return true;
    }
    return false;
}

bool TakePaint(WindowSystem::Impl& impl, Message& out)
{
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
    if (dueAt > now) {
        nextDue = dueAt;
        return false;
    }
    WindowState* state = impl.Find(dueWindow);
    if (hover) {
        state->hoverMs = 0;
        out = Message{dueWindow, WM_MOUSEHOVER, impl.MouseKeyFlags(), MakeLParam(state->mouse.x, state->mouse.y),
                      TickCountMs()};
        return true;
    }
    Timer& timer = state->timers[dueId];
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
        if (ms >= 0) due = std::min(due, MonotonicMs() + static_cast<uint64_t>(ms));
    }
    return due;
}

// The next message within `timeoutMs` (-1: no limit, 0: only what is already there).
bool NextMessage(WindowSystem& system, WindowSystem::Impl& impl, Message& out, int timeoutMs)
{
    const uint64_t deadline = timeoutMs < 0 ? UINT64_MAX : MonotonicMs() + static_cast<uint64_t>(timeoutMs);
    for (;;) {
        RunLoopSources(impl);
        PumpDisplayEvents(system, impl);
        if (TakePosted(impl, out) || TakeInput(system, impl, out) || TakePaint(impl, out)) return true;
        const uint64_t now = MonotonicMs();
        uint64_t nextDue = UINT64_MAX;
        if (TakeTimer(impl, out, now, nextDue)) return true;
        if (now >= deadline) return false;
        // Their turn again right before the sleep: a source woken since its last turn has
        // its wake-up event consumed by the pump above, and would otherwise sleep through it.
        const uint64_t sourceDue = RunLoopSources(impl);
        if (sourceDue <= MonotonicMs()) continue;
        const uint64_t wakeAt = std::min({deadline, nextDue, sourceDue});
        const int wait = wakeAt == UINT64_MAX ? -1 : static_cast<int>(std::min<uint64_t>(wakeAt - now, 0x7FFFFFFF));
        SDL_WaitEventTimeout(nullptr, wait);
    }
}

} // namespace

void WindowSystem::AddLoopSource(LoopSource* source)
{
    if (std::find(impl_->loopSources.begin(), impl_->loopSources.end(), source) == impl_->loopSources.end())
        impl_->loopSources.push_back(source);
}

void WindowSystem::RemoveLoopSource(LoopSource* source)
{
    std::erase(impl_->loopSources, source);
}

std::function<void()> WindowSystem::LoopWaker() const
{
    const uint32_t wakeType = impl_->wakeEventType;
    return [wakeType] {
        SDL_Event event{};
        event.type = wakeType;
        event.user.code = window_internal::kWakeCode;
        SDL_PushEvent(&event);
    };
}

bool WindowSystem::GetMessage(Message& out)
{
    NextMessage(*this, *impl_, out, -1);
    return out.message != WM_QUIT;
}

bool WindowSystem::PeekMessage(Message& out, int timeoutMs)
{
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
        if (translator && translator(message)) continue;
        DispatchMessage(message);
    }
    return static_cast<int>(message.wParam);
}

int WindowSystem::RunModal(WindowHandle window, const MessageTranslator& translator)
{
    if (!IsWindow(window)) return -1;
    const WindowHandle owner = GetOwner(window);
    const bool disableOwner = IsEnabled(owner);
    if (disableOwner) EnableWindow(owner, false);
    ModalFrame frame{window, -1};
    impl_->modalFrames.push_back(&frame);
    ShowWindow(window, SW_SHOWNORMAL);

    Message message;
    bool quit = false;
    while (IsWindow(window)) {
        if (!GetMessage(message)) {
            quit = true;
            break;
        }
        if (translator && translator(message)) continue;
        DispatchMessage(message);
    }
    impl_->modalFrames.erase(std::find(impl_->modalFrames.begin(), impl_->modalFrames.end(), &frame));
    if (disableOwner) EnableWindow(owner, true);
    // The keyboard goes back to the owner; while the owner still waits for an earlier box
    // (two boxes over one window), to that box: a disabled window would take it nowhere.
    WindowHandle next = owner;
    if (!IsEnabled(owner) && !impl_->modalFrames.empty() && IsWindow(impl_->modalFrames.back()->window))
        next = impl_->modalFrames.back()->window;
    if (IsVisible(next)) SetFocus(next);
    if (quit) PostQuitMessage(static_cast<int>(message.wParam));
    return frame.result;
}

} // namespace platform

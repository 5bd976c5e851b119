#pragma once
// The windows of the UI thread: creation and destruction, the message loop (posted
// messages, input, painting, timers), nested modal loops, focus, capture and painting into
// a canvas. One object per process, used from the thread that opened it; only posting
// (Poster, PostMessage) may come from other threads.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/Geometry.h"
#include "platform/canvas/PixelImage.h"
#include "platform/window/Clipboard.h"
#include "platform/window/LoopSource.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowOutline.h"
#include "platform/window/WindowTypes.h"

namespace platform {

namespace accessibility {
class Bridge;
}
class PaintScope;

class WindowSystem {
public:
    struct OpenResult {
        std::unique_ptr<WindowSystem> system; // null on failure
        std::string error;                    // why, e.g. no display to show windows on
    };
    // Connects to the display. Fails cleanly without one, or while another system is open.
    static OpenResult Open();
    // Destroys the windows still open without sending them messages (their owners are
    // expected to be gone by now) and closes the posting queue.
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // --- windows -------------------------------------------------------------------------
    // Sends WM_NCCREATE and WM_CREATE; a WM_CREATE answered with -1 (or WM_NCCREATE with 0)
    // destroys the window again and gives a null handle.
    WindowHandle CreateWindow(const WindowCreateParams& params);
    // Destroys the owned windows first, then sends WM_DESTROY and WM_NCDESTROY; the handle
    // is stale afterwards. False for a stale handle.
    bool DestroyWindow(WindowHandle window);
    bool IsWindow(WindowHandle window) const;
    WindowHandle GetOwner(WindowHandle window) const;

    bool ShowWindow(WindowHandle window, int showCommand);
    bool IsVisible(WindowHandle window) const;
    bool IsMinimized(WindowHandle window) const;
    bool IsMaximized(WindowHandle window) const;
    // Screen coordinates; the whole window is client area.
    bool MoveWindow(WindowHandle window, const Rect& screenRect);
    Rect GetWindowRect(WindowHandle window) const;
    Rect GetClientRect(WindowHandle window) const;
    // The usable area of the display the window is on (the first display for a null handle).
    Rect GetWorkArea(WindowHandle window) const;
    // Over the owner when it is shown and not minimised, else on the work area; then pushed
    // back inside the work area, left and top edges first.
    bool CenterWindow(WindowHandle window);
    bool SetTitle(WindowHandle window, std::wstring_view title);
    std::wstring GetTitle(WindowHandle window) const;
    // Straight or premultiplied does not matter to the caller: the canvas layout is taken.
    bool SetIcon(WindowHandle window, const PixelImage& icon);
    // Zero in a dimension means no limit.
    bool SetSizeLimits(WindowHandle window, Size minimum, Size maximum);
    // Rounds the window's outline where the display server can shape windows (X11 with the
    // shape extension); false elsewhere, where the window stays rectangular.
    bool SetRoundCorners(WindowHandle window, int ellipseWidth, int ellipseHeight);
    // The outline last given by SetRoundCorners, one span per row; empty for a window the
    // display server keeps rectangular.
    std::vector<RowSpan> GetWindowOutline(WindowHandle window) const;

    // --- input state ---------------------------------------------------------------------
    // A disabled window receives no mouse or keyboard input. Sends WM_ENABLE on a change.
    bool EnableWindow(WindowHandle window, bool enable);
    bool IsEnabled(WindowHandle window) const;
    // Activates the window and gives it the keyboard (WM_KILLFOCUS to the old one,
    // WM_NCACTIVATE, WM_ACTIVATE and WM_SETFOCUS to the new one).
    bool SetFocus(WindowHandle window);
    WindowHandle GetFocus() const;
    bool SetForegroundWindow(WindowHandle window);
    // Mouse input goes to the capturing window even outside it, until released.
    bool SetCapture(WindowHandle window);
    void ReleaseCapture();
    WindowHandle GetCapture() const;
    void SetCursor(CursorShape shape);
    Point GetCursorPos() const; // screen coordinates, as last seen by the loop
    // Where the pointer is over the window (client coordinates), as the display server last
    // told; nothing while it is elsewhere or over another window.
    std::optional<Point> PointerOver(WindowHandle window) const;
    // Where the IME may put its candidate list (client coordinates).
    bool SetTextInputArea(WindowHandle window, const Rect& area);
    // The text being composed by the IME for this window (WM_IME_COMPOSITION), and the
    // cursor in it.
    std::wstring GetComposition(WindowHandle window, int* cursor = nullptr) const;
    // Asks for one WM_MOUSEHOVER once the mouse rests in the window for `hoverMs`.
    bool TrackMouseHover(WindowHandle window, uint32_t hoverMs);
    Clipboard& GetClipboard();
    // Shift, Control and Alt (VK_SHIFT, VK_CONTROL, VK_MENU) as of the key message being handled.
    bool IsKeyDown(int virtualKey) const;

    // --- messages ------------------------------------------------------------------------
    // Calls the procedure now; window thread only (0 otherwise, or for a stale handle).
    LResult SendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
    // Any thread. False once the loop is gone.
    bool PostMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
    MessagePoster Poster() const;
    // Puts `procedure` in front of the window's procedure and returns the one it replaces,
    // which the new one calls for what it leaves alone (empty for a stale handle).
    WindowProcedure SubclassWindow(WindowHandle window, WindowProcedure procedure);
    void PostQuitMessage(int exitCode);
    // What a procedure does with the messages it leaves alone.
    LResult DefaultProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
    // Called for every posted message dropped because its window is gone, so a poster
    // that handed over heap data in lParam can free it.
    void SetDroppedMessageHandler(std::function<void(const Message&)> handler);

    // Timers: WM_TIMER with wParam = id on the window thread, every `elapseMs` without
    // drift piling up; setting an existing id restarts it with the new interval.
    bool SetTimer(WindowHandle window, uintptr_t id, uint32_t elapseMs);
    bool KillTimer(WindowHandle window, uintptr_t id);

    // --- loops ---------------------------------------------------------------------------
    // Waits for the next message; false when it is WM_QUIT (then `out` holds it).
    bool GetMessage(Message& out);
    // The next message if one comes within `timeoutMs` (0: only what is there).
    bool PeekMessage(Message& out, int timeoutMs = 0);
    LResult DispatchMessage(const Message& message);
    // Until WM_QUIT; returns its exit code.
    int RunMessageLoop(const MessageTranslator& translator = {});
    // Shows the window, disables its owner and dispatches the messages of every window
    // until this one is gone or WM_QUIT arrives (posted again for the loop outside). The
    // owner is enabled and focused again before returning. The result is the wParam of the
    // last WM_CLOSE the window received, -1 when it ended without one.
    int RunModal(WindowHandle window, const MessageTranslator& translator = {});

    // Gives the source a turn in every loop of this system until removed (window thread).
    void AddLoopSource(LoopSource* source);
    void RemoveLoopSource(LoopSource* source);
    // Wakes a waiting loop so that its sources get their turn; any thread, while the system
    // is open.
    std::function<void()> LoopWaker() const;

    // The bridge to assistive technology while one listens (null otherwise); the windows
    // made on this system describe their controls to it. Not owned.
    void SetAccessibility(accessibility::Bridge* bridge);
    accessibility::Bridge* GetAccessibility() const;

    // --- painting ------------------------------------------------------------------------
    // Adds to the area WM_PAINT will ask for; no rectangle means the whole client area.
    bool InvalidateRect(WindowHandle window, const std::optional<Rect>& rect = std::nullopt);
    bool ValidateRect(WindowHandle window);
    Rect GetUpdateRect(WindowHandle window) const;
    // Sends WM_PAINT now when something is invalid.
    bool UpdateWindow(WindowHandle window);
    // Called while handling WM_PAINT: the window's pixels as a canvas, clipped to the
    // invalid rectangle, presented when the scope ends.
    PaintScope BeginPaint(WindowHandle window);
    // The pixels last presented (opaque 0xFFRRGGBB).
    PixelImage Snapshot(WindowHandle window) const;
    // Told of every present with the rectangles handed to the display.
    void SetPresentListener(std::function<void(WindowHandle, const std::vector<Rect>&)> listener);

    struct Impl;

private:
    explicit WindowSystem(std::unique_ptr<Impl> impl);
    friend class PaintScope;
    friend class SyntheticInput;
    friend struct NativeWindowAccess;
    std::unique_ptr<Impl> impl_;
};

class PaintScope {
public:
    PaintScope(PaintScope&& other) noexcept;
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    PaintScope& operator=(PaintScope&&) = delete;

    // False when there was nothing to paint on (stale window, no surface).
    bool IsValid() const { return canvas_ != nullptr; }
    Canvas& GetCanvas() { return *canvas_; }
    const Rect& UpdateRect() const { return update_; }

private:
    friend class WindowSystem;
    PaintScope(WindowSystem::Impl* impl, WindowHandle window, std::unique_ptr<Canvas> canvas, Rect update);
    WindowSystem::Impl* impl_;
    WindowHandle window_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<ClipScope> clip_;
    Rect update_;
};

} // namespace platform

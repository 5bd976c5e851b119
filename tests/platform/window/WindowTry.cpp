// A window to try the layer under a real X server by hand: it paints a caption bar and a
// button, drags by the caption, prints every input message on standard output and edits
// one line of text with the keyboard. Click the button (right part of the bar) to close.

#include <cstdio>

#include "platform/window/LineEditor.h"
#include "platform/window/WindowSystem.h"

using namespace platform;

// Opens the window system, builds one 320 by 120 window whose procedure is a lambda capturing the
// system, the editor and both rectangles by reference, then returns whatever RunMessageLoop
// returns; those locals stay alive because main does not leave before the loop ends.
int main()
{
    auto opened = WindowSystem::Open();
    // When opening fails, the system pointer is null and only the error text is left, so it is
    // printed and the program exits with 1 before anything else is touched.
    if (!opened.system) {
        std::fprintf(stderr, "window_try: %s\n", opened.error.c_str());
        return 1;
    }
    WindowSystem& system = *opened.system;
    LineEditor editor;
    const Rect caption{0, 0, 320, 30};
    // The close button is the right 40 pixels of the caption bar, so every point in it is also in
    // caption and the hit test below must exclude it explicitly.
    const Rect closeButton{280, 0, 320, 30};
    WindowCreateParams params;
    params.title = L"window try";
    params.width = 320;
    params.height = 120;
    params.visible = true;
    params.procedure = [&](WindowHandle w, uint32_t m, WParam wp, LParam lp) -> LResult {
        switch (m) {
        case WM_NCHITTEST: {
            const Rect rect = system.GetWindowRect(w);
            // The hit-test point is treated as screen coordinates and made window-relative: with
            // the window at (500, 200) a cursor at (510, 215) becomes (10, 15), inside caption, so
            // HTCAPTION lets the bar drag the window; (790, 215) becomes (290, 15), inside the
            // button, so HTCLIENT lets the click reach WM_LBUTTONUP.
            const Point p{XFromLParam(lp) - rect.left, YFromLParam(lp) - rect.top};
            return caption.Contains(p) && !closeButton.Contains(p) ? HTCAPTION : HTCLIENT;
        }
        case WM_PAINT: {
            PaintScope paint = system.BeginPaint(w);
            // An invalid paint scope means there is nothing to draw into, so the message is
            // answered with 0 and no fill happens.
            if (!paint.IsValid()) return 0;
            Canvas& canvas = paint.GetCanvas();
            canvas.FillRect(Rect{0, 0, 320, 120}, 0xFFFFFFFF);
            canvas.FillRect(caption, 0xFF2060C0);
            canvas.FillRect(closeButton, 0xFFC02020);
            TextFont font(L"Sans", 14, false, false, false);
            canvas.DrawText(font, editor.Text(), Rect{10, 50, 310, 80}, 0xFF000000, 0);
            return 0;
        }
        case WM_LBUTTONUP:
            std::printf("LBUTTONUP %d %d\n", XFromLParam(lp), YFromLParam(lp));
            // Button-up coordinates are compared with closeButton as they arrive, with no offset;
            // closing is posted as WM_CLOSE and is only handled on a later pass of the loop.
            if (closeButton.Contains(Point{XFromLParam(lp), YFromLParam(lp)})) system.PostMessage(w, WM_CLOSE, 0, 0);
            break;
        case WM_LBUTTONDOWN: std::printf("LBUTTONDOWN %d %d\n", XFromLParam(lp), YFromLParam(lp)); break;
        case WM_KEYDOWN: {
            std::printf("KEYDOWN 0x%02X\n", static_cast<unsigned>(wp));
            // Only Shift and Control are read; the third modifier is always passed as false.
            const KeyModifiers mods{system.IsKeyDown(VK_SHIFT), system.IsKeyDown(VK_CONTROL), false};
            // The window is repainted only when the editor reports the key as handled.
            if (editor.HandleKey(static_cast<int>(wp), mods, system.GetClipboard()).handled) system.InvalidateRect(w);
            break;
        }
        case WM_CHAR:
            std::printf("CHAR U+%04X\n", static_cast<unsigned>(wp));
            // Each WM_CHAR inserts exactly one character, and InsertText's result decides whether
            // a repaint is requested.
            if (editor.InsertText(std::wstring(1, static_cast<wchar_t>(wp)))) system.InvalidateRect(w);
            break;
        case WM_MOVE: std::printf("MOVE %d %d\n", XFromLParam(lp), YFromLParam(lp)); break;
        case WM_DESTROY: system.PostQuitMessage(0); break;
        default: break;
        }
        // Flushing after every message makes each printed line appear at once, even when standard
        // output is a pipe or a file.
        std::fflush(stdout);
        // Every message that reaches this point goes on to the default procedure, including those
        // already logged or handled above; only WM_NCHITTEST and WM_PAINT return early.
        return system.DefaultProcedure(w, m, wp, lp);
    };
    const WindowHandle window = system.CreateWindow(params);
    system.SetRoundCorners(window, 16, 16);
    return system.RunMessageLoop();
}

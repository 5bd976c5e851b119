/*
 * Defines the message vocabulary that the window layer and its callers share: the Message record
 * the loop hands out, the WParam, LParam and LResult integer types, and the numbered message,
 * show-command, system-command, hit-test, mouse-flag, IME and virtual-key constants. Input
 * translation fills Message fields through MakeLParam and MakeWParam, and handlers read them back
 * with LowWord, HighWord or the signed X, Y and wheel extractors. Packing keeps only 16 bits of
 * each half, so a coordinate outside -32768..32767 wraps.
 */
#pragma once
// Message numbers, show commands, hit-test codes and key codes with the values the
// framework above was written against, so that its message handling reads unchanged and a
// native implementation of this layer can pass them straight through.

#include <cstdint>

#include "platform/window/WindowHandle.h"

namespace platform {

using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

// One queued or synthesised message as the loop hands it out.
struct Message {
    // The target window; a null handle marks a message for no window (WM_QUIT or a posted thread
    // message), which DispatchMessage does not deliver.
    WindowHandle window;
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    uint32_t time = 0; // monotonic milliseconds when it was queued
};

inline constexpr uint32_t WM_NULL = 0x0000;
inline constexpr uint32_t WM_CREATE = 0x0001;
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_MOVE = 0x0003;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_ENABLE = 0x000A;
inline constexpr uint32_t WM_SETTEXT = 0x000C;
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
// GetMessage returns false when it takes this message, and its wParam is the exit code that
// RunMessageLoop returns.
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_SHOWWINDOW = 0x0018;
// Sent synchronously by the loop before each uncaptured mouse move, with HTCLIENT in the low word
// of lParam and WM_MOUSEMOVE in the high word.
inline constexpr uint32_t WM_SETCURSOR = 0x0020;
inline constexpr uint32_t WM_MOUSEACTIVATE = 0x0021;
inline constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr uint32_t WM_CONTEXTMENU = 0x007B;
inline constexpr uint32_t WM_NCCREATE = 0x0081;
inline constexpr uint32_t WM_NCDESTROY = 0x0082;
inline constexpr uint32_t WM_NCCALCSIZE = 0x0083;
// Sent from the frame's hit-test callback with a screen point in lParam; the answer decides
// whether the point drags or resizes the window.
inline constexpr uint32_t WM_NCHITTEST = 0x0084;
inline constexpr uint32_t WM_NCPAINT = 0x0085;
inline constexpr uint32_t WM_NCACTIVATE = 0x0086;
// WM_KEYDOWN through WM_SYSCHAR is tested as one range by the input filter, so the unnamed 0x0103
// between them counts as input too.
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_SYSCHAR = 0x0106;
inline constexpr uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr uint32_t WM_IME_COMPOSITION = 0x010F;
inline constexpr uint32_t WM_COMMAND = 0x0111;
// The frame's close button arrives as this message with SC_CLOSE; the default procedure masks the
// low four bits of wParam before comparing.
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_TIMER = 0x0113;
// Each button has down, up and double-click in consecutive numbers, so the button-message helper
// adds 1 for up and 2 for a double click to the down number, and the whole run from here to
// WM_MBUTTONDBLCLK is tested as one range.
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr uint32_t WM_EXITSIZEMOVE = 0x0232;
inline constexpr uint32_t WM_MOUSEHOVER = 0x02A1;
inline constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
inline constexpr uint32_t WM_USER = 0x0400;
// WM_ASYNC_NOTIFY is placed one above this base.
inline constexpr uint32_t WM_APP = 0x8000;

// WM_SIZE wParam.
inline constexpr WParam SIZE_RESTORED = 0;
inline constexpr WParam SIZE_MINIMIZED = 1;
inline constexpr WParam SIZE_MAXIMIZED = 2;

// WM_ACTIVATE wParam.
inline constexpr WParam WA_INACTIVE = 0;
inline constexpr WParam WA_ACTIVE = 1;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
// Shares the value 3 with SW_SHOWMAXIMIZED, so one switch case in ShowWindow handles both.
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// WM_SYSCOMMAND wParam.
inline constexpr WParam SC_SIZE = 0xF000;
inline constexpr WParam SC_MOVE = 0xF010;
inline constexpr WParam SC_MINIMIZE = 0xF020;
inline constexpr WParam SC_MAXIMIZE = 0xF030;
inline constexpr WParam SC_CLOSE = 0xF060;
inline constexpr WParam SC_RESTORE = 0xF120;

// WM_NCHITTEST results.
inline constexpr LResult HTNOWHERE = 0;
// The default procedure's hit-test answer; it, HTNOWHERE and any unlisted code all map to a normal
// client point.
inline constexpr LResult HTCLIENT = 1;
inline constexpr LResult HTCAPTION = 2;
inline constexpr LResult HTLEFT = 10;
inline constexpr LResult HTRIGHT = 11;
inline constexpr LResult HTTOP = 12;
inline constexpr LResult HTTOPLEFT = 13;
inline constexpr LResult HTTOPRIGHT = 14;
inline constexpr LResult HTBOTTOM = 15;
inline constexpr LResult HTBOTTOMLEFT = 16;
inline constexpr LResult HTBOTTOMRIGHT = 17;

// Mouse message wParam flags.
inline constexpr WParam MK_LBUTTON = 0x0001;
inline constexpr WParam MK_RBUTTON = 0x0002;
inline constexpr WParam MK_SHIFT = 0x0004;
inline constexpr WParam MK_CONTROL = 0x0008;
inline constexpr WParam MK_MBUTTON = 0x0010;
// One wheel notch: wheel messages carry steps times 120 in the high word of wParam, so one notch
// toward the user reads back as -120.
inline constexpr int WHEEL_DELTA = 120;

// WM_IME_COMPOSITION lParam flags.
inline constexpr LParam GCS_COMPSTR = 0x0008;
inline constexpr LParam GCS_CURSORPOS = 0x0080;
inline constexpr LParam GCS_RESULTSTR = 0x0800;

// Virtual-key codes (letters and digits are their upper-case ASCII values).
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F12 = 0x7B;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_OEM_1 = 0xBA;      // ;:
inline constexpr int VK_OEM_PLUS = 0xBB;   // =+
inline constexpr int VK_OEM_COMMA = 0xBC;  // ,<
inline constexpr int VK_OEM_MINUS = 0xBD;  // -_
inline constexpr int VK_OEM_PERIOD = 0xBE; // .>
inline constexpr int VK_OEM_2 = 0xBF;      // /?
inline constexpr int VK_OEM_3 = 0xC0;      // `~
inline constexpr int VK_OEM_4 = 0xDB;      // [{
inline constexpr int VK_OEM_5 = 0xDC;      // backslash |
inline constexpr int VK_OEM_6 = 0xDD;      // ]}
inline constexpr int VK_OEM_7 = 0xDE;      // '"

// The installer's own messages: an install event from a worker thread, and the wake-up
// for queued asynchronous notifications.
inline constexpr uint32_t WM_INSTALL_EVENT = 0x7E8;
// One above WM_APP, in the range the framework keeps for its own messages.
inline constexpr uint32_t WM_ASYNC_NOTIFY = WM_APP + 1;

// Puts low into bits 0-15 and high into bits 16-31, each cut to 16 bits; MakeLParam(-1, 2) is
// 0x0002FFFF, a positive LParam even though x was negative.
constexpr LParam MakeLParam(int low, int high)
{
    return static_cast<LParam>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}
constexpr WParam MakeWParam(int low, int high)
{
    // Gives the same 32 bits as MakeLParam, zero-extended into the unsigned WParam.
    return static_cast<WParam>(static_cast<uint32_t>(MakeLParam(low, high)));
}
constexpr int LowWord(uintptr_t v)
{
    // Unsigned: a packed -1 reads back as 65535 here, so coordinates go through XFromLParam and
    // YFromLParam.
    return static_cast<int>(v & 0xFFFF);
}
constexpr int HighWord(uintptr_t v)
{
    return static_cast<int>((v >> 16) & 0xFFFF);
}
// Coordinates packed into an lParam are signed 16-bit values (a point left of a window is negative).
constexpr int XFromLParam(LParam l)
{
    // Example: from 0x0002FFFF this gives x -1 and YFromLParam gives y 2.
    return static_cast<int16_t>(static_cast<uint16_t>(l & 0xFFFF));
}
constexpr int YFromLParam(LParam l)
{
    return static_cast<int16_t>(static_cast<uint16_t>((l >> 16) & 0xFFFF));
}
constexpr int WheelDeltaFromWParam(WParam w)
{
    // The high word of wParam read as signed: MakeWParam(flags, -120) stores 0xFF88 there, and
    // this returns -120.
    return static_cast<int16_t>(static_cast<uint16_t>((w >> 16) & 0xFFFF));
}

} // namespace platform

#pragma once
// Types and numbers shared by the whole framework: geometry, colours, text styles,
// control search flags, control events and notifications.

#include <cstdint>
#include <string>

#include "platform/canvas/Geometry.h"
#include "platform/canvas/TextFont.h"

namespace SkinUI {

using RECT = platform::Rect;
using POINT = platform::Point;
using SIZE = platform::Size;
using platform::IntersectRects;
using platform::UnionRects;

// Coordinates are kept within +-2^29 and markup numbers within +-2^24, so that the sums
// of layout and drawing cannot overflow.
inline constexpr int kMaxCoordinate = 1 << 29;
inline constexpr int kMaxMarkupNumber = 1 << 24;

template <typename T>
inline int ToCoordinate(T value)
{
    if (!(value > -kMaxCoordinate)) return -kMaxCoordinate; // also catches NaN
    if (value > kMaxCoordinate) return kMaxCoordinate;
    return static_cast<int>(value);
}

// 0xAARRGGBB; 0 means "not set" everywhere in the framework.
using ARGB = uint32_t;

// Text styles (the native text-drawing flags).
inline constexpr unsigned DT_LEFT = platform::TextStyle::Left;
inline constexpr unsigned DT_CENTER = platform::TextStyle::Center;
inline constexpr unsigned DT_RIGHT = platform::TextStyle::Right;
inline constexpr unsigned DT_TOP = platform::TextStyle::Top;
inline constexpr unsigned DT_VCENTER = platform::TextStyle::VCenter;
inline constexpr unsigned DT_BOTTOM = platform::TextStyle::Bottom;
inline constexpr unsigned DT_WORDBREAK = platform::TextStyle::WordBreak;
inline constexpr unsigned DT_SINGLELINE = platform::TextStyle::SingleLine;
inline constexpr unsigned DT_NOPREFIX = platform::TextStyle::NoPrefix;
inline constexpr unsigned DT_END_ELLIPSIS = platform::TextStyle::EndEllipsis;

// FindControl flags.
inline constexpr unsigned UIFIND_ALL = 0x0;
inline constexpr unsigned UIFIND_VISIBLE = 0x1;
inline constexpr unsigned UIFIND_ENABLED = 0x2;
inline constexpr unsigned UIFIND_HITTEST = 0x4;
inline constexpr unsigned UIFIND_UPDATETEST = 0x8;
inline constexpr unsigned UIFIND_TOP_FIRST = 0x10;
inline constexpr unsigned UIFIND_ME_FIRST = 0x80000000u;

// Control behaviour flags (GetBehaviourFlags).
inline constexpr unsigned UIFLAG_TABSTOP = 0x1;
inline constexpr unsigned UIFLAG_SETCURSOR = 0x2;

// Control event kinds; a kind k is a mouse event when UIEVENT__MOUSEBEGIN < k < UIEVENT__MOUSEEND.
enum UIEventKind : int {
    UIEVENT_KEYDOWN = 3,
    UIEVENT_KEYUP = 4,
    UIEVENT_CHAR = 5,
    UIEVENT_SYSKEY = 6,
    UIEVENT__MOUSEBEGIN = 8,
    UIEVENT_MOUSEMOVE = 9,
    UIEVENT_MOUSELEAVE = 10,
    UIEVENT_MOUSEENTER = 11,
    UIEVENT_MOUSEHOVER = 12,
    UIEVENT_BUTTONDOWN = 13,
    UIEVENT_BUTTONUP = 14,
    UIEVENT_RBUTTONDOWN = 15,
    UIEVENT_DBLCLICK = 16,
    UIEVENT_CONTEXTMENU = 17,
    UIEVENT_SCROLLWHEEL = 18,
    UIEVENT__MOUSEEND = 19,
    UIEVENT_KILLFOCUS = 20,
    UIEVENT_SETFOCUS = 21,
    UIEVENT_WINDOWSIZE = 22,
    UIEVENT_SETCURSOR = 23,
    UIEVENT_TIMER = 24,
};

constexpr bool IsMouseEvent(int kind)
{
    return kind > UIEVENT__MOUSEBEGIN && kind < UIEVENT__MOUSEEND;
}

class CControlUI;

struct UIEvent {
    int Type = 0;
    CControlUI* pSender = nullptr;
    uint32_t dwTimestamp = 0;
    POINT ptMouse;
    wchar_t chKey = 0;
    uint16_t wKeyState = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

struct NotifyMsg {
    std::wstring sType;
    std::wstring sVirtualWnd;
    CControlUI* pSender = nullptr;
    uint32_t dwTimestamp = 0;
    POINT ptMouse;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(NotifyMsg& msg) = 0;
};

// Sees the window's messages before the manager does; setting `handled` ends their way.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual intptr_t MessageHandler(uint32_t message, uintptr_t wParam, intptr_t lParam, bool& handled) = 0;
};

// Offered every message of the loop first; returning 0 consumes it.
class ITranslateAccelerator {
public:
    virtual ~ITranslateAccelerator() = default;
    virtual intptr_t TranslateAccelerator(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

// The test of a control search: returns the control when it matches, else null.
using FindControlProc = CControlUI* (*)(CControlUI* control, void* data);

} // namespace SkinUI

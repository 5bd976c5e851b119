/*
 * Shows a control's tooltip text in a native tooltip window that is created on first use and
 * reused afterwards, owned by the manager's window. Show measures the text in the manager's
 * default font, sizes the window, places it below the pointer within the work area and repaints
 * it. The window's procedure sends WM_PAINT to Paint, which draws m_text with the same padding and
 * style. The destructor destroys the window.
 */
#include "uilib/ToolTipWnd.h"

#include <algorithm>

#include "platform/canvas/TextFont.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ManagerUI.h"

namespace SkinUI {

using namespace platform;

namespace {
constexpr RECT kPadding{8, 4, 8, 4};
// Text wider than this wraps, since kStyle includes DT_WORDBREAK.
constexpr int kMaxWidth = 360;
// Below the pointer's arrow, as native tooltips sit.
constexpr int kBelowPointer = 20;
constexpr ARGB kBackground = 0xFFFFFFFF;
constexpr ARGB kBorder = 0xFFC3CCD9;
constexpr ARGB kText = 0xFF1F2937;
// DT_NOPREFIX draws '&' as it is.
constexpr unsigned kStyle = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;
} // namespace

CToolTipWnd::CToolTipWnd(CManagerUI& manager) : m_manager(manager) {}

CToolTipWnd::~CToolTipWnd()
{
    WindowSystem* system = m_manager.GetSystem();
    if (system && system->IsWindow(m_hWnd)) system->DestroyWindow(m_hWnd);
}

bool CToolTipWnd::IsShown() const
{
    const WindowSystem* system = m_manager.GetSystem();
    return system && system->IsVisible(m_hWnd);
}

void CToolTipWnd::Show(const std::wstring& text, POINT pointer)
{
    WindowSystem* system = m_manager.GetSystem();
    // With no text or no window system nothing changes: a tooltip already shown stays as it was.
    if (!system || text.empty()) return;
    const TextFont& font = m_manager.FindFont(-1);
    const Size measured = MeasureText(font, text, kMaxWidth, kStyle);
    // Text measured 100x16 gives a window of 117x24.
    const int width = measured.cx + kPadding.left + kPadding.right + 1;
    const int height = measured.cy + kPadding.top + kPadding.bottom;
    int x = pointer.x;
    int y = pointer.y + kBelowPointer;
    const RECT work = system->GetWorkArea(m_manager.GetHandle());
    if (!work.IsEmpty()) {
        // On a work area from 0 to 1920, a 200-wide tooltip at pointer x 1800 moves to 1720; the
        // upper bound never drops below work.left.
        x = std::clamp(x, work.left, std::max(work.left, work.right - width));
        if (y + height > work.bottom) y = pointer.y - height - 4; // above the pointer at the bottom edge
    }
    if (!system->IsWindow(m_hWnd)) {
        WindowCreateParams params;
        params.owner = m_manager.GetHandle();
        params.title = text;
        params.width = width;
        params.height = height;
        params.x = x;
        params.y = y;
        params.resizable = false;
        params.tooltip = true;
        // The procedure captures this, so the window must not outlive the object; the destructor
        // destroys it.
        params.procedure = [this, system](WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
            if (message == WM_PAINT) {
                Paint();
                return LResult{0};
            }
            // The pointer over the tooltip is still over the control under it: nothing here
            // takes input, and the window under it keeps its hover.
            return system->DefaultProcedure(window, message, wParam, lParam);
        };
        m_hWnd = system->CreateWindow(params);
        // If creation fails nothing is shown and m_text keeps its old value.
        if (m_hWnd.IsNull()) return;
    }
    m_text = text;
    system->SetTitle(m_hWnd, text);
    system->MoveWindow(m_hWnd, RECT{x, y, x + width, y + height});
    system->InvalidateRect(m_hWnd);
    // Shown without activation, so the keyboard focus stays in the owner window.
    system->ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void CToolTipWnd::Hide()
{
    WindowSystem* system = m_manager.GetSystem();
    if (system && system->IsVisible(m_hWnd)) system->ShowWindow(m_hWnd, SW_HIDE);
}

void CToolTipWnd::Paint()
{
    WindowSystem* system = m_manager.GetSystem();
    PaintScope paint = system->BeginPaint(m_hWnd);
    if (!paint.IsValid()) return;
    Canvas& canvas = paint.GetCanvas();
    const RECT client = system->GetClientRect(m_hWnd);
    canvas.FillRect(client, kBackground);
    canvas.StrokeRect(client, 1, kBorder, PenStyle::Solid);
    // The client area minus the padding, one column wider on the right: a 117-wide window gives a
    // text box from 8 to 110, 102 wide.
    const RECT text{client.left + kPadding.left, client.top + kPadding.top, client.right - kPadding.right + 1,
                    client.bottom - kPadding.bottom};
    canvas.DrawText(m_manager.FindFont(-1), m_text, text, kText, kStyle);
}

} // namespace SkinUI

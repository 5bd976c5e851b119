/*
 * Wraps one native window from the platform WindowSystem, either created here with a lambda that
 * sends every message into Procedure, or taken over by Subclass, which keeps the window's previous
 * procedure. Procedure records the handle at WM_NCCREATE and passes each message to the virtual
 * HandleMessage, whose base version falls back to the previous procedure or the default one. At
 * WM_NCDESTROY it clears all window state before OnWindowDestroyed. The show, close, icon and
 * message helpers do nothing while m_hWnd is null.
 */
#include "uilib/WindowWnd.h"

#include "platform/window/WindowSystem.h"
#include "uilib/ManagerUI.h"

namespace SkinUI {

using namespace platform;

CWindowWnd::~CWindowWnd()
{
    DestroyNativeWindow();
}

void CWindowWnd::DestroyNativeWindow()
{
    // Unsubclass also nulls m_hWnd, so the next line does not destroy a taken-over window; only
    // its old procedure is put back.
    if (m_bSubclassed) Unsubclass(); // a borrowed window stays with its owner
    if (!m_hWnd.IsNull()) m_system.DestroyWindow(m_hWnd);
    m_hWnd = {};
}

bool CWindowWnd::Subclass(WindowHandle window)
{
    // Refuses when this object already holds a window or the handle is not a live window.
    if (!m_hWnd.IsNull() || !m_system.IsWindow(window)) return false;
    m_previousProcedure =
        m_system.SubclassWindow(window, [this](WindowHandle w, uint32_t message, WParam wParam, LParam lParam) {
            return Procedure(w, message, wParam, lParam);
        });
    // An empty previous procedure means the takeover failed, and m_hWnd stays null.
    if (!m_previousProcedure) return false;
    m_hWnd = window;
    m_bSubclassed = true;
    return true;
}

void CWindowWnd::Unsubclass()
{
    if (!m_bSubclassed) return;
    // The old procedure is handed back only while the window still exists; otherwise it is just
    // dropped.
    if (m_system.IsWindow(m_hWnd)) m_system.SubclassWindow(m_hWnd, std::move(m_previousProcedure));
    m_previousProcedure = {};
    m_bSubclassed = false;
    m_hWnd = {};
}

WindowHandle CWindowWnd::Create(WindowHandle owner, std::wstring_view title, int x, int y, int cx, int cy,
                                CreateOptions options)
{
    WindowCreateParams params;
    params.owner = owner;
    params.title = title;
    params.x = x;
    params.y = y;
    params.width = cx;
    params.height = cy;
    params.visible = options.visible;
    params.resizable = options.resizable;
    params.toolWindow = options.toolWindow;
    // The lambda captures this, so the object must outlive the window; m_hWnd is set inside
    // CreateWindow, at WM_NCCREATE, before it returns.
    params.procedure = [this](WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
        return Procedure(window, message, wParam, lParam);
    };
    const WindowHandle created = m_system.CreateWindow(params);
    // Creation can fail after WM_NCCREATE already stored a handle, so it is cleared here.
    if (created.IsNull()) m_hWnd = {};
    return created;
}

LResult CWindowWnd::Procedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    if (message == WM_NCCREATE) m_hWnd = window;
    if (message != WM_NCDESTROY) return HandleMessage(message, wParam, lParam);
    const LResult result = HandleMessage(message, wParam, lParam);
    // All state is cleared before OnWindowDestroyed because that call may delete this object.
    m_hWnd = {};
    m_bSubclassed = false;
    m_previousProcedure = {};
    OnWindowDestroyed(window); // may delete this object: nothing after it
    return result;
}

LResult CWindowWnd::HandleMessage(uint32_t message, WParam wParam, LParam lParam)
{
    if (m_previousProcedure) return m_previousProcedure(m_hWnd, message, wParam, lParam);
    return m_system.DefaultProcedure(m_hWnd, message, wParam, lParam);
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus)
{
    if (m_hWnd.IsNull()) return;
    // Without takeFocus the window is shown without being activated.
    m_system.ShowWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

int CWindowWnd::ShowModal()
{
    if (m_hWnd.IsNull()) return -1;
    return m_system.RunModal(m_hWnd, &CManagerUI::TranslateMessage);
}

void CWindowWnd::Close(int result)
{
    if (m_hWnd.IsNull()) return;
    // Going through intptr_t sign-extends the result, so -1 keeps all its bits in the unsigned
    // WParam.
    m_system.PostMessage(m_hWnd, WM_CLOSE, static_cast<WParam>(static_cast<intptr_t>(result)), 0);
}

void CWindowWnd::CenterWindow()
{
    if (!m_hWnd.IsNull()) m_system.CenterWindow(m_hWnd);
}

void CWindowWnd::SetIcon(const PixelImage& icon)
{
    if (!m_hWnd.IsNull()) m_system.SetIcon(m_hWnd, icon);
}

LResult CWindowWnd::SendMessage(uint32_t message, WParam wParam, LParam lParam)
{
    return m_hWnd.IsNull() ? 0 : m_system.SendMessage(m_hWnd, message, wParam, lParam);
}

bool CWindowWnd::PostMessage(uint32_t message, WParam wParam, LParam lParam)
{
    return !m_hWnd.IsNull() && m_system.PostMessage(m_hWnd, message, wParam, lParam);
}

} // namespace SkinUI

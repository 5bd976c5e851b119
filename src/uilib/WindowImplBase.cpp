/*
 * Base for skinned top-level windows. On creation it initialises the manager, builds the control
 * tree from the chosen skin source, attaches it, and applies the skin's size limits, rounded
 * corners and accessibility bridge. HandleMessage offers each message to a fixed set of virtual
 * handlers, then to HandleOtherMessage, then to the manager, then to the default procedure; most
 * handlers here decline. Buttons named closebtn, minbtn, maxbtn and restorebtn act through the
 * "click" notification. When the native window is destroyed, the manager's hooks and timers for it
 * are removed.
 */
#include "uilib/WindowImplBase.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ProcessInfo.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ModuleResources.h"
#include "uilib/SkinResources.h"
#include "utils/Log.h"
#include "utils/StringUtils.h"

namespace SkinUI {

using namespace platform;

namespace {
constexpr unsigned CS_DBLCLKS = 0x0008;
} // namespace

// The "click" notification goes to OnClick; kMessageMap below has no base map to fall back to.
const MessageMapEntry WindowImplBase::kMessageEntries[1] = {
    MapNotify<&WindowImplBase::OnClick>(L"click"),
};
const MessageMap WindowImplBase::kMessageMap{nullptr, kMessageEntries};

WindowImplBase::~WindowImplBase()
{
    // While the manager and this object's handlers are still whole.
    DestroyNativeWindow();
}

unsigned WindowImplBase::GetClassStyle() const
{
    // Asks for double-click messages for the window class.
    return CS_DBLCLKS;
}

void WindowImplBase::Notify(NotifyMsg& msg)
{
    // The manager delivers notifications here once OnCreate has registered this object with
    // AddNotifier.
    NotifyPump(msg);
}

void WindowImplBase::OnClick(NotifyMsg& msg)
{
    if (!msg.pSender) return;
    const std::wstring& name = msg.pSender->GetName();
    // Close(1) for the close button; the other three go through WM_SYSCOMMAND, so OnSysCommand's
    // tracking of the maximised state covers them too.
    if (name == L"closebtn") Close(1);
    else if (name == L"minbtn") SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (name == L"maxbtn") SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (name == L"restorebtn") SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

bool WindowImplBase::OnDefaultKey(int key)
{
    // Only Escape is taken; Enter returns false and leaves the message unhandled here.
    if (key != VK_ESCAPE) return false;
    Close(1);
    return true;
}

intptr_t WindowImplBase::MessageHandler(uint32_t message, uintptr_t wParam, intptr_t, bool& handled)
{
    // Enter and Escape key presses go to OnDefaultKey; other messages leave handled untouched.
    if (message == WM_KEYDOWN && (wParam == static_cast<WParam>(VK_RETURN) || wParam == static_cast<WParam>(VK_ESCAPE)))
        handled = OnDefaultKey(static_cast<int>(wParam));
    return 0;
}

void WindowImplBase::ShowSkinLoadError(std::wstring_view markupName)
{
    static constexpr std::wstring_view kText = L"加载资源文件失败";
    LOG_LINE(L"SkinUI: %s (%s)", std::wstring(kText), std::wstring(markupName));
    // When no error box can be shown, the message is written to stderr in UTF-8.
    if (!ShowErrorBox(L"SkinUI", kText))
        std::fprintf(stderr, "SkinUI: %s\n", Utils::WideToMultiByte(kText, Utils::CP_UTF8).c_str());
}

void WindowImplBase::OnSkinLoadFailed()
{
    ShowSkinLoadError(GetSkinMarkupName());
    // A window whose skin cannot be built ends the process with status 1.
    std::exit(1);
}

LResult WindowImplBase::HandleMessage(uint32_t message, WParam wParam, LParam lParam)
{
    bool handled = true;
    LResult result = 0;
    switch (message) {
    case WM_CREATE: result = OnCreate(message, wParam, lParam, handled); break;
    case WM_CLOSE: result = OnClose(message, wParam, lParam, handled); break;
    case WM_DESTROY: result = OnDestroy(message, wParam, lParam, handled); break;
    case WM_NCHITTEST: result = OnNcHitTest(message, wParam, lParam, handled); break;
    case WM_MOUSEWHEEL: result = OnMouseWheel(message, wParam, lParam, handled); break;
    case WM_SIZE: result = OnSize(message, wParam, lParam, handled); break;
    case WM_CHAR: result = OnChar(message, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: result = OnSysCommand(message, wParam, lParam, handled); break;
    case WM_KEYDOWN: result = OnKeyDown(message, wParam, lParam, handled); break;
    case WM_KILLFOCUS: result = OnKillFocus(message, wParam, lParam, handled); break;
    case WM_SETFOCUS: result = OnSetFocus(message, wParam, lParam, handled); break;
    case WM_LBUTTONUP: result = OnLButtonUp(message, wParam, lParam, handled); break;
    case WM_LBUTTONDOWN: result = OnLButtonDown(message, wParam, lParam, handled); break;
    case WM_MOUSEMOVE: result = OnMouseMove(message, wParam, lParam, handled); break;
    case WM_MOUSEHOVER: result = OnMouseHover(message, wParam, lParam, handled); break;
    default: handled = false; break;
    }
    // A handler that sets handled to false passes the message on; handled is reset to true, so
    // HandleOtherMessage must clear it to decline.
    if (handled) return result;
    handled = true;
    result = HandleOtherMessage(message, wParam, lParam, handled);
    if (handled) return result;
    // The manager gets what remains, and the base window's default procedure gets what the manager
    // does not take.
    if (m_pm.MessageHandler(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void WindowImplBase::OnWindowDestroyed(WindowHandle)
{
    // The accessibility object and the manager's hooks into this object are dropped.
    m_accessible.reset();
    m_pm.RemoveLoopFilter(this);
    m_pm.RemoveNotifier(this);
    // The tree stays until the window object goes, but nothing may tick for it any more.
    m_pm.KillAllTimers();
}

ControlPtr WindowImplBase::BuildSkin()
{
    // When no skin folder is set, the default is the executable's directory, then "/", then
    // GetSkinDirectory().
    if (GetSkinFolder().empty()) {
        std::wstring folder = Utils::MultiByteToWide(ExecutablePath().parent_path().string(), Utils::CP_UTF8);
        folder += L'/';
        folder += GetSkinDirectory();
        SetSkinFolder(folder);
    }
    CSkinBuilder builder;
    switch (GetSkinSource()) {
    // The archive sources only select the archive; loading goes on through the named markup below.
    case SkinSource::ArchiveFile: SetSkinArchive(GetSkinArchiveName(), true); break;
    case SkinSource::ArchiveResource: SetSkinArchive(FindModuleResource(L"ZIPRES", GetSkinResourceId())); break;
    case SkinSource::MarkupResource: {
        const std::wstring name = GetSkinMarkupName();
        wchar_t* end = nullptr;
        // A markup resource must be named by a whole decimal id: "101" loads resource 101, while
        // "" or "101a" gives null.
        const long id = std::wcstol(name.c_str(), &end, 10);
        if (name.empty() || *end != 0) return nullptr;
        return builder.Create(static_cast<int>(id), L"xml", this, &m_pm);
    }
    case SkinSource::Folder: break;
    }
    ControlPtr root = builder.Create(GetSkinMarkupName(), this, &m_pm);
    // A failure is logged only when the builder reports a message, together with the location it
    // gives.
    if (!root && !builder.GetLastErrorMessage().empty())
        LOG_LINE(L"SkinUI: %s: %s at \"%s\"", GetSkinMarkupName(), builder.GetLastErrorMessage(),
                 builder.GetLastErrorLocation());
    return root;
}

LResult WindowImplBase::OnCreate(uint32_t, WParam, LParam, bool& handled)
{
    handled = true;
    m_pm.Init(m_system, m_hWnd, GetWindowClassName());
    // The loop filter is added before the skin is built, so it is in place even when the window
    // stays empty.
    m_pm.AddLoopFilter(this);
    // A program without its skin archive keeps the window, empty.
    if (GetSkinSource() == SkinSource::ArchiveResource && FindModuleResource(L"ZIPRES", GetSkinResourceId()).empty())
        return 0;
    ControlPtr root = BuildSkin();
    if (!root) {
        OnSkinLoadFailed();
        return 0;
    }
    m_pm.AttachRoot(std::move(root));
    // The notifier is added only once a root exists, so an empty window gets no notifications.
    m_pm.AddNotifier(this);
    // The frame cannot ask for its limits later, so the skin's are handed over now.
    SIZE minimum = m_pm.GetMinInfo();
    SIZE maximum = m_pm.GetMaxInfo();
    // A skin without resize borders or limits is a fixed window: the window manager is told
    // so (minimum = maximum), and offers neither resizing nor maximising.
    const RECT sizeBox = m_pm.GetSizeBox();
    const SIZE initial = m_pm.GetInitSize();
    const bool fixed = sizeBox.left <= 0 && sizeBox.top <= 0 && sizeBox.right <= 0 && sizeBox.bottom <= 0 &&
                       minimum.cx <= 0 && minimum.cy <= 0 && maximum.cx <= 0 && maximum.cy <= 0;
    // No size box, no limits and an initial size of 800x600 give minimum = maximum = 800x600;
    // negative values below reach the window system as 0.
    if (fixed && initial.cx > 0 && initial.cy > 0) minimum = maximum = initial;
    m_system.SetSizeLimits(m_hWnd, Size{std::max(0, minimum.cx), std::max(0, minimum.cy)},
                           Size{std::max(0, maximum.cx), std::max(0, maximum.cy)});
    const SIZE corner = m_pm.GetRoundCorner();
    // Corners are rounded only when both radii are positive; OnSize applies them again on each
    // resize.
    if (corner.cx > 0 && corner.cy > 0) m_system.SetRoundCorners(m_hWnd, corner.cx, corner.cy);
    OnSkinAttached();
    if (platform::accessibility::Bridge* bridge = m_system.GetAccessibility())
        m_accessible = std::make_unique<CAccessibleWindow>(m_pm, *bridge);
    return 0;
}

LResult WindowImplBase::OnNcHitTest(uint32_t, WParam, LParam lParam, bool& handled)
{
    handled = true;
    const RECT window = m_system.GetWindowRect(m_hWnd);
    // lParam holds screen coordinates; subtracting the window's origin makes the point
    // window-relative.
    const POINT pt{XFromLParam(lParam) - window.left, YFromLParam(lParam) - window.top};
    const RECT rc{0, 0, window.Width(), window.Height()};
    if (!m_system.IsMaximized(m_hWnd)) {
        const RECT box = m_pm.GetSizeBox();
        // The size box values are border widths from each edge: with 4 on every side of an 800x600
        // window, (2,2) gives HTTOPLEFT and (400,598) gives HTBOTTOM.
        const bool left = pt.x < rc.left + box.left;
        const bool right = pt.x >= rc.right - box.right;
        if (pt.y < rc.top + box.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (pt.y >= rc.bottom - box.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    }
    const RECT caption = m_pm.GetCaptionRect();
    // The caption's left and right are insets from the side edges, while its top and bottom are
    // distances from the window's top.
    if (pt.x >= rc.left + caption.left && pt.x < rc.right - caption.right && pt.y >= caption.top &&
        pt.y < caption.bottom) {
        // A point with no control under it stays a client point.
        CControlUI* control = m_pm.FindControl(pt);
        // What can be pressed stays pressable inside the caption; the rest drags the window.
        if (control && !control->GetInterface(L"Button") && !control->GetInterface(L"Combo") &&
            control->GetClass() != L"Text")
            return HTCAPTION;
    }
    return HTCLIENT;
}

LResult WindowImplBase::OnSize(uint32_t, WParam wParam, LParam, bool& handled)
{
    // The outline is cut for the new size; the layout is the manager's part of the message.
    const SIZE corner = m_pm.GetRoundCorner();
    if (wParam != SIZE_MINIMIZED && corner.cx > 0 && corner.cy > 0)
        m_system.SetRoundCorners(m_hWnd, corner.cx, corner.cy);
    handled = false;
    return 0;
}

LResult WindowImplBase::OnSysCommand(uint32_t message, WParam wParam, LParam lParam, bool& handled)
{
    handled = true;
    // The low four bits of the command are masked off before the comparison with SC_CLOSE.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        // Alt+F4 and the window manager's close are the skin's close button when it shows
        // one (with whatever question the window asks there); else closing goes through
        // OnClose, where a window may refuse it.
        CControlUI* closeButton = m_pm.FindControl(L"closebtn");
        if (closeButton && closeButton->IsVisible() && closeButton->IsEnabled()) closeButton->Activate();
        else SendMessage(WM_CLOSE, 0, 0);
        return 0;
    }
    // The maximised state is read before and after the default handling, so the max and restore
    // buttons are swapped only when that state changed and the window still exists.
    const bool wasMaximized = m_system.IsMaximized(m_hWnd);
    const LResult result = m_system.DefaultProcedure(m_hWnd, message, wParam, lParam);
    if (!m_hWnd.IsNull() && wasMaximized != m_system.IsMaximized(m_hWnd))
        ShowMaximizeButtons(m_system.IsMaximized(m_hWnd));
    return result;
}

void WindowImplBase::ShowMaximizeButtons(bool maximized)
{
    CControlUI* maxButton = m_pm.FindControl(L"maxbtn");
    CControlUI* restoreButton = m_pm.FindControl(L"restorebtn");
    // Both buttons must exist, or neither is touched.
    if (!maxButton || !restoreButton) return;
    maxButton->SetVisible(!maximized);
    restoreButton->SetVisible(maximized);
}

// Left to the manager unless a derived window handles them.
#define SKINUI_NOT_HANDLED(Name)                                                                                       \
    LResult WindowImplBase::Name(uint32_t, WParam, LParam, bool& handled)                                              \
    {                                                                                                                  \
        handled = false;                                                                                               \
        return 0;                                                                                                      \
    }
// Each of these declines its message, so HandleMessage passes it on; for HandleOtherMessage that
// means the manager sees it.
SKINUI_NOT_HANDLED(OnClose)
SKINUI_NOT_HANDLED(OnDestroy)
SKINUI_NOT_HANDLED(OnMouseWheel)
SKINUI_NOT_HANDLED(OnMouseHover)
SKINUI_NOT_HANDLED(OnChar)
SKINUI_NOT_HANDLED(OnKeyDown)
SKINUI_NOT_HANDLED(OnKillFocus)
SKINUI_NOT_HANDLED(OnSetFocus)
SKINUI_NOT_HANDLED(OnLButtonDown)
SKINUI_NOT_HANDLED(OnLButtonUp)
SKINUI_NOT_HANDLED(OnMouseMove)
SKINUI_NOT_HANDLED(HandleOtherMessage)
#undef SKINUI_NOT_HANDLED

} // namespace SkinUI

// The message side of the manager: native messages become control events, the pressed,
// hovered and focused controls are tracked, control timers and queued notifications are
// delivered, and WM_PAINT paints the tree into the window's pixels.

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/Clock.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ManagerUI.h"
#include "uilib/ToolTipWnd.h"

namespace SkinUI {

using namespace platform;

namespace {

// Hover is reported after the mouse rests this long over the window.
constexpr uint32_t kMouseHoverMs = 500;
// The layered-window repaint tick; no installer skin is layered, so it is only kept clear of.
constexpr uintptr_t kLayeredUpdateTimerId = 0x2000;

// Splits the packed client coordinates of a mouse message into a POINT.
POINT PointFromLParam(LParam lParam)
{
    return POINT{XFromLParam(lParam), YFromLParam(lParam)};
}

// RAII count of messages being handled, so that controls destroyed meanwhile are kept alive.
class HandlingScope {
public:
    // The counter is held by reference, so it must outlive the scope; it drops again on every way
    // out of the enclosing block, early returns included.
    explicit HandlingScope(int& depth) : depth_(depth) { ++depth_; }
    ~HandlingScope() { --depth_; }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;

private:
    int& depth_;
};

// Reading order: rows from top to bottom, left to right in a row. A control joins the row
// of the one above it when it starts above that one's middle (a button padded a few pixels
// lower still sits in its row).
void SortInReadingOrder(std::vector<CControlUI*>& controls)
{
    // Sorting by top first makes the first control of each row its topmost one, whose middle sets
    // the row's limit. Example: tops 10 (bottom 30, middle 20), 14 and 40: 14 is below 20 and
    // joins the row, 40 starts a new one.
    std::stable_sort(controls.begin(), controls.end(),
                     [](CControlUI* a, CControlUI* b) { return a->GetPos().top < b->GetPos().top; });
    std::vector<std::vector<CControlUI*>> rows;
    int rowMiddle = 0;
    for (CControlUI* control : controls) {
        const RECT& rc = control->GetPos();
        // The limit comes only from the control that opened the row, so later members of a row
        // never move it down.
        if (rows.empty() || rc.top >= rowMiddle) {
            rows.emplace_back();
            rowMiddle = (rc.top + rc.bottom) / 2;
        }
        rows.back().push_back(control);
    }
    controls.clear();
    for (auto& row : rows) {
        // A stable sort keeps controls with the same left edge in their vertical order.
        std::stable_sort(row.begin(), row.end(),
                         [](CControlUI* a, CControlUI* b) { return a->GetPos().left < b->GetPos().left; });
        controls.insert(controls.end(), row.begin(), row.end());
    }
}

} // namespace

// Every event carries the time, the last recorded mouse position and the given parameters. Shift,
// Control and Alt are read at the moment the event is built. Without a window system, wKeyState
// keeps whatever UIEvent starts with.
UIEvent CManagerUI::MakeEvent(int kind, CControlUI* sender, WParam wParam, LParam lParam) const
{
    UIEvent event;
    event.Type = kind;
    event.pSender = sender;
    event.dwTimestamp = static_cast<uint32_t>(MonotonicMs());
    event.ptMouse = m_ptLastMousePos;
    event.wParam = wParam;
    event.lParam = lParam;
    if (const WindowSystem* system = GetSystem()) {
        uint16_t state = 0;
        if (system->IsKeyDown(VK_SHIFT)) state |= MK_SHIFT;
        if (system->IsKeyDown(VK_CONTROL)) state |= MK_CONTROL;
        if (system->IsKeyDown(VK_MENU)) state |= 0x20;
        event.wKeyState = state;
    }
    return event;
}

// A hit on a control that belongs to another manager counts as no hit, so this manager never
// dispatches to it.
CControlUI* CManagerUI::OwnControlAt(POINT pt) const
{
    CControlUI* control = FindControl(pt);
    return control && control->GetManager() == this ? control : nullptr;
}

// --- filters ------------------------------------------------------------------------------

namespace {
template <typename T>
void AddOnce(std::vector<T*>& list, T* item)
{
    // Null and repeated entries are dropped, so each list holds an item at most once and the erase
    // in the matching Remove takes it out completely.
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
} // namespace

void CManagerUI::AddLoopFilter(IMessageFilterUI* filter)
{
    AddOnce(m_aPreMessageFilters, filter);
}
void CManagerUI::RemoveLoopFilter(IMessageFilterUI* filter)
{
    std::erase(m_aPreMessageFilters, filter);
}
void CManagerUI::AddWindowFilter(IMessageFilterUI* filter)
{
    AddOnce(m_aMessageFilters, filter);
}
void CManagerUI::RemoveWindowFilter(IMessageFilterUI* filter)
{
    std::erase(m_aMessageFilters, filter);
}
void CManagerUI::AddAcceleratorFilter(ITranslateAccelerator* filter)
{
    AddOnce(m_aTranslateAccelerators, filter);
}
void CManagerUI::RemoveAcceleratorFilter(ITranslateAccelerator* filter)
{
    std::erase(m_aTranslateAccelerators, filter);
}
void CManagerUI::WatchMouseLeave(CControlUI* control)
{
    AddOnce(m_aNeedMouseLeave, control);
}
void CManagerUI::UnwatchMouseLeave(CControlUI* control)
{
    std::erase(m_aNeedMouseLeave, control);
}

// --- capture ------------------------------------------------------------------------------

void CManagerUI::SetCapture()
{
    if (GetSystem()) GetSystem()->SetCapture(GetHandle());
    m_bMouseCapture = true;
}

void CManagerUI::ReleaseCapture()
{
    // The native capture is released only when this window holds it, so another window's capture
    // stays untouched; the local flag is cleared either way.
    if (GetSystem() && GetSystem()->GetCapture() == GetHandle()) GetSystem()->ReleaseCapture();
    m_bMouseCapture = false;
}

// --- timers -------------------------------------------------------------------------------

bool CManagerUI::HasLiveTimerId(uintptr_t id) const
{
    // Killed records count too, so the native id of a stopped timer stays reserved for its own
    // control and key.
    return std::any_of(m_aTimers.begin(), m_aTimers.end(), [id](const TimerInfo& t) { return t.nativeId == id; });
}

bool CManagerUI::SetTimer(CControlUI* control, unsigned key, uint32_t elapseMs)
{
    WindowSystem* system = GetSystem();
    if (!control || !system) return false;
    for (TimerInfo& timer : m_aTimers) {
        if (timer.control != control || timer.key != key) continue;
        if (!timer.killed) return false; // the first interval stays
        // A killed timer with the same control and key is started again under its old native id
        // with the new interval.
        if (!system->SetTimer(GetHandle(), timer.nativeId, elapseMs)) return false;
        timer.killed = false;
        return true;
    }
    // Ids cycle below 255; one still held by a record (killed or not) is skipped, so that two
    // controls never share a native timer, and 0 is never used.
    uintptr_t id = 0;
    // Example: with m_uTimerID at 254, the next step gives (254 + 1) % 255 = 0, which is skipped,
    // and the try after that gives 1. The loop stops after 255 tries, so when every id is held the
    // call fails.
    for (int tries = 0; tries < 255 && (id == 0 || HasLiveTimerId(id)); ++tries) {
        m_uTimerID = (m_uTimerID + 1) % 255;
        id = m_uTimerID;
    }
    if (id == 0 || HasLiveTimerId(id)) return false;
    if (!system->SetTimer(GetHandle(), id, elapseMs)) return false;
    m_aTimers.push_back(TimerInfo{control, key, id, false});
    return true;
}

// Stops the native timer but keeps the record, marked killed, so SetTimer can restart it under the
// same id; returns false only when the control has no timer with this key.
bool CManagerUI::KillTimer(CControlUI* control, unsigned key)
{
    for (TimerInfo& timer : m_aTimers) {
        if (timer.control != control || timer.key != key) continue;
        if (!timer.killed && GetSystem()) GetSystem()->KillTimer(GetHandle(), timer.nativeId);
        timer.killed = true;
        return true;
    }
    return false;
}

void CManagerUI::KillTimer(CControlUI* control)
{
    // Removes every record of the control, killed ones included, which frees their native ids for
    // reuse.
    std::erase_if(m_aTimers, [&](const TimerInfo& timer) {
        if (timer.control != control) return false;
        if (!timer.killed && GetSystem()) GetSystem()->KillTimer(GetHandle(), timer.nativeId);
        return true;
    });
}

void CManagerUI::KillAllTimers()
{
    for (const TimerInfo& timer : m_aTimers)
        if (!timer.killed && GetSystem()) GetSystem()->KillTimer(GetHandle(), timer.nativeId);
    m_aTimers.clear();
}

// The layered tick and killed records are skipped. The first live record with this id gets
// UIEVENT_TIMER, with its key as wParam. Returning right after the dispatch means the loop never
// goes on over a vector the handler may have changed.
void CManagerUI::OnTimer(uintptr_t nativeId, LParam lParam)
{
    if (nativeId == kLayeredUpdateTimerId) return;
    for (const TimerInfo& timer : m_aTimers) {
        if (timer.nativeId != nativeId || timer.killed) continue;
        UIEvent event = MakeEvent(UIEVENT_TIMER, timer.control, timer.key, lParam);
        timer.control->DispatchEvent(event);
        return;
    }
}

// --- focus --------------------------------------------------------------------------------

CControlUI* CManagerUI::FindTabStop(CControlUI* control, void* data)
{
    // Returning null makes the search visit every control, so the vector passed in data collects
    // all tab stops.
    if (control->GetBehaviourFlags() & UIFLAG_TABSTOP) static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
    return nullptr;
}

void CManagerUI::SetFocusVisible(bool visible)
{
    // Repaints the focused control only on a real change, so it can draw or drop its focus mark.
    if (m_bFocusVisible == visible) return;
    m_bFocusVisible = visible;
    if (m_pFocus) m_pFocus->Invalidate();
}

// The request is applied in the next WM_PAINT, after the layout that requested here has placed the
// control.
void CManagerUI::RequestTabFocus(CControlUI* control)
{
    if (!control) return;
    m_pFocusRequest = control;
    RequestLayout();
    Invalidate();
}

bool CManagerUI::MoveTabFocus(bool forward)
{
    if (!m_pRoot) return false;
    // A forward move during a pending layout is put off: m_bFocusNeeded makes the next paint call
    // MoveTabFocus(true) after layout. A backward move runs at once on the current positions.
    if (m_bUpdateNeeded && forward) {
        m_bFocusNeeded = true;
        Invalidate();
        return true;
    }
    m_bFocusNeeded = false;
    std::vector<CControlUI*> stops;
    m_pRoot->FindControl(&CManagerUI::FindTabStop, &stops, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
    if (stops.empty()) return false;
    SortInReadingOrder(stops);
    // When the focus is not among the stops (or there is none), forward picks the first and
    // backward the last. Example: stops A, B, C with C focused: forward gives A, backward gives B.
    const auto at = std::find(stops.begin(), stops.end(), m_pFocus);
    CControlUI* found = nullptr;
    if (at == stops.end()) found = forward ? stops.front() : stops.back();
    else if (forward) found = std::next(at) == stops.end() ? stops.front() : *std::next(at); // wraps around
    else found = at == stops.begin() ? stops.back() : *std::prev(at);
    SetFocus(found, true);
    return true;
}

// --- notifications and clean-up -----------------------------------------------------------

void CManagerUI::PostAsyncWake()
{
    // Only one wake is in flight at a time; when posting fails the flag stays false, so the next
    // call tries again.
    if (m_bAsyncNotifyPosted || !GetSystem()) return;
    m_bAsyncNotifyPosted = GetSystem()->PostMessage(GetHandle(), WM_ASYNC_NOTIFY, 0, 0);
}

void CManagerUI::DrainAsyncNotifications()
{
    // Clearing the flag first lets a notification queued while delivering post a new wake, and the
    // loop still delivers those added meanwhile before deferred clean-up runs.
    m_bAsyncNotifyPosted = false;
    while (!m_aAsyncNotify.empty()) {
        NotifyMsg msg = std::move(m_aAsyncNotify.front());
        m_aAsyncNotify.pop_front();
        Deliver(msg);
    }
    ProcessDeferredCleanup();
}

// --- the loop's side ----------------------------------------------------------------------

bool CManagerUI::TranslateMessage(const Message& message)
{
    // The manager list and the filter list are copied, so a filter that adds or removes entries
    // does not disturb the loops. A null window matches no manager, and only the manager of the
    // message's window is asked. An accelerator answer of 0 consumes the message.
    for (CManagerUI* manager : std::vector<CManagerUI*>(Managers())) {
        if (manager->GetHandle() != message.window || message.window.IsNull()) continue;
        for (ITranslateAccelerator* filter : std::vector(manager->m_aTranslateAccelerators))
            if (filter->TranslateAccelerator(message.message, message.wParam, message.lParam) == 0) return true;
        return manager->PreMessageHandler(message.message, message.wParam, message.lParam);
    }
    return false;
}

bool CManagerUI::PreMessageHandler(uint32_t message, WParam wParam, LParam lParam)
{
    // A pre-message filter that sets handled stops the message here, before the built-in keys.
    for (IMessageFilterUI* filter : std::vector(m_aPreMessageFilters)) {
        bool handled = false;
        filter->MessageHandler(message, wParam, lParam, handled);
        if (handled) return true;
    }
    switch (message) {
    case WM_KEYDOWN:
        // A visible, enabled rich edit with the focus keeps Tab, since returning false passes the
        // message on. Otherwise Tab moves the focus forward and Shift+Tab moves it back, and the
        // focus mark is shown.
        if (wParam == static_cast<WParam>(VK_TAB)) {
            if (m_pFocus && m_pFocus->IsVisible() && m_pFocus->IsEnabled() &&
                m_pFocus->GetInterface(L"RichEdit") != nullptr)
                return false;
            SetFocusVisible(true);
            MoveTabFocus(!(GetSystem() && GetSystem()->IsKeyDown(VK_SHIFT)));
            return true;
        }
        return false;
    case WM_SYSKEYDOWN:
        // The focused control hears the system key, but false lets the message go on to the
        // window.
        if (m_pFocus) {
            UIEvent event = MakeEvent(UIEVENT_SYSKEY, m_pFocus, wParam, lParam);
            event.chKey = static_cast<wchar_t>(wParam);
            HandlingScope scope(m_nHandlingDepth);
            m_pFocus->DispatchEvent(event);
        }
        return false;
    case WM_SYSCHAR: {
        if (!m_pRoot) return false;
        wchar_t ch = static_cast<wchar_t>(wParam);
        // Letters a to z are folded to upper case on both sides, so Alt+s finds a control whose
        // shortcut is 'S'; a shortcut of 0 never matches.
        if (ch >= L'a' && ch <= L'z') ch = static_cast<wchar_t>(ch - L'a' + L'A');
        CControlUI* found = m_pRoot->FindControl(
            [](CControlUI* c, void* data) {
                wchar_t shortcut = c->GetShortcut();
                if (shortcut >= L'a' && shortcut <= L'z') shortcut = static_cast<wchar_t>(shortcut - L'a' + L'A');
                return shortcut != 0 && shortcut == *static_cast<wchar_t*>(data) ? c : nullptr;
            },
            &ch, UIFIND_ENABLED | UIFIND_ME_FIRST | UIFIND_TOP_FIRST);
        if (!found) return false;
        HandlingScope scope(m_nHandlingDepth);
        // The found control gets the focus and is activated, and the message is consumed.
        SetFocus(found, true);
        found->Activate();
        return true;
    }
    default: return false;
    }
}

// --- the window procedure's side ----------------------------------------------------------

void CManagerUI::OnMouseMove(POINT pt, WParam wParam, LParam lParam)
{
    // Hover tracking is armed once; WM_MOUSEHOVER and WM_MOUSELEAVE clear the flag, so the next
    // move arms it again.
    if (!m_bMouseTracking && GetSystem()) {
        GetSystem()->TrackMouseHover(GetHandle(), kMouseHoverMs);
        m_bMouseTracking = true;
    }
    m_ptLastMousePos = pt;
    CControlUI* control = FindControl(pt);
    // Over a control of another manager nothing changes, not even the hover.
    if (control && control->GetManager() != this) return;
    // While the mouse is captured the hover stays put, so a pressed control keeps its look even
    // when the pointer leaves it.
    if (!m_bMouseCapture && control != m_pEventHover) {
        HideToolTip();
        // The watcher list is copied; a watcher that an earlier handler removed from the live list
        // is skipped.
        for (CControlUI* watcher : std::vector(m_aNeedMouseLeave)) {
            if (std::find(m_aNeedMouseLeave.begin(), m_aNeedMouseLeave.end(), watcher) == m_aNeedMouseLeave.end())
                continue;
            UIEvent event = MakeEvent(UIEVENT_MOUSELEAVE, watcher, wParam, lParam);
            watcher->DispatchEvent(event);
        }
        // The hover is cleared before the leave event, so a handler that checks it already sees no
        // hovered control.
        if (CControlUI* old = std::exchange(m_pEventHover, nullptr)) {
            UIEvent event = MakeEvent(UIEVENT_MOUSELEAVE, old, wParam, lParam);
            old->DispatchEvent(event);
        }
        if (control) {
            m_pEventHover = control;
            UIEvent event = MakeEvent(UIEVENT_MOUSEENTER, control, wParam, lParam);
            control->DispatchEvent(event);
        }
    }
    // A pressed control gets every move, even outside its bounds, so a drag follows the pointer.
    CControlUI* target = m_pEventClick ? m_pEventClick : control;
    if (target) {
        UIEvent event = MakeEvent(UIEVENT_MOUSEMOVE, target, wParam, lParam);
        target->DispatchEvent(event);
    }
}

void CManagerUI::ShowToolTip(CControlUI* control)
{
    const std::wstring text = control ? control->GetToolTip() : std::wstring();
    WindowSystem* system = GetSystem();
    // No tooltip shows for an empty text, during capture or over a disabled window. The window is
    // created on first use and placed at the screen cursor.
    if (text.empty() || !system || m_bMouseCapture || !system->IsEnabled(GetHandle())) return;
    if (!m_toolTip) m_toolTip = std::make_unique<CToolTipWnd>(*this);
    const Point pointer = system->GetCursorPos();
    m_toolTip->Show(text, POINT{pointer.x, pointer.y});
}

void CManagerUI::HideToolTip()
{
    if (m_toolTip) m_toolTip->Hide();
}

// The pressed control ends its press, and capture is dropped before the move to (-1, -1), so that
// move runs uncaptured and can change the hover.
void CManagerUI::DropPointer()
{
    HideToolTip();
    m_ptLastMousePos = POINT{-1, -1};
    if (CControlUI* pressed = std::exchange(m_pEventClick, nullptr)) {
        // Released away from every control: the press ends without a click.
        UIEvent event = MakeEvent(UIEVENT_BUTTONUP, pressed);
        pressed->DispatchEvent(event);
    }
    ReleaseCapture();
    OnMouseMove(POINT{-1, -1}, 0, MakeLParam(-1, -1));
}

void CManagerUI::FollowPointer()
{
    // Without a window system, or with the pointer outside the window, the hover is taken as at
    // (-1, -1); nothing happens while captured.
    const std::optional<Point> pointer = GetSystem() ? GetSystem()->PointerOver(GetHandle()) : std::nullopt;
    const POINT pt = pointer ? POINT{pointer->x, pointer->y} : POINT{-1, -1};
    if (!m_bMouseCapture) OnMouseMove(pt, 0, MakeLParam(pt.x, pt.y));
}

void CManagerUI::OnButtonDown(int kind, POINT pt, WParam wParam, LParam lParam)
{
    // A click gives the window the keyboard focus, unless m_bNoActivate is set.
    if (!m_bNoActivate && GetSystem() && GetSystem()->GetFocus() != GetHandle()) GetSystem()->SetFocus(GetHandle());
    m_ptLastMousePos = pt;
    HideToolTip();
    // The focus mark is hidden on a mouse press; a key press shows it again.
    SetFocusVisible(false);
    CControlUI* control = OwnControlAt(pt);
    if (!control) return;
    m_pEventClick = control;
    // A double click does not move the focus again; it came with the first press.
    if (kind == UIEVENT_BUTTONDOWN || kind == UIEVENT_RBUTTONDOWN) control->SetFocus();
    // SetFocus may have sent notifications that removed the control.
    if (m_pEventClick != control) return;
    // A right press takes no capture, which is why WM_CONTEXTMENU can still reach the pressed
    // control.
    if (kind != UIEVENT_RBUTTONDOWN) SetCapture();
    UIEvent event = MakeEvent(kind, control, wParam, lParam);
    control->DispatchEvent(event);
}

void CManagerUI::OnButtonUp(WParam wParam, LParam lParam)
{
    m_ptLastMousePos = PointFromLParam(lParam);
    ReleaseCapture();
    // The press is cleared before the dispatch, so a handler sees no pressed control.
    CControlUI* control = std::exchange(m_pEventClick, nullptr);
    if (!control) return;
    UIEvent event = MakeEvent(UIEVENT_BUTTONUP, control, wParam, lParam);
    control->DispatchEvent(event);
}

void CManagerUI::OnPaintMessage()
{
    WindowSystem* system = GetSystem();
    PaintScope paint = system->BeginPaint(GetHandle());
    if (!paint.IsValid()) return;
    // A focus request waits for the layout that places its candidates.
    if (m_pRoot) LayoutIfNeeded();
    // The pending forward tab move and then any explicit request both run after layout, so the
    // explicit request wins.
    if (m_bFocusNeeded) MoveTabFocus(true);
    if (CControlUI* requested = std::exchange(m_pFocusRequest, nullptr)) SetFocus(requested, true);
    const RECT update = paint.UpdateRect();
    // The scope presents exactly the update rectangle, so the dirty record covers that much.
    m_rcDirty = UnionRects(m_rcDirty, update);
    Paint(paint.GetCanvas(), update);
}

bool CManagerUI::MessageHandler(uint32_t message, WParam wParam, LParam lParam, LResult& result)
{
    if (!GetSystem()) return false;
    HandlingScope scope(m_nHandlingDepth);
    result = 0;
    // WM_MOUSEMOVE to WM_MBUTTONDBLCLK is taken as one range of pointer messages.
    const bool isMouse = (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL ||
                         message == WM_CONTEXTMENU;
    for (IMessageFilterUI* filter : std::vector(m_aMessageFilters)) {
        bool handled = false;
        const LResult answer = filter->MessageHandler(message, wParam, lParam, handled);
        if (handled) {
            // A pointer message a filter takes still records its position. The wheel and
            // context-menu messages are left out, since below the wheel position comes from the
            // cursor instead of lParam.
            if (isMouse && message != WM_CONTEXTMENU && message != WM_MOUSEWHEEL)
                m_ptLastMousePos = PointFromLParam(lParam);
            result = answer;
            return true;
        }
    }
    switch (message) {
    case WM_CLOSE:
        // Pressed, hovered and focused controls are released, and the native focus goes to the
        // owner. Returning false lets the close go on.
        DropPointer();
        SetFocus(nullptr);
        if (GetSystem()->GetFocus() == GetHandle()) {
            const WindowHandle owner = GetSystem()->GetOwner(GetHandle());
            if (!owner.IsNull()) GetSystem()->SetFocus(owner);
        }
        return false;
    case WM_ENABLE:
        // A disabled window hears nothing from the pointer (a modal box runs over it), so a
        // hovered or pressed control would keep its look; enabled again, the hover follows
        // where the pointer is now.
        if (wParam == 0) DropPointer();
        else FollowPointer();
        return false;
    // Erasing is claimed as done, since painting covers the whole update rectangle.
    case WM_ERASEBKGND: result = 1; return true;
    case WM_PAINT: OnPaintMessage(); return true;
    case WM_SIZE:
        // The focused control hears the size change first; then layout is requested for the root
        // and for the manager, and everything is repainted.
        if (m_pFocus) {
            UIEvent event = MakeEvent(UIEVENT_WINDOWSIZE, m_pFocus, wParam, lParam);
            m_pFocus->DispatchEvent(event);
        }
        if (m_pRoot) m_pRoot->RequestLayout();
        RequestLayout();
        Invalidate();
        return true;
    case WM_TIMER: OnTimer(wParam, lParam); return true;
    case WM_MOUSEHOVER:
        // The hovered control hears the hover before the tooltip shows for it.
        m_bMouseTracking = false;
        if (m_pEventHover) {
            UIEvent event = MakeEvent(UIEVENT_MOUSEHOVER, m_pEventHover, wParam, lParam);
            m_pEventHover->DispatchEvent(event);
        }
        ShowToolTip(m_pEventHover);
        return true;
    case WM_MOUSELEAVE:
        HideToolTip();
        m_bMouseTracking = false;
        if (!m_bMouseCapture) OnMouseMove(POINT{-1, -1}, 0, MakeLParam(-1, -1));
        return true;
    case WM_MOUSEMOVE: OnMouseMove(PointFromLParam(lParam), wParam, lParam); return true;
    case WM_LBUTTONDOWN: OnButtonDown(UIEVENT_BUTTONDOWN, PointFromLParam(lParam), wParam, lParam); return true;
    case WM_LBUTTONDBLCLK: OnButtonDown(UIEVENT_DBLCLICK, PointFromLParam(lParam), wParam, lParam); return true;
    case WM_RBUTTONDOWN: OnButtonDown(UIEVENT_RBUTTONDOWN, PointFromLParam(lParam), wParam, lParam); return true;
    case WM_LBUTTONUP: OnButtonUp(wParam, lParam); return true;
    case WM_CONTEXTMENU:
        // With the left button captured the menu is ignored. Otherwise the pressed control, if
        // there is one, gets it and its press ends without a button-up.
        if (m_bMouseCapture) return true;
        if (CControlUI* pressed = std::exchange(m_pEventClick, nullptr)) {
            UIEvent event = MakeEvent(UIEVENT_CONTEXTMENU, pressed, wParam, lParam);
            pressed->DispatchEvent(event);
        }
        return true;
    case WM_MOUSEWHEEL: {
        const RECT window = GetSystem()->GetWindowRect(GetHandle());
        const Point cursor = GetSystem()->GetCursorPos();
        // The position comes from the screen cursor minus the window rectangle.
        const POINT pt{cursor.x - window.left, cursor.y - window.top};
        m_ptLastMousePos = pt;
        if (CControlUI* control = OwnControlAt(pt)) {
            UIEvent event = MakeEvent(UIEVENT_SCROLLWHEEL, control, wParam, lParam);
            control->DispatchEvent(event);
        }
        OnMouseMove(pt, 0, MakeLParam(pt.x, pt.y)); // what lies under the pointer may have moved
        return true;
    }
    case WM_KEYDOWN:
        HideToolTip();
        SetFocusVisible(true);
        if (m_pFocus) {
            // The key-down target is remembered, so the key-up reaches the same control even after
            // the focus moved.
            m_pEventKey = m_pFocus;
            UIEvent event = MakeEvent(UIEVENT_KEYDOWN, m_pFocus, wParam, lParam);
            event.chKey = static_cast<wchar_t>(wParam);
            m_pFocus->DispatchEvent(event);
        }
        return true;
    case WM_KEYUP:
        if (CControlUI* key = std::exchange(m_pEventKey, nullptr)) {
            UIEvent event = MakeEvent(UIEVENT_KEYUP, key, wParam, lParam);
            event.chKey = static_cast<wchar_t>(wParam);
            key->DispatchEvent(event);
        }
        return true;
    case WM_CHAR:
        if (m_pFocus) {
            UIEvent event = MakeEvent(UIEVENT_CHAR, m_pFocus, wParam, lParam);
            event.chKey = static_cast<wchar_t>(wParam);
            m_pFocus->DispatchEvent(event);
        }
        return true;
    case WM_SETCURSOR: {
        // During capture, and over controls without UIFLAG_SETCURSOR, the window's default cursor
        // handling runs; otherwise the control sets it and result 1 stops the default.
        if (m_bMouseCapture) return false;
        const RECT window = GetSystem()->GetWindowRect(GetHandle());
        const Point cursor = GetSystem()->GetCursorPos();
        CControlUI* control = OwnControlAt(POINT{cursor.x - window.left, cursor.y - window.top});
        if (!control || !(control->GetBehaviourFlags() & UIFLAG_SETCURSOR)) return false;
        UIEvent event = MakeEvent(UIEVENT_SETCURSOR, control, wParam, lParam);
        control->DispatchEvent(event);
        result = 1;
        return true;
    }
    case WM_CAPTURECHANGED:
        // Capture taken away from outside (another window, a drag): the press is over.
        if (m_bMouseCapture && WindowHandle::FromValue(static_cast<uint64_t>(lParam)) != GetHandle())
            m_bMouseCapture = false;
        // Returning false passes the capture change on to default handling.
        return false;
    // The posted wake delivers every queued notification.
    case WM_ASYNC_NOTIFY: DrainAsyncNotifications(); return true;
    default: return false;
    }
}

} // namespace SkinUI

/*
 * Keeps one window's control tree and the state around it: the root it owns, a name index, focus
 * and pointer targets, queued notifications, option groups, fonts, images and tag defaults.
 * Controls reach the manager through BindControl when they join and through ForgetControl when
 * they are destroyed, so every raw pointer it keeps is cleared before its control goes. Deletions
 * asked for while a message is being handled (m_nHandlingDepth above zero) are queued and carried
 * out later by ProcessDeferredCleanup. Invalidate grows a dirty rectangle and RequestLayout sets a
 * flag; Paint lays the tree out first when that flag is set, then paints the root and the overlay
 * painters.
 */
#include "uilib/ManagerUI.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"
#include "platform/window/WindowSystem.h"
#include "uilib/ControlUI.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

CManagerUI::CManagerUI() = default;

CManagerUI::~CManagerUI()
{
    // The manager leaves the process-wide list first, so lookups through Managers() no longer find
    // it while it is torn down.
    std::erase(Managers(), this);
    KillAllTimers();
    // With the depth at zero, DeferDeletion refuses, so controls destroyed by the clean-up and by
    // the root reset below are deleted on the spot rather than queued into lists that are about to
    // go.
    m_nHandlingDepth = 0;
    ProcessDeferredCleanup();
    // The tree is destroyed here, while the manager's lists still exist for the ForgetControl
    // calls its controls make.
    m_pRoot.reset();
    m_aAsyncNotify.clear();
}

std::vector<CManagerUI*>& CManagerUI::Managers()
{
    // Every manager registered by Init, in registration order; a function-local static, created on
    // first use.
    static std::vector<CManagerUI*> managers;
    return managers;
}

void CManagerUI::Init(IWindowHost* window, std::wstring_view name)
{
    m_pWindow = window;
    m_sName = name;
    // A second Init rebinds the window and the name without listing the manager twice.
    if (std::find(Managers().begin(), Managers().end(), this) == Managers().end()) Managers().push_back(this);
}

void CManagerUI::Init(platform::WindowSystem& system, platform::WindowHandle window, std::wstring_view name)
{
    // The host is owned here, so it lives until the manager goes or until the next native Init
    // replaces it.
    m_ownedWindow = std::make_unique<NativeWindowHost>(system, window);
    Init(m_ownedWindow.get(), name);
}

RECT CManagerUI::GetClientRect() const
{
    // Without a window the rectangle is empty; otherwise it is the client size at the origin, so
    // 800x600 gives {0, 0, 800, 600}.
    if (!m_pWindow) return RECT{};
    const SIZE size = m_pWindow->GetClientSize();
    return RECT{0, 0, size.cx, size.cy};
}

bool CManagerUI::AttachRoot(ControlPtr root)
{
    // A null root is refused and the current tree stays as it was.
    if (!root) return false;
    // Focus is dropped while the old control is still alive, so it gets its kill-focus event and
    // notification before the tree goes.
    SetFocus(nullptr);
    m_pEventHover = m_pEventClick = m_pEventKey = m_pFocusRequest = nullptr;
    m_aNeedMouseLeave.clear();
    // Notifications queued by the old tree name controls about to go.
    m_aAsyncNotify.clear();
    // Controls still waiting for their deferred deletion belong to the old tree: delete
    // them now rather than lose them.
    ProcessDeferredCleanup();
    // The old tree is destroyed before the new root is stored, so its controls report through
    // ForgetControl while the manager holds no root.
    m_pRoot.reset();
    m_pRoot = std::move(root);
    BindControl(m_pRoot.get(), nullptr);
    // A fresh tree gets a full first layout and sends windowinit again from LayoutIfNeeded.
    m_bFirstLayout = true;
    m_bUpdateNeeded = true;
    Invalidate();
    return true;
}

CControlUI* CManagerUI::IndexName(CControlUI* control, void* manager)
{
    // FindControl callback: the manager comes in through the void pointer, and the work is the
    // indexing; it always returns null.
    auto* self = static_cast<CManagerUI*>(manager);
    const std::wstring& name = control->GetName();
    if (!name.empty()) self->m_mNameHash.emplace(name, control); // the first control of a name keeps it
    return nullptr;
}

void CManagerUI::BindControl(CControlUI* control, CControlUI* parent)
{
    if (!control) return;
    // A null parent keeps the control's current parent, so a subtree can be rebound where it
    // already is.
    control->SetManager(this, parent ? parent : control->GetParent(), true);
    control->FindControl(&CManagerUI::IndexName, this, UIFIND_ALL);
}

void CManagerUI::ForgetControl(CControlUI* control)
{
    // Every raw pointer the manager holds to the control is cleared here.
    if (m_pTreeObserver) m_pTreeObserver->ControlGone(control);
    if (m_pFocus == control) m_pFocus = nullptr;
    if (m_pEventHover == control) m_pEventHover = nullptr;
    if (m_pEventClick == control) m_pEventClick = nullptr;
    if (m_pEventKey == control) m_pEventKey = nullptr;
    if (m_pFocusRequest == control) m_pFocusRequest = nullptr;
    std::erase(m_aNeedMouseLeave, control);
    KillTimer(control);
    // Queued notifications are kept but lose their sender, so Deliver skips the sender's callbacks
    // and still passes them to the notifiers.
    for (NotifyMsg& queued : m_aAsyncNotify)
        if (queued.pSender == control) queued.pSender = nullptr;
    // Only a control destroyed past its owner gets here while still held: let go of it
    // rather than destroy it a second time.
    if (m_pRoot.get() == control) (void)m_pRoot.release();
    // The name entry goes only when it points at this control; a control whose name was already
    // taken by another does not remove the other's entry.
    const auto it = m_mNameHash.find(control->GetName());
    if (it != m_mNameHash.end() && it->second == control) m_mNameHash.erase(it);
    std::erase(m_aPostPaintControls, control);
    // A control queued by DeleteLater but destroyed some other way is released, not deleted, and
    // its emptied slot is erased on the next line.
    for (ControlPtr& pending : m_aDelayedCleanup)
        if (pending.get() == control) (void)pending.release();
    std::erase(m_aDelayedCleanup, nullptr);
    for (auto& [group, members] : m_mOptionGroups) std::erase(members, control);
}

void CManagerUI::RenameControl(CControlUI* control, std::wstring_view oldName, std::wstring_view newName)
{
    // The old name follows the same rule as in ForgetControl; an empty new name leaves the control
    // unindexed, and a new name that is already taken stays with its current holder.
    const auto it = m_mNameHash.find(std::wstring(oldName));
    if (it != m_mNameHash.end() && it->second == control) m_mNameHash.erase(it);
    if (!newName.empty()) m_mNameHash.emplace(std::wstring(newName), control);
}

CControlUI* CManagerUI::FindControl(std::wstring_view name) const
{
    // An exact, case-sensitive lookup; a name that is not indexed gives null.
    const auto it = m_mNameHash.find(std::wstring(name));
    return it == m_mNameHash.end() ? nullptr : it->second;
}

CControlUI* CManagerUI::FindControl(POINT pt) const
{
    if (!m_pRoot) return nullptr;
    // The callback accepts any control it is offered, so the result is whatever the walk over
    // visible, hit-tested controls yields first.
    return m_pRoot->FindControl([](CControlUI* c, void*) { return c; }, &pt,
                                UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

void CManagerUI::DeleteLater(ControlPtr control)
{
    // Null is ignored; otherwise ownership moves into the queue and a wake is posted for the later
    // clean-up.
    if (!control) return;
    m_aDelayedCleanup.push_back(std::move(control));
    PostAsyncWake();
}

void CManagerUI::ProcessDeferredCleanup()
{
    // The flag stops re-entry and also makes DeferDeletion refuse, so controls destroyed inside
    // this loop are deleted at once instead of being queued.
    if (m_bCleaningUp) return;
    m_bCleaningUp = true;
    // The lists are drained in a loop rather than iterated, since deleting one control can add
    // entries to either list; DeleteLater entries go first.
    while (!m_aDelayedCleanup.empty() || !m_aDeferredDeletes.empty()) {
        // Out of the list before it goes: its destructor reports back through ForgetControl.
        if (!m_aDelayedCleanup.empty()) {
            ControlPtr control = std::move(m_aDelayedCleanup.back());
            m_aDelayedCleanup.pop_back();
            control.reset();
        } else {
            // Raw pointers handed over by DeferDeletion; the manager owns them from then on.
            CControlUI* control = m_aDeferredDeletes.back();
            m_aDeferredDeletes.pop_back();
            delete control;
        }
    }
    m_bCleaningUp = false;
}

bool CManagerUI::DeferDeletion(CControlUI* control)
{
    // False tells the caller to delete the control itself: either no message is being handled or
    // the clean-up is already running.
    if (m_nHandlingDepth == 0 || m_bCleaningUp) return false;
    // Its subtree goes with it later; until then nothing may reach it through the manager.
    control->FindControl(
        [](CControlUI* c, void* self) {
            static_cast<CManagerUI*>(self)->ForgetControl(c);
            return static_cast<CControlUI*>(nullptr);
        },
        this, UIFIND_ALL);
    // It is deleted by ProcessDeferredCleanup after the current handling has returned.
    m_aDeferredDeletes.push_back(control);
    PostAsyncWake();
    return true;
}

void CManagerUI::Invalidate(const RECT& rc)
{
    RECT clipped = rc;
    const RECT client = GetClientRect();
    // With a window, the rectangle is clipped to the client area and dropped when it lies outside:
    // client {0,0,800,600} and rc {700,500,900,700} give {700,500,800,600}. Without a window it is
    // recorded unclipped.
    if (m_pWindow && !IntersectRects(clipped, clipped, client)) return;
    if (clipped.IsEmpty()) return;
    // The dirty rectangle is the bounding union, so two small, distant areas grow it to cover
    // everything between them.
    m_rcDirty = UnionRects(m_rcDirty, clipped);
    if (m_pWindow) m_pWindow->InvalidateRect(clipped);
}

void CManagerUI::Invalidate()
{
    Invalidate(GetClientRect());
}

void CManagerUI::RequestLayout()
{
    // The layout itself runs in LayoutIfNeeded, which Paint calls.
    m_bUpdateNeeded = true;
}

CControlUI* CManagerUI::CollectUpdate(CControlUI* control, void* list)
{
    // Adds each control whose own layout is pending to the vector passed in as list.
    if (!control->IsUpdateNeeded()) return nullptr;
    static_cast<std::vector<CControlUI*>*>(list)->push_back(control);
    return control;
}

void CManagerUI::LayoutIfNeeded()
{
    // The flag is cleared before laying out, so a RequestLayout made during SetPos leaves it set
    // and Paint invalidates again afterwards.
    if (!m_bUpdateNeeded) return;
    m_bUpdateNeeded = false;
    const RECT client = GetClientRect();
    // An empty client area (no window, or zero size) lays nothing out and delays windowinit, yet
    // the flag stays cleared.
    if (!client.IsEmpty()) {
        // A root that needs layout lays out the whole tree; otherwise only the marked controls are
        // placed again at their current positions, floating ones at their position in the parent.
        if (m_pRoot->IsUpdateNeeded()) {
            m_pRoot->SetPos(client, true);
        } else {
            std::vector<CControlUI*> pending;
            m_pRoot->FindControl(&CManagerUI::CollectUpdate, &pending,
                                 UIFIND_VISIBLE | UIFIND_ME_FIRST | UIFIND_UPDATETEST);
            for (CControlUI* control : pending)
                control->SetPos(control->IsFloat() ? control->GetPosInParent() : control->GetPos(), true);
        }
        // windowinit is sent once per attached root, after its first layout with a non-empty
        // client area.
        if (m_bFirstLayout) {
            m_bFirstLayout = false;
            DispatchNotification(m_pRoot.get(), L"windowinit");
        }
    }
}

void CManagerUI::Paint(platform::Canvas& canvas, const RECT& update)
{
    // Without a root, the update area is filled with opaque black and nothing else happens.
    if (!m_pRoot) {
        canvas.FillRect(update, 0xFF000000);
        return;
    }
    if (update.IsEmpty()) return;
    m_bInPaint = true;
    LayoutIfNeeded();
    RECT painted = update;
    // The area is painted now; what is invalidated while painting stays dirty.
    if (m_rcDirty.left >= painted.left && m_rcDirty.top >= painted.top && m_rcDirty.right <= painted.right &&
        m_rcDirty.bottom <= painted.bottom)
        m_rcDirty = RECT{};
    {
        platform::ClipScope clip(canvas, painted);
        m_pRoot->Paint(canvas, painted, nullptr);
        // A copy is iterated, so an overlay painter may add or remove painters while painting.
        for (CControlUI* control : std::vector<CControlUI*>(m_aPostPaintControls)) control->PaintOverlay(canvas);
        // With showdirty set, each painted area is outlined.
        if (m_bShowDirty) canvas.StrokeRect(painted, 1, 0xFFDC0000, platform::PenStyle::Solid);
    }
    m_bInPaint = false;
    // A layout requested during painting makes the whole client area dirty, so the next PaintDirty
    // has an area to paint.
    if (m_bUpdateNeeded) Invalidate();
}

void CManagerUI::PaintDirty(platform::Canvas& canvas)
{
    // A pending layout with nothing dirty still needs a paint to run it, so the whole client area
    // is made dirty first.
    if (m_bUpdateNeeded && m_rcDirty.IsEmpty()) Invalidate();
    Paint(canvas, m_rcDirty);
}

void CManagerUI::AddOverlayPainter(CControlUI* control)
{
    // Each control is listed once, and overlays are painted in the order they were added.
    if (std::find(m_aPostPaintControls.begin(), m_aPostPaintControls.end(), control) == m_aPostPaintControls.end())
        m_aPostPaintControls.push_back(control);
}

void CManagerUI::RemoveOverlayPainter(CControlUI* control)
{
    std::erase(m_aPostPaintControls, control);
}

void CManagerUI::SetFocus(CControlUI* control, bool focusWindow)
{
    // Native focus is taken only when it is asked for, noactivate is off, the focused control is
    // changing and the window does not already have it.
    if (focusWindow && GetSystem() && !m_bNoActivate && control != m_pFocus && GetSystem()->GetFocus() != GetHandle())
        GetSystem()->SetFocus(GetHandle());
    // Setting the current focus again does nothing: no events and no notifications.
    if (control == m_pFocus) return;
    if (m_pFocus) {
        UIEvent event;
        event.Type = UIEVENT_KILLFOCUS;
        // The kill-focus event names the control gaining focus, possibly null, as its sender.
        event.pSender = control;
        // m_pFocus is cleared before the old control hears of it, so its handlers see no focused
        // control.
        CControlUI* old = std::exchange(m_pFocus, nullptr);
        old->DispatchEvent(event);
        DispatchNotification(old, L"killfocus");
    }
    // Focus is given only to a visible, enabled control of this manager; otherwise the old focus
    // is still lost and none is set, so SetFocus on a disabled control leaves GetFocus() null.
    if (control && control->GetManager() == this && control->IsVisible() && control->IsEnabled()) {
        m_pFocus = control;
        UIEvent event;
        event.Type = UIEVENT_SETFOCUS;
        event.pSender = control;
        control->DispatchEvent(event);
        DispatchNotification(control, L"setfocus");
    }
}

void CManagerUI::AddNotifier(INotifyUI* notifier)
{
    if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), notifier) == m_aNotifiers.end())
        m_aNotifiers.push_back(notifier);
}

void CManagerUI::RemoveNotifier(INotifyUI* notifier)
{
    std::erase(m_aNotifiers, notifier);
}

void CManagerUI::DispatchNotification(CControlUI* control, std::wstring_view type, uintptr_t wParam, intptr_t lParam,
                                      bool async, bool allowRepeat)
{
    NotifyMsg msg;
    msg.sType = type;
    msg.pSender = control;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Milliseconds of the monotonic clock truncated to 32 bits.
    msg.dwTimestamp = static_cast<uint32_t>(platform::MonotonicMs());
    msg.ptMouse = m_ptLastMousePos;
    // With virtual windows in use, the name comes from the nearest control, starting at the sender
    // and walking up through the parents, whose virtual window name is non-empty.
    if (m_bUsedVirtualWnd)
        for (CControlUI* c = control; c && msg.sVirtualWnd.empty(); c = c->GetParent())
            msg.sVirtualWnd = c->GetVirtualWnd();
    if (!async) {
        Deliver(msg);
        return;
    }
    if (!allowRepeat) {
        // Two async notifications of one type from one sender with allowRepeat false leave a
        // single queued message that carries the second one's parameters, mouse position and time.
        for (NotifyMsg& queued : m_aAsyncNotify)
            if (queued.pSender == control && queued.sType == type) {
                queued.wParam = wParam;
                queued.lParam = lParam;
                queued.ptMouse = msg.ptMouse;
                queued.dwTimestamp = msg.dwTimestamp;
                return;
            }
    }
    // Delivery happens later, when the wake posted here is handled.
    m_aAsyncNotify.push_back(std::move(msg));
    PostAsyncWake();
}

void CManagerUI::Deliver(NotifyMsg& msg)
{
    ++m_nHandlingDepth; // a listener may delete the sender: it stays until the handling is over
    if (CControlUI* sender = msg.pSender)
        for (auto& callback : std::vector(sender->OnNotify)) callback(msg);
    // Each notifier on the copy is checked against the live list, so a notifier removed by an
    // earlier one is not called.
    for (INotifyUI* notifier : std::vector<INotifyUI*>(m_aNotifiers))
        if (std::find(m_aNotifiers.begin(), m_aNotifiers.end(), notifier) != m_aNotifiers.end()) notifier->Notify(msg);
    --m_nHandlingDepth;
}

void CManagerUI::JoinOptionGroup(std::wstring_view group, CControlUI* option)
{
    // operator[] creates the group on first join, and an option joins a group only once.
    auto& members = m_mOptionGroups[std::wstring(group)];
    if (std::find(members.begin(), members.end(), option) == members.end()) members.push_back(option);
}

void CManagerUI::LeaveOptionGroup(std::wstring_view group, CControlUI* option)
{
    const auto it = m_mOptionGroups.find(group);
    if (it == m_mOptionGroups.end()) return;
    std::erase(it->second, option);
    // An emptied group is removed, so no empty groups stay in the map.
    if (it->second.empty()) m_mOptionGroups.erase(it);
}

std::span<CControlUI* const> CManagerUI::GetOptionGroupMembers(std::wstring_view group) const
{
    const auto it = m_mOptionGroups.find(group);
    // The span views the group's vector and is valid only until that group changes.
    return it == m_mOptionGroups.end() ? std::span<CControlUI* const>{} : std::span<CControlUI* const>(it->second);
}

const AttributeTable<CManagerUI>& CManagerUI::WindowAttributes()
{
    using M = CManagerUI;
    using A = const Attribute&;
    // Built once, on the first call; its entries parse each value into the matching field, with
    // the opacities clamped to 0..255, so "300" becomes 255.
    static const AttributeTable<CManagerUI> table{
        {L"size", NameRule::IgnoreCase,
         [](M& m, A a) {
             // The window is resized only before a root is attached and when there is a window;
             // after that the value is only recorded for GetInitSize.
             m.m_szInitWindowSize = ParseSize(a.value);
             if (!m.m_pRoot && m.m_pWindow) m.m_pWindow->ResizeClient(m.m_szInitWindowSize.cx, m.m_szInitWindowSize.cy);
         }},
        {L"sizebox", NameRule::IgnoreCase, [](M& m, A a) { m.m_rcSizeBox = ParseRect(a.value); }},
        {L"caption", NameRule::IgnoreCase, [](M& m, A a) { m.m_rcCaption = ParseRect(a.value); }},
        {L"roundcorner", NameRule::IgnoreCase, [](M& m, A a) { m.m_szRoundCorner = ParseSize(a.value); }},
        {L"mininfo", NameRule::IgnoreCase, [](M& m, A a) { m.m_szMinWindow = ParseSize(a.value); }},
        {L"maxinfo", NameRule::IgnoreCase, [](M& m, A a) { m.m_szMaxWindow = ParseSize(a.value); }},
        {L"showdirty", NameRule::IgnoreCase, [](M& m, A a) { m.m_bShowDirty = IsTrue(a.value); }},
        {L"noactivate", NameRule::IgnoreCase, [](M& m, A a) { m.m_bNoActivate = IsTrue(a.value); }},
        {L"opacity", NameRule::IgnoreCase, [](M& m, A a) { m.m_nOpacity = std::clamp(ParseDecimal(a.value), 0, 255); }},
        {L"layeredopacity", NameRule::IgnoreCase,
         [](M& m, A a) { m.m_nLayeredOpacity = std::clamp(ParseDecimal(a.value), 0, 255); }},
        {L"layeredimage", NameRule::IgnoreCase,
         [](M& m, A a) {
             // Setting a layered image also turns layering on; nothing in this table turns it off.
             m.m_sLayeredImage = a.value;
             m.m_bLayered = true;
         }},
        {L"disabledfontcolor", NameRule::IgnoreCase,
         [](M& m, A a) { m.m_dwDefaultDisabledColor = ParseColor(a.value); }},
        {L"defaultfontcolor", NameRule::IgnoreCase, [](M& m, A a) { m.m_dwDefaultFontColor = ParseColor(a.value); }},
        {L"linkfontcolor", NameRule::IgnoreCase, [](M& m, A a) { m.m_dwDefaultLinkFontColor = ParseColor(a.value); }},
        {L"linkhoverfontcolor", NameRule::IgnoreCase,
         [](M& m, A a) { m.m_dwDefaultLinkHoverFontColor = ParseColor(a.value); }},
        {L"selectedcolor", NameRule::IgnoreCase, [](M& m, A a) { m.m_dwDefaultSelectedBkColor = ParseColor(a.value); }},
    };
    return table;
}

void CManagerUI::SetWindowAttribute(std::wstring_view name, std::wstring_view value)
{
    // Known attributes are applied by the table; only unknown ones reach the custom map.
    if (WindowAttributes().Apply(*this, Attribute{name, value})) return;
    if (!name.empty() && !value.empty())
        m_mWindowCustomAttrs.emplace(std::wstring(name), std::wstring(value)); // the first value wins
}

const std::wstring* CManagerUI::GetWindowCustomAttribute(std::wstring_view name) const
{
    const auto it = m_mWindowCustomAttrs.find(name);
    // A pointer into the map, or null when the name is absent.
    return it == m_mWindowCustomAttrs.end() ? nullptr : &it->second;
}

const TFontInfo* CManagerUI::AddFontEntry(int id, std::wstring_view face, int size, bool bold, bool underline,
                                          bool italic, bool shared)
{
    // shared picks the tables returned by SharedResources() instead of this window's.
    ResourceTables& tables = shared ? SharedResources() : m_resources;
    // Keyed by the decimal text of id, so id 12 is stored under L"12".
    auto& slot = tables.fonts[std::to_wstring(id)];
    // A replaced font is moved to the retired list rather than destroyed, so pointers returned
    // earlier stay valid.
    if (slot) tables.retiredFonts.push_back(std::move(slot));
    slot = std::make_unique<TFontInfo>(MakeFontInfo(face, size, bold, underline, italic));
    return slot.get();
}

const TFontInfo* CManagerUI::FindFontEntry(int id) const
{
    const std::wstring key = std::to_wstring(id);
    // The window's table shadows the shared one: an id found in both resolves to the window's
    // font.
    for (const ResourceTables* tables : {&m_resources, static_cast<const ResourceTables*>(&SharedResources())}) {
        const auto it = tables->fonts.find(key);
        if (it != tables->fonts.end()) return it->second.get();
    }
    return nullptr;
}

const platform::TextFont& CManagerUI::FindFont(int id) const
{
    const TFontInfo* entry = FindFontEntry(id);
    // An unknown id falls back to the default font rather than failing.
    return entry ? entry->font : GetDefaultFontInfo().font;
}

const TFontInfo& CManagerUI::GetDefaultFontInfo() const
{
    // Only this window's default is consulted before the process default from ProcessDefaultFont.
    return m_resources.defaultFont ? *m_resources.defaultFont : ProcessDefaultFont();
}

void CManagerUI::SetFallbackFont(std::wstring_view face, int size, bool bold, bool underline, bool italic, bool shared)
{
    ResourceTables& tables = shared ? SharedResources() : m_resources;
    tables.defaultFont = MakeFontInfo(face, size, bold, underline, italic);
}

const ImageData* CManagerUI::FindImage(std::wstring_view name) const
{
    const std::wstring key(name);
    for (const ResourceTables* tables : {&m_resources, static_cast<const ResourceTables*>(&SharedResources())}) {
        const auto it = tables->images.find(key);
        if (it != tables->images.end()) return it->second.get();
    }
    return nullptr;
}

const ImageData* CManagerUI::GetOrLoadImage(std::wstring_view name, std::wstring_view type, ARGB mask, bool useAdjust)
{
    // A name found in either table is reused; a new load always goes into this window's table.
    if (const ImageData* image = FindImage(name)) return image;
    return AddImageEntry(name, type, mask, useAdjust, false);
}

const ImageData* CManagerUI::AddImageEntry(std::wstring_view name, std::wstring_view type, ARGB mask, bool useAdjust,
                                           bool shared)
{
    // An empty name, or an image DecodeImage cannot produce, gives null and changes no table.
    if (name.empty()) return nullptr;
    std::unique_ptr<ImageData> image = DecodeImage(name, type, mask);
    if (!image) return nullptr;
    if (useAdjust) {
        image->useAdjust = true;
        // With useAdjust, the decoded pixels are also kept in original, next to the working
        // bitmap.
        image->original = image->bitmap.pixels;
    }
    ResourceTables& tables = shared ? SharedResources() : m_resources;
    auto& slot = tables.images[std::wstring(name)];
    // The replaced image is retired, not destroyed, so pointers handed out earlier stay valid.
    if (slot) tables.retiredImages.push_back(std::move(slot));
    slot = std::move(image);
    return slot.get();
}

void CManagerUI::RemoveImageEntry(std::wstring_view name, bool shared)
{
    ResourceTables& tables = shared ? SharedResources() : m_resources;
    const auto it = tables.images.find(std::wstring(name));
    if (it == tables.images.end()) return;
    // Removed images are retired as well, so pointers from FindImage stay valid.
    tables.retiredImages.push_back(std::move(it->second));
    tables.images.erase(it);
}

void CManagerUI::AddTagDefaults(std::wstring_view tag, std::wstring_view list, bool shared)
{
    ResourceTables& tables = shared ? SharedResources() : m_resources;
    // Tags are stored lower-cased, so FindTagDefaults matches any case; a later list for a tag
    // replaces the earlier one.
    tables.tagDefaults[ToLower(tag)] = list;
}

const std::wstring* CManagerUI::FindTagDefaults(std::wstring_view tag) const
{
    const std::wstring key = ToLower(tag);
    for (const ResourceTables* tables : {&m_resources, static_cast<const ResourceTables*>(&SharedResources())}) {
        const auto it = tables->tagDefaults.find(key);
        if (it != tables->tagDefaults.end()) return &it->second;
    }
    return nullptr;
}

} // namespace SkinUI

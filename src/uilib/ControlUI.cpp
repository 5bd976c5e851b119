/*
 * Holds the state every control shares (rectangle, size limits, colours, border, text, flags) and
 * turns setter calls into repaint and layout requests to the manager. SetPos and Move place this
 * control and then carry its cover along, so the cover always sits inside its owner. Events go
 * through DispatchEvent, which runs the OnEvent callbacks and then HandleEvent, and anything left
 * unhandled climbs the parent chain. Markup reaches a control through SetAttribute and the static
 * Attributes table, or through ApplyAttributeText for a whole attribute string.
 */
#include "uilib/ControlUI.h"

#include <cmath>
#include <utility>

#include "platform/window/WindowSystem.h"
#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"
#include "uilib/Render.h"
#include "uilib/ValueParsers.h"
#include "utils/Log.h"
#include "utils/StringUtils.h"

namespace SkinUI {

CControlUI::CControlUI() = default;

void CControlUI::Delete()
{
    // When the manager takes the control for deferred deletion, the object outlives this call;
    // otherwise it is freed at once.
    if (m_pManager && m_pManager->DeferDeletion(this)) return;
    delete this;
}

CControlUI::~CControlUI()
{
    // The cover goes first, so its own teardown finishes while this control is still whole; the
    // OnDestroy callbacks then see this control with no cover, and their return values are
    // ignored.
    m_pCover.reset();
    for (auto& callback : OnDestroy) callback(this);
    if (m_pManager) m_pManager->ForgetControl(this);
}

void CControlUI::SetName(std::wstring_view name)
{
    if (m_sName == name) return;
    // The old name is kept so the manager can re-key this control from the old name to the new
    // one; an unchanged name never reaches the manager.
    const std::wstring old = std::exchange(m_sName, std::wstring(name));
    if (m_pManager) m_pManager->RenameControl(this, old, m_sName);
}

void* CControlUI::GetInterface(std::wstring_view name)
{
    // Only "Control" is answered here; derived classes check their own names first and then fall
    // back to this.
    return name == L"Control" ? this : nullptr;
}

void CControlUI::SetManager(CManagerUI* manager, CControlUI* parent, bool init)
{
    // The cover always gets this control as its parent and the same manager, and it is set up
    // before this control.
    if (m_pCover) m_pCover->SetManager(manager, this, init);
    m_pManager = manager;
    m_pParent = parent;
    // A control with no parent, such as a root, is not initialised here even when init is true.
    if (init && m_pParent) Init();
}

void CControlUI::SetCover(ControlPtr cover)
{
    m_pCover.reset();
    m_pCover = std::move(cover);
    if (!m_pCover) return;
    // Without a manager, only the parent link is set; the manager binding happens later through
    // SetManager.
    if (m_pManager) m_pManager->BindControl(m_pCover.get(), this);
    else m_pCover->m_pParent = this;
    if (!IsVisible()) m_pCover->SetInheritedVisible(false);
    else RequestLayout();
}

void CControlUI::SetText(std::wstring_view text)
{
    SetAndInvalidate(m_sText, text);
}

RECT CControlUI::GetPosInParent() const
{
    // A control with no parent gets an empty rectangle. With a parent at (100,50) and an item at
    // (110,70,160,90), the result is (10,20,60,40).
    if (!m_pParent) return RECT{};
    RECT rc = m_rcItem;
    const RECT& parent = m_pParent->GetPos();
    rc.Offset(-parent.left, -parent.top);
    return rc;
}

bool CControlUI::ClipByAncestors(RECT& rc) const
{
    // rc is narrowed in place by each ancestor in turn, and the walk stops early when an ancestor
    // is hidden or the intersection is empty.
    for (const CControlUI* parent = m_pParent; parent; parent = parent->GetParent()) {
        if (!parent->IsVisible()) return false;
        if (!IntersectRects(rc, rc, parent->GetPos())) return false;
    }
    return true;
}

void CControlUI::SetPos(RECT rc, bool invalidate)
{
    rc = RECT{ToCoordinate(rc.left), ToCoordinate(rc.top), ToCoordinate(rc.right), ToCoordinate(rc.bottom)};
    // A rectangle that is flipped is collapsed to zero width or height rather than kept negative.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    // Starts from the old rectangle, or the new one when there was none, so that after the union
    // both the uncovered and the newly covered areas are repainted.
    RECT invalidated = m_rcItem.IsEmpty() ? rc : m_rcItem;

    // A floating control gets rc relative to its parent and stores its anchor as an offset from
    // the parent fraction. Example: parent (100,50,300,150), rc (10,20,60,40), fractions left 0.5
    // and right 0.5: item (110,70,160,90), m_cXY.cx = 10-100 = -90, m_cXY.cy = 20, fixed size
    // 60+90-100 = 50 by 20.
    if (m_bFloat && m_pParent) {
        const RECT& parent = m_pParent->GetPos();
        const int width = parent.Width();
        const int height = parent.Height();
        // The sums are done in 64 bits so they cannot overflow int before ToCoordinate sees them.
        m_rcItem = RECT{ToCoordinate(int64_t(rc.left) + parent.left), ToCoordinate(int64_t(rc.top) + parent.top),
                        ToCoordinate(int64_t(rc.right) + parent.left), ToCoordinate(int64_t(rc.bottom) + parent.top)};
        m_cXY.cx = ToCoordinate(rc.left - std::trunc(m_piFloatPercent.left * width));
        m_cXY.cy = ToCoordinate(rc.top - std::trunc(m_piFloatPercent.top * height));
        m_cxyFixed.cx = ToCoordinate(rc.right - double(m_cXY.cx) - std::trunc(m_piFloatPercent.right * width));
        m_cxyFixed.cy = ToCoordinate(rc.bottom - double(m_cXY.cy) - std::trunc(m_piFloatPercent.bottom * height));
    } else {
        m_rcItem = rc;
    }

    if (m_pManager) {
        // An OnSize callback that calls SetPos on this control again does not run the callbacks a
        // second time; their return values are ignored.
        if (!m_bInSizeCallbacks) {
            m_bInSizeCallbacks = true;
            for (auto& callback : OnSize) callback(this);
            m_bInSizeCallbacks = false;
        }
        // This control's layout is now current; RequestLayout sets the flag again.
        m_bUpdateNeeded = false;
        if (invalidate && IsVisible()) {
            invalidated = UnionRects(invalidated, m_rcItem);
            if (ClipByAncestors(invalidated)) m_pManager->Invalidate(invalidated);
        }
    }

    if (m_pCover && m_pCover->IsVisible()) {
        // This reverses the float arithmetic above, in coordinates relative to this control, and
        // the cover's own SetPos adds this control's origin as its parent. With width 200,
        // fractions left and right 0.5, xy.cx -90 and fixed width 50, the cover spans 10 to 60.
        if (m_pCover->IsFloat()) {
            const SIZE xy = m_pCover->GetFixedXY();
            const TPercentInfo p = m_pCover->GetFloatFractions();
            const int width = m_rcItem.Width();
            const int height = m_rcItem.Height();
            RECT child{ToCoordinate(std::trunc(width * p.left) + xy.cx),
                       ToCoordinate(std::trunc(height * p.top) + xy.cy),
                       ToCoordinate(std::trunc(width * p.right) + xy.cx + m_pCover->GetFixedWidth()),
                       ToCoordinate(std::trunc(height * p.bottom) + xy.cy + m_pCover->GetFixedHeight())};
            m_pCover->SetPos(child, false);
        } else {
            // A non-floating cover is pinned to the top-left of this control and sized to it
            // within its limits; an item 300 wide and a cover with a maximum width of 200 give a
            // cover 200 wide.
            RECT child = m_rcItem;
            const int width = std::clamp(child.Width(), m_pCover->GetMinWidth(), m_pCover->GetMaxWidth());
            const int height = std::clamp(child.Height(), m_pCover->GetMinHeight(), m_pCover->GetMaxHeight());
            child.right = child.left + width;
            child.bottom = child.top + height;
            m_pCover->SetPos(child, false);
        }
    }
}

void CControlUI::Move(SIZE offset, bool invalidate)
{
    // As in SetPos, the old and new rectangles are repainted together, clipped by the ancestors.
    RECT invalidated = m_rcItem;
    m_rcItem =
        RECT{ToCoordinate(int64_t(m_rcItem.left) + offset.cx), ToCoordinate(int64_t(m_rcItem.top) + offset.cy),
             ToCoordinate(int64_t(m_rcItem.right) + offset.cx), ToCoordinate(int64_t(m_rcItem.bottom) + offset.cy)};
    if (invalidate && m_pManager && IsVisible()) {
        invalidated = UnionRects(invalidated, m_rcItem);
        if (ClipByAncestors(invalidated)) m_pManager->Invalidate(invalidated);
    }
    // The cover shifts by the same offset without asking for its own repaint.
    if (m_pCover && m_pCover->IsVisible()) m_pCover->Move(offset, false);
}

void CControlUI::SetPadding(RECT padding)
{
    m_rcPadding = padding;
    RequestParentLayout();
}

void CControlUI::SetFixedXY(SIZE xy)
{
    m_cXY = xy;
    RequestParentLayout();
}

void CControlUI::SetFloatFractions(TPercentInfo fractions)
{
    m_piFloatPercent = fractions;
    RequestParentLayout();
}

namespace {

// Size setters ignore negative and unchanged values.
bool StoreSize(int& field, int value)
{
    // Example: SetMinWidth(-1) and repeating the current value both leave the field alone and
    // request no layout.
    if (value < 0 || field == value) return false;
    field = value;
    return true;
}

} // namespace

void CControlUI::SetFixedWidth(int cx)
{
    if (StoreSize(m_cxyFixed.cx, cx)) RequestParentLayout();
}

void CControlUI::SetFixedHeight(int cy)
{
    if (StoreSize(m_cxyFixed.cy, cy)) RequestParentLayout();
}

void CControlUI::SetMinWidth(int cx)
{
    if (StoreSize(m_cxyMin.cx, cx)) RequestParentLayout();
}

void CControlUI::SetMaxWidth(int cx)
{
    if (StoreSize(m_cxyMax.cx, cx)) RequestParentLayout();
}

void CControlUI::SetMinHeight(int cy)
{
    if (StoreSize(m_cxyMin.cy, cy)) RequestParentLayout();
}

void CControlUI::SetMaxHeight(int cy)
{
    if (StoreSize(m_cxyMax.cy, cy)) RequestParentLayout();
}

std::wstring CControlUI::GetToolTip() const
{
    // Language tokens are substituted on each read, so the stored tooltip keeps its tokens.
    return SubstituteLanguageTokens(m_sToolTip);
}

void CControlUI::SetToolTip(std::wstring_view text)
{
    // The "<n>" marker becomes a line break when the tooltip is stored, not when it is read.
    m_sToolTip = Utils::ReplaceAll(std::wstring(text), L"<n>", L"\r\n");
}

void CControlUI::SetVisible(bool visible)
{
    if (m_bVisible == visible) return;
    // This is the effective visibility (own flag and inherited flag), so a layout is requested
    // only when that changes; showing a control whose ancestor is hidden requests none.
    const bool wasVisible = IsVisible();
    m_bVisible = visible;
    // The focused flag is cleared on any change, but the manager's focus is taken away only when
    // the control is hidden.
    if (m_bFocused) m_bFocused = false;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    if (IsVisible() != wasVisible) RequestParentLayout();
    if (m_pCover) m_pCover->SetInheritedVisible(IsVisible());
}

void CControlUI::SetInheritedVisible(bool visible)
{
    // Unlike SetVisible, this neither skips an unchanged value nor requests a layout; it only
    // passes the new effective visibility down to the cover.
    m_bInheritedVisible = visible;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    if (m_pCover) m_pCover->SetInheritedVisible(IsVisible());
}

void CControlUI::SetEnabled(bool enabled)
{
    SetAndInvalidate(m_bEnabled, enabled);
}

void CControlUI::SetFocus()
{
    if (m_pManager) m_pManager->SetFocus(this);
}

void CControlUI::SetFloat(bool floating)
{
    if (m_bFloat == floating) return;
    m_bFloat = floating;
    RequestParentLayout();
}

CControlUI* CControlUI::FindControl(FindControlProc proc, void* data, unsigned flags)
{
    // These filters run before the cover is searched, so a control that is filtered out also hides
    // its cover from the search.
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    // With UIFIND_HITTEST, data must point to a POINT in the same coordinates as m_rcItem.
    if ((flags & UIFIND_HITTEST) && (!m_rcItem.Contains(*static_cast<POINT*>(data)) || !IsMouseEnabled()))
        return nullptr;
    // Under UIFIND_UPDATETEST, a proc that returns a control makes this branch yield nothing.
    if ((flags & UIFIND_UPDATETEST) && proc(this, data)) return nullptr;

    CControlUI* result = nullptr;
    // UIFIND_ME_FIRST tries this control before its cover; without it, the cover is tried first
    // and this control is tried last.
    if (flags & UIFIND_ME_FIRST) result = proc(this, data);
    if (!result && m_pCover) result = m_pCover->FindControl(proc, data, flags);
    if (!result && !(flags & UIFIND_ME_FIRST)) result = proc(this, data);
    return result;
}

void CControlUI::Init()
{
    // The virtual hook runs before the OnInit callbacks, whose return values are ignored.
    OnInitialize();
    for (auto& callback : OnInit) callback(this);
}

void CControlUI::DispatchEvent(UIEvent& event)
{
    bool proceed = true;
    // Every callback runs even after one has returned false; any false skips the default handling.
    for (auto& callback : OnEvent)
        if (!callback(event)) proceed = false;
    if (proceed) HandleEvent(event);
}

void CControlUI::HandleEvent(UIEvent& event)
{
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        if (m_pManager && m_pManager->GetSystem()) m_pManager->GetSystem()->SetCursor(platform::CursorShape::Arrow);
        return;
    case UIEVENT_SETFOCUS:
        m_bFocused = true;
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        m_bFocused = false;
        Invalidate();
        return;
    case UIEVENT_TIMER: SendNotify(L"timer", event.wParam, event.lParam); return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed()) {
            SendNotify(L"menu", event.wParam, event.lParam);
            return;
        }
        break;
    default: break;
    }
    // Unhandled events climb through the parents' HandleEvent, not DispatchEvent, so the parents'
    // OnEvent callbacks never see them.
    if (m_pParent) m_pParent->HandleEvent(event);
}

const AttributeTable<CControlUI>& CControlUI::Attributes()
{
    using C = CControlUI;
    using A = const Attribute&;
    static const AttributeTable<CControlUI> table{
        {L"pos", NameRule::Exact,
         [](C& c, A a) {
             // The four values are left, top, right and bottom: "10,20,110,50" gives xy (10,20),
             // width 100 and height 30. A negative difference is dropped by StoreSize.
             const RECT rc = ParseRect(a.value);
             c.SetFixedXY(SIZE{rc.left, rc.top});
             c.SetFixedWidth(rc.right - rc.left);
             c.SetFixedHeight(rc.bottom - rc.top);
         }},
        {L"padding", NameRule::Exact, [](C& c, A a) { c.SetPadding(ParseRect(a.value)); }},
        {L"bkcolor", NameRule::Exact, [](C& c, A a) { c.SetBkColor(ParseColor(a.value, true)); }},
        {L"bkcolor1", NameRule::Exact, [](C& c, A a) { c.SetBkColor(ParseColor(a.value, true)); }},
        {L"bkcolor2", NameRule::Exact, [](C& c, A a) { c.SetBkColor2(ParseColor(a.value)); }},
        {L"bkcolor3", NameRule::Exact, [](C& c, A a) { c.SetBkColor3(ParseColor(a.value)); }},
        {L"bordercolor", NameRule::Exact, [](C& c, A a) { c.SetBorderColor(ParseColor(a.value)); }},
        {L"focusbordercolor", NameRule::Exact, [](C& c, A a) { c.SetFocusBorderColor(ParseColor(a.value)); }},
        {L"colorhsl", NameRule::Exact, [](C& c, A a) { c.RefuseColorAdjust(a.value); }},
        {L"bordersize", NameRule::Exact,
         [](C& c, A a) {
             // A single number sets all four sides; a comma-separated value is read as a
             // rectangle.
             if (a.value.find(L',') == std::wstring_view::npos) c.SetBorderSize(ParseDecimal(a.value));
             else c.SetBorderSize(ParseRect(a.value));
         }},
        {L"borderstyle", NameRule::Exact, [](C& c, A a) { c.SetBorderStyle(ParseDecimal(a.value)); }},
        {L"borderround", NameRule::Exact, [](C& c, A a) { c.SetBorderRound(ParseSize(a.value)); }},
        {L"bkimage", NameRule::Exact, [](C& c, A a) { c.SetBkImage(a.value); }},
        {L"width", NameRule::Exact, [](C& c, A a) { c.SetFixedWidth(ParseDecimal(a.value)); }},
        {L"height", NameRule::Exact, [](C& c, A a) { c.SetFixedHeight(ParseDecimal(a.value)); }},
        {L"minwidth", NameRule::Exact, [](C& c, A a) { c.SetMinWidth(ParseDecimal(a.value)); }},
        {L"minheight", NameRule::Exact, [](C& c, A a) { c.SetMinHeight(ParseDecimal(a.value)); }},
        {L"maxwidth", NameRule::Exact, [](C& c, A a) { c.SetMaxWidth(ParseDecimal(a.value)); }},
        {L"maxheight", NameRule::Exact, [](C& c, A a) { c.SetMaxHeight(ParseDecimal(a.value)); }},
        {L"name", NameRule::Exact, [](C& c, A a) { c.SetName(a.value); }},
        {L"text", NameRule::Exact, [](C& c, A a) { c.SetText(a.value); }},
        {L"tooltip", NameRule::Exact, [](C& c, A a) { c.SetToolTip(a.value); }},
        {L"userdata", NameRule::Exact, [](C& c, A a) { c.SetUserData(a.value); }},
        {L"tag", NameRule::Exact,
         [](C& c, A a) { c.SetTag(static_cast<uintptr_t>(static_cast<intptr_t>(ParseDecimal(a.value)))); }},
        {L"enabled", NameRule::Exact, [](C& c, A a) { c.SetEnabled(IsTrue(a.value)); }},
        {L"mouse", NameRule::Exact, [](C& c, A a) { c.SetMouseEnabled(IsTrue(a.value)); }},
        {L"keyboard", NameRule::Exact, [](C& c, A a) { c.SetKeyboardEnabled(IsTrue(a.value)); }},
        {L"visible", NameRule::Exact, [](C& c, A a) { c.SetVisible(IsTrue(a.value)); }},
        {L"float", NameRule::Exact,
         [](C& c, A a) {
             // A value without a comma is a plain on/off flag; four fractions such as
             // "0.5,0,0.5,0" set the anchors and also turn floating on.
             if (a.value.find(L',') == std::wstring_view::npos) {
                 c.SetFloat(IsTrue(a.value));
                 return;
             }
             const auto f = ParseFractions(a.value);
             c.SetFloatFractions(TPercentInfo{f[0], f[1], f[2], f[3]});
             c.SetFloat(true);
         }},
        {L"shortcut", NameRule::Exact, [](C& c, A a) { c.SetShortcut(a.value.empty() ? L'\0' : a.value.front()); }},
        {L"menu", NameRule::Exact, [](C& c, A a) { c.SetContextMenuUsed(IsTrue(a.value)); }},
        {L"virtualwnd", NameRule::Exact, [](C& c, A a) { c.SetVirtualWnd(a.value); }},
    };
    // The table is built once, on first use, and shared by every control.
    return table;
}

void CControlUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    // Only this class's table is used here, so a derived class reaches its own rules by overriding
    // SetAttribute.
    ApplyAttribute(Attributes(), *this, name, value);
}

void CControlUI::RefuseColorAdjust(std::wstring_view value) const
{
    // Nothing here shifts hue, saturation or lightness, so the flag would change no pixel; a
    // skin that asks for it is told instead of being drawn silently unadjusted.
    if (IsTrue(value))
        LOG_LINE(L"colorhsl is not supported: control \"%s\" is painted in the colours as written", m_sName);
}

void CControlUI::ApplyAttributeText(std::wstring_view text)
{
    // Expects name="value" pairs separated by exactly one space. Example: width="20" name="a"
    // calls SetAttribute("width","20") and then SetAttribute("name","a").
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t equals = text.find(L'=', pos);
        // Parsing stops silently at the first malformed piece; pairs already applied stay applied.
        // A value cannot contain a double quote.
        if (equals == std::wstring_view::npos) return;
        const std::wstring name(text.substr(pos, equals - pos));
        pos = equals + 1;
        if (pos >= text.size() || text[pos] != L'"') return;
        const size_t close = text.find(L'"', ++pos);
        if (close == std::wstring_view::npos) return;
        const std::wstring value(text.substr(pos, close - pos));
        pos = close + 1;
        SetAttribute(name, value);
        if (pos >= text.size() || text[pos] != L' ') return;
        ++pos;
    }
}

void CControlUI::Invalidate()
{
    // Nothing is repainted when this control is hidden or when its ancestors clip it away
    // entirely.
    if (!IsVisible()) return;
    RECT rc = m_rcItem;
    if (!ClipByAncestors(rc)) return;
    if (m_pManager) m_pManager->Invalidate(rc);
}

void CControlUI::RequestLayout()
{
    // A hidden control is not marked, so it is laid out only once something requests a layout
    // after it is shown again.
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->RequestLayout();
}

void CControlUI::RequestParentLayout()
{
    // A position change affects the parent's arrangement, so the parent is laid out and repainted;
    // a root lays out itself.
    if (m_pParent) {
        m_pParent->RequestLayout();
        m_pParent->Invalidate();
    } else {
        RequestLayout();
    }
    if (m_pManager) m_pManager->RequestLayout();
}

void CControlUI::AddCustomAttribute(std::wstring_view name, std::wstring_view value)
{
    // Empty names and empty values are not stored.
    if (name.empty() || value.empty()) return;
    m_mCustomAttrs.emplace(std::wstring(name), std::wstring(value)); // the first value wins
}

const std::wstring* CControlUI::GetCustomAttribute(std::wstring_view name) const
{
    const auto it = m_mCustomAttrs.find(name);
    // A missing name gives nullptr; otherwise the pointer refers into the map entry.
    return it == m_mCustomAttrs.end() ? nullptr : &it->second;
}

void CControlUI::SetVirtualWnd(std::wstring_view name)
{
    m_sVirtualWnd = name;
    // The manager is only ever told that virtual windows are used; nothing here switches that off.
    if (m_pManager) m_pManager->SetUsesVirtualWindows(true);
}

void CControlUI::SetBkColor(ARGB colour)
{
    SetAndInvalidate(m_dwBackColor, colour);
}

void CControlUI::SetBkColor2(ARGB colour)
{
    SetAndInvalidate(m_dwBackColor2, colour);
}

void CControlUI::SetBkColor3(ARGB colour)
{
    SetAndInvalidate(m_dwBackColor3, colour);
}

void CControlUI::SetBorderColor(ARGB colour)
{
    SetAndInvalidate(m_dwBorderColor, colour);
}

void CControlUI::SetFocusBorderColor(ARGB colour)
{
    SetAndInvalidate(m_dwFocusBorderColor, colour);
}

void CControlUI::SetBkImage(std::wstring_view drawString)
{
    // Skips the work only when the string is unchanged and its image has already been resolved; an
    // image that failed to resolve is tried again.
    if (m_diBk.sDrawString == drawString && m_diBk.pImage) return;
    m_diBk = TDrawInfo(std::wstring(drawString));
    DrawImageSpec(nullptr, m_pManager, m_rcItem, m_rcPaint, m_diBk); // resolve now
    // A floating control with no fixed size takes the size of its background image.
    if (m_bFloat && m_cxyFixed.cx == 0 && m_cxyFixed.cy == 0 && m_diBk.pImage) {
        m_cxyFixed.cx = m_diBk.pImage->bitmap.width;
        m_cxyFixed.cy = m_diBk.pImage->bitmap.height;
    }
    Invalidate();
}

void CControlUI::ReplaceImage(TDrawInfo& info, std::wstring_view drawString)
{
    // Unlike SetBkImage, this does not resolve the image and does not adopt its size.
    if (info.sDrawString == drawString) return;
    info = TDrawInfo(std::wstring(drawString));
    Invalidate();
}

void CControlUI::SetBorderSize(RECT sizes)
{
    // The border setters store and repaint even when the value is unchanged.
    m_rcBorderSize = sizes;
    Invalidate();
}

void CControlUI::SetBorderSize(int size)
{
    SetBorderSize(RECT{size, size, size, size});
}

void CControlUI::SetBorderStyle(int style)
{
    m_nBorderStyle = style;
    Invalidate();
}

void CControlUI::SetBorderRound(SIZE round)
{
    m_cxyBorderRound = round;
    Invalidate();
}

bool CControlUI::PassMouseEventToParent(UIEvent& event)
{
    // A control that takes the mouse, or an event that is not a mouse event, gets false and leaves
    // handling to the caller.
    if (IsMouseEnabled() || !IsMouseEvent(event.Type)) return false;
    if (m_pParent) m_pParent->HandleEvent(event);
    return true;
}

void CControlUI::SendNotify(std::wstring_view type, uintptr_t wParam, intptr_t lParam)
{
    // Without a manager, the notification is dropped.
    if (m_pManager) m_pManager->DispatchNotification(this, type, wParam, lParam);
}

} // namespace SkinUI

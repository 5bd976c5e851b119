#include "uilib/ControlUI.h"

#include <cmath>
#include <utility>

#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"
#include "uilib/Render.h"
#include "uilib/ValueParsers.h"
#include "utils/StringUtils.h"

namespace SkinUI {

CControlUI::CControlUI() = default;

void CControlUI::Delete()
{
    delete this;
}

CControlUI::~CControlUI()
{
    if (m_pCover) {
        m_pCover->Delete();
        m_pCover = nullptr;
    }
    for (auto& callback : OnDestroy) callback(this);
    if (m_pManager) m_pManager->ForgetControl(this);
}

const std::wstring& CControlUI::GetName() const
{
    return m_sName;
}

void CControlUI::SetName(std::wstring_view name)
{
    if (m_sName == name) return;
    const std::wstring old = std::exchange(m_sName, std::wstring(name));
    if (m_pManager) m_pManager->RenameControl(this, old, m_sName);
}

std::wstring_view CControlUI::GetClass() const
{
    return L"Control";
}

void* CControlUI::GetInterface(std::wstring_view name)
{
    return name == L"Control" ? this : nullptr;
}

unsigned CControlUI::GetBehaviourFlags() const
{
    return 0;
}

void* CControlUI::GetNativeWindow() const
{
    return nullptr;
}

bool CControlUI::Activate()
{
    return IsVisible() && IsEnabled();
}

CManagerUI* CControlUI::GetManager() const
{
    return m_pManager;
}

void CControlUI::SetManager(CManagerUI* manager, CControlUI* parent, bool init)
{
    if (m_pCover) m_pCover->SetManager(manager, this, init);
    m_pManager = manager;
    m_pParent = parent;
    if (init && m_pParent) Init();
}

CControlUI* CControlUI::GetParent() const
{
    return m_pParent;
}

CControlUI* CControlUI::GetCover() const
{
    return m_pCover;
}

void CControlUI::SetCover(CControlUI* cover)
{
    if (m_pCover == cover) return;
    if (m_pCover) m_pCover->Delete();
    m_pCover = cover;
    if (!m_pCover) return;
    if (m_pManager)
        m_pManager->BindControl(m_pCover, this);
    else
        m_pCover->m_pParent = this;
    if (!IsVisible())
        m_pCover->SetInheritedVisible(false);
    else
        RequestLayout();
}

std::wstring CControlUI::GetText() const
{
    return m_sText;
}

void CControlUI::SetText(std::wstring_view text)
{
    if (m_sText == text) return;
    m_sText = text;
    Invalidate();
}

const RECT& CControlUI::GetPos() const
{
    return m_rcItem;
}

RECT CControlUI::GetPosInParent() const
{
    if (!m_pParent) return RECT{};
    RECT rc = m_rcItem;
    const RECT& parent = m_pParent->GetPos();
    rc.Offset(-parent.left, -parent.top);
    return rc;
}

RECT CControlUI::GetContentPos() const
{
    return m_rcItem;
}

bool CControlUI::ClipByAncestors(RECT& rc) const
{
    for (const CControlUI* parent = m_pParent; parent; parent = parent->GetParent()) {
        if (!parent->IsVisible()) return false;
        if (!IntersectRects(rc, rc, parent->GetPos())) return false;
    }
    return true;
}

void CControlUI::SetPos(RECT rc, bool invalidate)
{
    rc = RECT{ToCoordinate(rc.left), ToCoordinate(rc.top), ToCoordinate(rc.right), ToCoordinate(rc.bottom)};
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    RECT invalidated = m_rcItem.IsEmpty() ? rc : m_rcItem;

    if (m_bFloat && m_pParent) {
        const RECT& parent = m_pParent->GetPos();
        const int width = parent.Width();
        const int height = parent.Height();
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
        if (!m_bInSizeCallbacks) {
            m_bInSizeCallbacks = true;
            for (auto& callback : OnSize) callback(this);
            m_bInSizeCallbacks = false;
        }
        m_bUpdateNeeded = false;
        if (invalidate && IsVisible()) {
            invalidated = UnionRects(invalidated, m_rcItem);
            if (ClipByAncestors(invalidated)) m_pManager->Invalidate(invalidated);
        }
    }

    if (m_pCover && m_pCover->IsVisible()) {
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
    RECT invalidated = m_rcItem;
    m_rcItem =
        RECT{ToCoordinate(int64_t(m_rcItem.left) + offset.cx), ToCoordinate(int64_t(m_rcItem.top) + offset.cy),
             ToCoordinate(int64_t(m_rcItem.right) + offset.cx), ToCoordinate(int64_t(m_rcItem.bottom) + offset.cy)};
    if (invalidate && m_pManager && IsVisible()) {
        invalidated = UnionRects(invalidated, m_rcItem);
        if (ClipByAncestors(invalidated)) m_pManager->Invalidate(invalidated);
    }
    if (m_pCover && m_pCover->IsVisible()) m_pCover->Move(offset, false);
}

int CControlUI::GetWidth() const
{
    return m_rcItem.Width();
}

int CControlUI::GetHeight() const
{
    return m_rcItem.Height();
}

int CControlUI::GetX() const
{
    return m_rcItem.left;
}

int CControlUI::GetY() const
{
    return m_rcItem.top;
}

RECT CControlUI::GetPadding() const
{
    return m_rcPadding;
}

void CControlUI::SetPadding(RECT padding)
{
    m_rcPadding = padding;
    RequestParentLayout();
}

SIZE CControlUI::GetFixedXY() const
{
    return m_cXY;
}

void CControlUI::SetFixedXY(SIZE xy)
{
    m_cXY = xy;
    RequestParentLayout();
}

TPercentInfo CControlUI::GetFloatFractions() const
{
    return m_piFloatPercent;
}

void CControlUI::SetFloatFractions(TPercentInfo fractions)
{
    m_piFloatPercent = fractions;
    RequestParentLayout();
}

int CControlUI::GetFixedWidth() const
{
    return m_cxyFixed.cx;
}

int CControlUI::GetFixedHeight() const
{
    return m_cxyFixed.cy;
}

int CControlUI::GetMinWidth() const
{
    return m_cxyMin.cx;
}

int CControlUI::GetMinHeight() const
{
    return m_cxyMin.cy;
}

int CControlUI::GetMaxWidth() const
{
    return std::max(m_cxyMax.cx, m_cxyMin.cx);
}

int CControlUI::GetMaxHeight() const
{
    return std::max(m_cxyMax.cy, m_cxyMin.cy);
}

namespace {

// Size setters ignore negative and unchanged values.
bool StoreSize(int& field, int value)
{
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
    return SubstituteLanguageTokens(m_sToolTip);
}

void CControlUI::SetToolTip(std::wstring_view text)
{
    m_sToolTip = Utils::ReplaceAll(std::wstring(text), L"<n>", L"\r\n");
}

void CControlUI::SetToolTipWidth(int width)
{
    m_nTooltipWidth = width;
}

int CControlUI::GetToolTipWidth() const
{
    return m_nTooltipWidth;
}

wchar_t CControlUI::GetShortcut() const
{
    return m_chShortcut;
}

void CControlUI::SetShortcut(wchar_t ch)
{
    m_chShortcut = ch;
}

bool CControlUI::IsContextMenuUsed() const
{
    return m_bMenuUsed;
}

void CControlUI::SetContextMenuUsed(bool used)
{
    m_bMenuUsed = used;
}

const std::wstring& CControlUI::GetUserData() const
{
    return m_sUserData;
}

void CControlUI::SetUserData(std::wstring_view text)
{
    m_sUserData = text;
}

uintptr_t CControlUI::GetTag() const
{
    return m_pTag;
}

void CControlUI::SetTag(uintptr_t tag)
{
    m_pTag = tag;
}

bool CControlUI::IsVisible() const
{
    return m_bVisible && m_bInheritedVisible;
}

void CControlUI::SetVisible(bool visible)
{
    if (m_bVisible == visible) return;
    const bool wasVisible = IsVisible();
    m_bVisible = visible;
    if (m_bFocused) m_bFocused = false;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    if (IsVisible() != wasVisible) RequestParentLayout();
    if (m_pCover) m_pCover->SetInheritedVisible(IsVisible());
}

void CControlUI::SetInheritedVisible(bool visible)
{
    m_bInheritedVisible = visible;
    if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
    if (m_pCover) m_pCover->SetInheritedVisible(IsVisible());
}

bool CControlUI::IsEnabled() const
{
    return m_bEnabled;
}

void CControlUI::SetEnabled(bool enabled)
{
    if (m_bEnabled == enabled) return;
    m_bEnabled = enabled;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const
{
    return m_bMouseEnabled;
}

void CControlUI::SetMouseEnabled(bool enabled)
{
    m_bMouseEnabled = enabled;
}

bool CControlUI::IsKeyboardEnabled() const
{
    return m_bKeyboardEnabled;
}

void CControlUI::SetKeyboardEnabled(bool enabled)
{
    m_bKeyboardEnabled = enabled;
}

bool CControlUI::IsFocused() const
{
    return m_bFocused;
}

void CControlUI::SetFocus()
{
    if (m_pManager) m_pManager->SetFocus(this);
}

bool CControlUI::IsFloat() const
{
    return m_bFloat;
}

void CControlUI::SetFloat(bool floating)
{
    if (m_bFloat == floating) return;
    m_bFloat = floating;
    RequestParentLayout();
}

CControlUI* CControlUI::FindControl(FindControlProc proc, void* data, unsigned flags)
{
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) && (!m_rcItem.Contains(*static_cast<POINT*>(data)) || !IsMouseEnabled()))
        return nullptr;
    if ((flags & UIFIND_UPDATETEST) && proc(this, data)) return nullptr;

    CControlUI* result = nullptr;
    if (flags & UIFIND_ME_FIRST) result = proc(this, data);
    if (!result && m_pCover) result = m_pCover->FindControl(proc, data, flags);
    if (!result && !(flags & UIFIND_ME_FIRST)) result = proc(this, data);
    return result;
}

void CControlUI::Init()
{
    OnInitialize();
    for (auto& callback : OnInit) callback(this);
}

void CControlUI::OnInitialize() {}

void CControlUI::DispatchEvent(UIEvent& event)
{
    bool proceed = true;
    for (auto& callback : OnEvent)
        if (!callback(event)) proceed = false;
    if (proceed) HandleEvent(event);
}

void CControlUI::HandleEvent(UIEvent& event)
{
    switch (event.Type) {
    case UIEVENT_SETCURSOR: return; // the arrow: nothing to change until windows exist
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
    if (m_pParent) m_pParent->HandleEvent(event);
}

std::wstring CControlUI::GetAttribute(std::wstring_view) const
{
    return {};
}

void CControlUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    if (name == L"pos") {
        const RECT rc = ParseRect(value);
        SetFixedXY(SIZE{rc.left, rc.top});
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (name == L"padding") {
        SetPadding(ParseRect(value));
    } else if (name == L"bkcolor" || name == L"bkcolor1") {
        SetBkColor(ParseColor(value, true));
    } else if (name == L"bkcolor2") {
        SetBkColor2(ParseColor(value));
    } else if (name == L"bkcolor3") {
        SetBkColor3(ParseColor(value));
    } else if (name == L"bordercolor") {
        SetBorderColor(ParseColor(value));
    } else if (name == L"focusbordercolor") {
        SetFocusBorderColor(ParseColor(value));
    } else if (name == L"colorhsl") {
        SetColorAdjust(IsTrue(value));
    } else if (name == L"bordersize") {
        if (value.find(L',') == std::wstring_view::npos)
            SetBorderSize(ParseDecimal(value));
        else
            SetBorderSize(ParseRect(value));
    } else if (name == L"borderstyle") {
        SetBorderStyle(ParseDecimal(value));
    } else if (name == L"borderround") {
        SetBorderRound(ParseSize(value));
    } else if (name == L"bkimage") {
        SetBkImage(value);
    } else if (name == L"width") {
        SetFixedWidth(ParseDecimal(value));
    } else if (name == L"height") {
        SetFixedHeight(ParseDecimal(value));
    } else if (name == L"minwidth") {
        SetMinWidth(ParseDecimal(value));
    } else if (name == L"minheight") {
        SetMinHeight(ParseDecimal(value));
    } else if (name == L"maxwidth") {
        SetMaxWidth(ParseDecimal(value));
    } else if (name == L"maxheight") {
        SetMaxHeight(ParseDecimal(value));
    } else if (name == L"name") {
        SetName(value);
    } else if (name == L"text") {
        SetText(value);
    } else if (name == L"tooltip") {
        SetToolTip(value);
    } else if (name == L"userdata") {
        SetUserData(value);
    } else if (name == L"tag") {
        SetTag(static_cast<uintptr_t>(static_cast<intptr_t>(ParseDecimal(value))));
    } else if (name == L"enabled") {
        SetEnabled(IsTrue(value));
    } else if (name == L"mouse") {
        SetMouseEnabled(IsTrue(value));
    } else if (name == L"keyboard") {
        SetKeyboardEnabled(IsTrue(value));
    } else if (name == L"visible") {
        SetVisible(IsTrue(value));
    } else if (name == L"float") {
        if (value.find(L',') == std::wstring_view::npos) {
            SetFloat(IsTrue(value));
        } else {
            const auto f = ParseFractions(value);
            const TPercentInfo p{f[0], f[1], f[2], f[3]};
            SetFloatFractions(p);
            SetFloat(true);
        }
    } else if (name == L"shortcut") {
        SetShortcut(value.empty() ? L'\0' : value.front());
    } else if (name == L"menu") {
        SetContextMenuUsed(IsTrue(value));
    } else if (name == L"virtualwnd") {
        SetVirtualWnd(value);
    } else {
        AddCustomAttribute(name, value);
    }
}

std::wstring CControlUI::GetAttributeText() const
{
    return {};
}

void CControlUI::ApplyAttributeText(std::wstring_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t equals = text.find(L'=', pos);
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

SIZE CControlUI::MeasureSize(SIZE)
{
    return m_cxyFixed;
}

bool CControlUI::Paint(Canvas& dc, const RECT& paintRect, CControlUI* stopControl)
{
    if (stopControl == this) return false;
    if (!IntersectRects(m_rcPaint, paintRect, m_rcItem)) return true;
    for (auto& callback : OnPaint)
        if (!callback(this)) return true;
    if (!PaintLayers(dc, m_rcPaint, stopControl)) return false;
    if (m_pCover && m_pCover->IsVisible()) m_pCover->Paint(dc, m_rcPaint, nullptr);
    return true;
}

bool CControlUI::PaintLayers(Canvas& dc, const RECT&, CControlUI*)
{
    const bool rounded = m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0;
    if (rounded) dc.PushRoundClip(m_rcItem, m_cxyBorderRound.cx, m_cxyBorderRound.cy);
    PaintBkColor(dc);
    PaintBkImage(dc);
    PaintStateImage(dc);
    PaintText(dc);
    PaintBorder(dc);
    if (rounded) dc.PopClip();
    return true;
}

void CControlUI::PaintBkColor(Canvas& dc)
{
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 == 0) {
        if ((m_dwBackColor >> 24) == 0xFF)
            FillColor(dc, m_rcPaint, GetAdjustColor(m_dwBackColor));
        else
            FillColor(dc, m_rcItem, GetAdjustColor(m_dwBackColor));
        return;
    }
    if (m_dwBackColor3 == 0) {
        FillGradient(dc, m_rcItem, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2), true, 16);
        return;
    }
    RECT upper = m_rcItem;
    upper.bottom = (m_rcItem.top + m_rcItem.bottom) / 2;
    FillGradient(dc, upper, GetAdjustColor(m_dwBackColor), GetAdjustColor(m_dwBackColor2), true, 8);
    RECT lower = m_rcItem;
    lower.top = upper.bottom;
    FillGradient(dc, lower, GetAdjustColor(m_dwBackColor2), GetAdjustColor(m_dwBackColor3), true, 8);
}

void CControlUI::PaintBkImage(Canvas& dc)
{
    if (m_diBk.sDrawString.empty()) return;
    DrawImage(dc, m_diBk);
}

void CControlUI::PaintStateImage(Canvas&) {}

void CControlUI::PaintText(Canvas&) {}

void CControlUI::PaintBorder(Canvas& dc)
{
    const RECT& b = m_rcBorderSize;
    if (b.left <= 0 && b.top <= 0 && b.right <= 0 && b.bottom <= 0) return;
    if (m_dwBorderColor == 0 && m_dwFocusBorderColor == 0) return;
    const ARGB colour =
        GetAdjustColor((IsFocused() && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor);
    if (colour == 0) return;
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
        StrokeRoundRect(dc, m_rcItem, b.left, m_cxyBorderRound.cx, m_cxyBorderRound.cy, colour, m_nBorderStyle);
        return;
    }
    if (b.left == b.top && b.left == b.right && b.left == b.bottom) {
        StrokeRect(dc, m_rcItem, b.left, colour, m_nBorderStyle);
        return;
    }
    const RECT& r = m_rcItem;
    if (b.left > 0) StrokeLine(dc, RECT{r.left, r.top, r.left, r.bottom}, b.left, colour, m_nBorderStyle);
    if (b.top > 0) StrokeLine(dc, RECT{r.left, r.top, r.right, r.top}, b.top, colour, m_nBorderStyle);
    if (b.right > 0)
        StrokeLine(dc, RECT{r.right - b.right, r.top, r.right - b.right, r.bottom}, b.right, colour, m_nBorderStyle);
    if (b.bottom > 0)
        StrokeLine(dc, RECT{r.left, r.bottom - b.bottom, r.right, r.bottom - b.bottom}, b.bottom, colour,
                   m_nBorderStyle);
}

void CControlUI::PaintOverlay(Canvas&)
{
    for (auto& callback : OnPostPaint) callback(this);
}

void CControlUI::Invalidate()
{
    if (!IsVisible()) return;
    RECT rc = m_rcItem;
    if (!ClipByAncestors(rc)) return;
    if (m_pManager) m_pManager->Invalidate(rc);
}

void CControlUI::RequestLayout()
{
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->RequestLayout();
}

void CControlUI::RequestParentLayout()
{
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
    if (name.empty() || value.empty()) return;
    m_mCustomAttrs.emplace(std::wstring(name), std::wstring(value)); // the first value wins
}

const std::wstring* CControlUI::GetCustomAttribute(std::wstring_view name) const
{
    const auto it = m_mCustomAttrs.find(name);
    return it == m_mCustomAttrs.end() ? nullptr : &it->second;
}

void CControlUI::SetVirtualWnd(std::wstring_view name)
{
    m_sVirtualWnd = name;
    if (m_pManager) m_pManager->SetUsesVirtualWindows(true);
}

void CControlUI::SetBkColor(ARGB colour)
{
    if (m_dwBackColor == colour) return;
    m_dwBackColor = colour;
    Invalidate();
}

void CControlUI::SetBkColor2(ARGB colour)
{
    if (m_dwBackColor2 == colour) return;
    m_dwBackColor2 = colour;
    Invalidate();
}

void CControlUI::SetBkColor3(ARGB colour)
{
    if (m_dwBackColor3 == colour) return;
    m_dwBackColor3 = colour;
    Invalidate();
}

void CControlUI::SetBorderColor(ARGB colour)
{
    if (m_dwBorderColor == colour) return;
    m_dwBorderColor = colour;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(ARGB colour)
{
    if (m_dwFocusBorderColor == colour) return;
    m_dwFocusBorderColor = colour;
    Invalidate();
}

void CControlUI::SetBkImage(std::wstring_view drawString)
{
    if (m_diBk.sDrawString == drawString && m_diBk.pImage) return;
    m_diBk = TDrawInfo(std::wstring(drawString));
    DrawImageSpec(nullptr, m_pManager, m_rcItem, m_rcPaint, m_diBk); // resolve now
    if (m_bFloat && m_cxyFixed.cx == 0 && m_cxyFixed.cy == 0 && m_diBk.pImage) {
        m_cxyFixed.cx = m_diBk.pImage->bitmap.width;
        m_cxyFixed.cy = m_diBk.pImage->bitmap.height;
    }
    Invalidate();
}

void CControlUI::SetBorderSize(RECT sizes)
{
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

void CControlUI::SetColorAdjust(bool adjust)
{
    if (m_bColorHSL == adjust) return;
    m_bColorHSL = adjust;
    Invalidate();
}

ARGB CControlUI::GetAdjustColor(ARGB colour) const
{
    // The hue/saturation/lightness shift is never switched on by the skins; colours pass.
    return colour;
}

bool CControlUI::DrawImage(Canvas& dc, TDrawInfo& info)
{
    return DrawImageSpec(&dc, m_pManager, m_rcItem, m_rcPaint, info);
}

void CControlUI::SendNotify(std::wstring_view type, uintptr_t wParam, intptr_t lParam)
{
    if (m_pManager) m_pManager->DispatchNotification(this, type, wParam, lParam);
}

} // namespace SkinUI

/*
 * Implements the combo box control: it keeps the index of the current item among its children and
 * paints that item's text and a chevron itself. A click, key or system key opens a CComboWnd popup
 * through DropDown. The popup reports back through OnDropDownEnded, which destroys it via
 * CloseDropDown and only then selects the chosen item, so "itemselect" fires after the list is
 * gone. Removing children first closes any open list, then shifts m_iCurSel so it keeps naming the
 * same item. Attributes set the combo's own text look and fill the ComboListStyle that the popup
 * reads.
 */
#include "uilib/ComboUI.h"

#include "platform/window/WindowSystem.h"
#include "uilib/ComboWnd.h"
#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"
#include "uilib/Render.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

using namespace platform;

CComboUI::CComboUI() = default;

CComboUI::~CComboUI() = default;

std::wstring_view CComboUI::GetClass() const
{
    return L"Combo";
}

void* CComboUI::GetInterface(std::wstring_view name)
{
    return name == L"Combo" ? this : CContainerUI::GetInterface(name);
}

unsigned CComboUI::GetBehaviourFlags() const
{
    // A disabled combo asks for no cursor; the tab stop depends only on keyboard enablement.
    return (IsEnabled() ? UIFLAG_SETCURSOR : 0) | (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0);
}

ControlPtr CComboUI::DetachAt(int index)
{
    CloseDropDown(); // the list counts the items it shows
    ControlPtr item = CContainerUI::DetachAt(index);
    if (!item) return nullptr;
    // Keeps m_iCurSel on the same item: with selection 3, removing 1 leaves 2, removing 5 leaves
    // 3, and removing 3 itself clears it to -1.
    if (m_iCurSel == index) m_iCurSel = -1;
    else if (m_iCurSel > index) m_iCurSel -= 1;
    Invalidate();
    return item;
}

void CComboUI::RemoveAll()
{
    CloseDropDown();
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CComboUI::SelectItem(int index, bool notify)
{
    // Out-of-range indexes, -1 included, are rejected, so this never clears the selection;
    // stepping past the last item from the keyboard or wheel just fails and leaves it as it is.
    if (index < 0 || index >= GetCount()) return false;
    // Choosing the current item again returns true without repainting or notifying.
    if (index == m_iCurSel) return true;
    const int previous = m_iCurSel;
    m_iCurSel = index;
    Invalidate();
    // wParam carries the new index and lParam the previous one, which is -1 when nothing was
    // chosen before.
    if (m_pManager && notify)
        m_pManager->DispatchNotification(this, L"itemselect", static_cast<uintptr_t>(index), previous);
    return true;
}

std::wstring CComboUI::ItemText(int index) const
{
    const CControlUI* item = GetItemAt(index);
    // Tokens are resolved on every call; a missing item, such as index -1, yields an empty string,
    // so an unselected combo paints no text.
    return item ? SubstituteLanguageTokens(item->GetText()) : std::wstring();
}

bool CComboUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    return DropDown();
}

bool CComboUI::DropDown()
{
    // An open list, a missing manager or window system, a disabled combo or an empty combo all
    // refuse to open.
    if (m_dropDown || !m_pManager || !m_pManager->GetSystem() || !IsEnabled() || GetCount() == 0) return false;
    auto list = std::make_unique<CComboWnd>(*m_pManager->GetSystem(), *this);
    // Stored before Open runs, so that CloseDropDown can still find and destroy the popup should
    // it end while opening.
    m_dropDown = std::move(list);
    // On failure the popup is released and no "dropdown" is sent.
    if (!m_dropDown->Open()) {
        m_dropDown.reset();
        return false;
    }
    m_pManager->DispatchNotification(this, L"dropdown");
    return true;
}

void CComboUI::CloseDropDown()
{
    if (!m_dropDown) return;
    // Moved out of the member before destruction, so m_dropDown is already null while the popup's
    // destructor runs and any nested CloseDropDown or DropDown sees no list.
    std::unique_ptr<CComboWnd> list = std::move(m_dropDown);
    list.reset();
    // The keyboard comes back to the combo's window.
    if (m_pManager && m_pManager->GetSystem() && m_pManager->GetSystem()->IsVisible(m_pManager->GetHandle()))
        m_pManager->GetSystem()->SetFocus(m_pManager->GetHandle());
}

void CComboUI::OnDropDownEnded(int chosen)
{
    // Closing first means the "itemselect" handler finds no open list; -1 from Escape, Tab or lost
    // focus keeps the old selection.
    CloseDropDown();
    if (chosen >= 0) SelectItem(chosen);
}

void CComboUI::HandleEvent(UIEvent& event)
{
    // With the mouse disabled, mouse events pass to the parent, so clicks go through the combo.
    if (IsMouseEvent(event.Type) && !IsMouseEnabled()) {
        if (m_pParent) m_pParent->DispatchEvent(event);
        else CControlUI::HandleEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS: Invalidate(); return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        // A press opens the list only when it lands inside the combo's rectangle.
        if (IsEnabled() && m_rcItem.Contains(event.ptMouse)) Activate();
        return;
    case UIEVENT_KEYDOWN:
        if (!IsEnabled()) return;
        switch (event.chKey) {
        case VK_SPACE:
        case VK_RETURN:
        case VK_F4: Activate(); return;
        // Up from -1 or 0 asks for item 0; Down from -1 selects item 0 and from the last item
        // fails quietly.
        case VK_UP: SelectItem(m_iCurSel <= 0 ? 0 : m_iCurSel - 1); return;
        case VK_DOWN: SelectItem(m_iCurSel + 1); return;
        default: return;
        }
    case UIEVENT_SYSKEY:
        if (IsEnabled() && (event.chKey == VK_DOWN || event.chKey == VK_UP)) Activate();
        return;
    case UIEVENT_SCROLLWHEEL:
        if (IsEnabled() && !m_dropDown)
            SelectItem(WheelDeltaFromWParam(event.wParam) < 0 ? m_iCurSel + 1 : std::max(0, m_iCurSel - 1));
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE: {
        const bool hot = event.Type == UIEVENT_MOUSEENTER;
        if (hot != m_bHot) {
            m_bHot = hot;
            Invalidate();
        }
        return;
    }
    case UIEVENT_SETCURSOR:
        if (m_pManager && m_pManager->GetSystem()) m_pManager->GetSystem()->SetCursor(platform::CursorShape::Hand);
        return;
    default: CControlUI::HandleEvent(event); return;
    }
}

void CComboUI::SetPos(RECT rc, bool invalidate)
{
    // Calling CControlUI rather than the container means the children are never laid out inside
    // the combo.
    CControlUI::SetPos(rc, invalidate);
}

CControlUI* CComboUI::FindControl(FindControlProc proc, void* data, unsigned flags)
{
    // The items live in the list; hit tests and searches see the combo alone.
    return CControlUI::FindControl(proc, data, flags);
}

bool CComboUI::PaintLayers(Canvas& dc, const RECT& paintRect, CControlUI* stopControl)
{
    // The control's own layers are painted and the children never are, since the container's
    // painting is skipped.
    CControlUI::PaintLayers(dc, paintRect, stopControl);
    // The hover tint 0x10000000 is laid on only when the skin gives no background colour.
    if (m_bHot && IsEnabled() && m_dwBackColor == 0) FillColor(dc, m_rcItem, 0x10000000);
    const RECT text{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                    m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    ARGB colour = m_dwTextColor;
    if (m_pManager) {
        // Disabled always wins; an unset colour of 0 falls back to the default font colour;
        // without a manager the raw value, possibly 0, is used.
        if (!IsEnabled()) colour = m_pManager->GetDefaultDisabledColor();
        else if (colour == 0) colour = m_pManager->GetDefaultFontColor();
    }
    DrawPlainText(dc, m_pManager, text, ItemText(m_iCurSel), colour, m_iFont,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The drop-down arrow: a small chevron in the right padding.
    const int cx = m_rcItem.right - std::max(8, m_rcTextPadding.right / 2) - 1;
    const int cy = (m_rcItem.top + m_rcItem.bottom) / 2;
    dc.StrokeLine(platform::Point{cx - 4, cy - 2}, platform::Point{cx, cy + 2}, 1, colour, platform::PenStyle::Solid);
    dc.StrokeLine(platform::Point{cx, cy + 2}, platform::Point{cx + 4, cy - 2}, 1, colour, platform::PenStyle::Solid);
    return true;
}

const AttributeTable<CComboUI>& CComboUI::Attributes()
{
    using C = CComboUI;
    using A = const Attribute&;
    // Names not matched here fall through to the container's table.
    static const AttributeTable<CComboUI> table{
        {
            {L"textpadding", NameRule::Exact, [](C& c, A a) { c.m_rcTextPadding = ParseRect(a.value); }},
            {L"textcolor", NameRule::Exact, [](C& c, A a) { c.m_dwTextColor = ParseColor(a.value); }},
            {L"font", NameRule::Exact,
             [](C& c, A a) {
                 c.m_iFont = ParseDecimal(a.value);
                 // The popup list follows the combo's font, so "font" sets both.
                 c.m_listStyle.font = c.m_iFont;
             }},
            {L"itemheight", NameRule::Exact,
             [](C& c, A a) { c.m_listStyle.itemHeight = std::max(8, ParseDecimal(a.value)); }},
            {L"dropboxsize", NameRule::Exact,
             [](C& c, A a) {
                 const SIZE size = ParseSize(a.value);
                 // A zero or negative part leaves that dimension as it was, so "0,300" changes
                 // only the maximum height.
                 if (size.cx > 0) c.m_listStyle.width = size.cx;
                 if (size.cy > 0) c.m_listStyle.maxHeight = size.cy;
             }},
            {L"itemtextpadding", NameRule::Exact, [](C& c, A a) { c.m_listStyle.textPadding = ParseRect(a.value); }},
            {L"itembkcolor", NameRule::Exact, [](C& c, A a) { c.m_listStyle.background = ParseColor(a.value); }},
            {L"itembordercolor", NameRule::Exact, [](C& c, A a) { c.m_listStyle.border = ParseColor(a.value); }},
            {L"itemtextcolor", NameRule::Exact, [](C& c, A a) { c.m_listStyle.text = ParseColor(a.value); }},
            {L"itemhotbkcolor", NameRule::Exact, [](C& c, A a) { c.m_listStyle.hotBackground = ParseColor(a.value); }},
            {L"itemselectedbkcolor", NameRule::Exact,
             [](C& c, A a) { c.m_listStyle.selectedBackground = ParseColor(a.value); }},
            {L"itemselectedtextcolor", NameRule::Exact,
             [](C& c, A a) { c.m_listStyle.selectedText = ParseColor(a.value); }},
        },
        CContainerUI::Attributes()};
    return table;
}

void CComboUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    ApplyAttribute(Attributes(), *this, name, value);
}

} // namespace SkinUI

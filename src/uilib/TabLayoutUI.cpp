/*
 * Keeps a list of child pages in which at most the page at m_iCurSel is visible and laid out. Add,
 * AddAt and DetachAt shift that index as pages come and go, so it keeps naming the same page, or
 * -1 when none is selected. SelectItem shows one page, hides the rest, relayouts, moves the
 * keyboard focus and may send "tabselect". SetPos places only the selected page.
 */
#include "uilib/TabLayoutUI.h"

#include "uilib/ManagerUI.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

std::wstring_view CTabLayoutUI::GetClass() const
{
    return L"TabLayout";
}

void* CTabLayoutUI::GetInterface(std::wstring_view name)
{
    return name == L"TabLayout" ? this : CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(ControlPtr page)
{
    CControlUI* control = page.get();
    if (!CContainerUI::Add(std::move(page))) return false;
    // The first visible page that arrives while nothing is selected becomes the selection; any
    // other page is hidden, so a page added hidden leaves the index at -1.
    if (m_iCurSel == -1 && control->IsVisible()) m_iCurSel = GetItemIndex(control);
    else control->SetVisible(false);
    return true;
}

bool CTabLayoutUI::AddAt(ControlPtr page, int index)
{
    CControlUI* control = page.get();
    if (!CContainerUI::AddAt(std::move(page), index)) return false;
    // As in Add, the first visible page fills an empty selection; a page inserted at or before the
    // selected index pushes it one on (selected 2, insert at 1, selection 3); a page inserted
    // after it is hidden.
    if (m_iCurSel == -1 && control->IsVisible()) m_iCurSel = GetItemIndex(control);
    else if (m_iCurSel != -1 && index <= m_iCurSel) m_iCurSel += 1;
    else control->SetVisible(false);
    return true;
}

ControlPtr CTabLayoutUI::DetachAt(int index)
{
    ControlPtr page = CContainerUI::DetachAt(index);
    if (!page) return nullptr;
    // Losing the selected page selects and shows the first remaining page, or leaves -1 when the
    // list is now empty.
    if (m_iCurSel == index) {
        if (GetCount() > 0) {
            m_iCurSel = 0;
            GetItemAt(0)->SetVisible(true);
        } else {
            m_iCurSel = -1;
        }
        RequestParentLayout();
    } else if (m_iCurSel > index) {
        m_iCurSel -= 1;
    }
    return page;
}

void CTabLayoutUI::RemoveAll()
{
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    RequestParentLayout();
}

bool CTabLayoutUI::SelectItem(int index, bool notify)
{
    if (index < 0 || index >= GetCount()) return false;
    // Reselecting the current page succeeds without relayout or notification.
    if (index == m_iCurSel) return true;
    const int previous = m_iCurSel;
    m_iCurSel = index;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* page = GetItemAt(i);
        if (i == index) {
            page->SetVisible(true);
            page->SetFocus();
        } else {
            page->SetVisible(false);
        }
    }
    RequestParentLayout();
    // The new page's first tab stop takes the focus (after the layout that shows it).
    if (m_pManager) m_pManager->MoveTabFocus(true);
    // lParam carries the previous index, which is -1 when nothing was selected before.
    if (m_pManager && notify)
        m_pManager->DispatchNotification(this, L"tabselect", static_cast<uintptr_t>(index), previous);
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* page, bool notify)
{
    const int index = GetItemIndex(page);
    // A page that is not a child gives a negative index, and so false.
    return index >= 0 && SelectItem(index, notify);
}

void CTabLayoutUI::SetPos(RECT rcPos, bool invalidate)
{
    CControlUI::SetPos(rcPos, invalidate);
    const RECT rc = InsetArea();
    CControlUI* selected = GetItemAt(m_iCurSel);
    ForEachPlacedChild([&](CControlUI* child) {
        if (child != selected) return;
        const RECT pad = child->GetPadding();
        // Computed in 64 bits and clamped by ToCoordinate: an inset area of 400x300 with padding
        // 10 on every side leaves 380x280.
        const SIZE available{ToCoordinate(int64_t(rc.Width()) - pad.left - pad.right),
                             ToCoordinate(int64_t(rc.Height()) - pad.top - pad.bottom)};
        SIZE size = child->MeasureSize(available);
        // A measured 0 fills the available space, never below 0: a child measuring 0x50 in 380x280
        // becomes 380x50 before the min/max clamp.
        if (size.cx == 0) size.cx = std::max(0, available.cx);
        if (size.cy == 0) size.cy = std::max(0, available.cy);
        size.cx = std::clamp(size.cx, child->GetMinWidth(), child->GetMaxWidth());
        size.cy = std::clamp(size.cy, child->GetMinHeight(), child->GetMaxHeight());
        const int64_t left = int64_t(rc.left) + pad.left;
        const int64_t top = int64_t(rc.top) + pad.top;
        child->SetPos(
            RECT{ToCoordinate(left), ToCoordinate(top), ToCoordinate(left + size.cx), ToCoordinate(top + size.cy)},
            false);
    });
}

const AttributeTable<CTabLayoutUI>& CTabLayoutUI::Attributes()
{
    using C = CTabLayoutUI;
    using A = const Attribute&;
    static const AttributeTable<CTabLayoutUI> table{
        {
            // Also kept as a custom attribute, as every name the base classes do not know is.
            {L"selectedid", NameRule::Exact,
             [](C& c, A a) {
                 // An index outside the list is ignored, as SelectItem returns false for it.
                 c.SelectItem(ParseDecimal(a.value));
                 c.AddCustomAttribute(a.name, a.value);
             }},
        },
        CContainerUI::Attributes()};
    return table;
}

void CTabLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    ApplyAttribute(Attributes(), *this, name, value);
}

} // namespace SkinUI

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

bool CTabLayoutUI::Add(CControlUI* control)
{
    if (!CContainerUI::Add(control)) return false;
    if (m_iCurSel == -1 && control->IsVisible())
        m_iCurSel = GetItemIndex(control);
    else
        control->SetVisible(false);
    return true;
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index)
{
    if (!CContainerUI::AddAt(control, index)) return false;
    if (m_iCurSel == -1 && control->IsVisible())
        m_iCurSel = GetItemIndex(control);
    else if (m_iCurSel != -1 && index <= m_iCurSel)
        m_iCurSel += 1;
    else
        control->SetVisible(false);
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control, bool keepAlive)
{
    const int index = GetItemIndex(control);
    if (index < 0) return false;
    return RemoveAt(index, keepAlive);
}

bool CTabLayoutUI::RemoveAt(int index, bool keepAlive)
{
    if (!CContainerUI::RemoveAt(index, keepAlive)) return false;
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
    return true;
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
    if (m_pManager && notify)
        m_pManager->DispatchNotification(this, L"tabselect", static_cast<uintptr_t>(index), previous);
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* page, bool notify)
{
    const int index = GetItemIndex(page);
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
        const SIZE available{ToCoordinate(int64_t(rc.Width()) - pad.left - pad.right),
                             ToCoordinate(int64_t(rc.Height()) - pad.top - pad.bottom)};
        SIZE size = child->MeasureSize(available);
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

void CTabLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    if (name == L"selectedid") SelectItem(ParseDecimal(value));
    CContainerUI::SetAttribute(name, value);
}

} // namespace SkinUI

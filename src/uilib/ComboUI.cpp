#include "uilib/ComboUI.h"

#include "uilib/ManagerUI.h"

namespace SkinUI {

std::wstring_view CComboUI::GetClass() const
{
    return L"Combo";
}

void* CComboUI::GetInterface(std::wstring_view name)
{
    return name == L"Combo" ? this : CContainerUI::GetInterface(name);
}

ControlPtr CComboUI::DetachAt(int index)
{
    ControlPtr item = CContainerUI::DetachAt(index);
    if (!item) return nullptr;
    if (m_iCurSel == index) m_iCurSel = -1;
    else if (m_iCurSel > index) m_iCurSel -= 1;
    return item;
}

void CComboUI::RemoveAll()
{
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CComboUI::SelectItem(int index, bool notify)
{
    if (index < 0 || index >= GetCount()) return false;
    if (index == m_iCurSel) return true;
    const int previous = m_iCurSel;
    m_iCurSel = index;
    // The box shows its current item alone; the others wait in the list.
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
    if (m_pManager && notify)
        m_pManager->DispatchNotification(this, L"itemselect", static_cast<uintptr_t>(index), previous);
    return true;
}

} // namespace SkinUI

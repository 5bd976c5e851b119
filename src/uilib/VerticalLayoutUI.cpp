/*
 * Lays its children out top to bottom through the container's shared stacking code, after taking
 * its own rectangle.
 */
#include "uilib/VerticalLayoutUI.h"

namespace SkinUI {

std::wstring_view CVerticalLayoutUI::GetClass() const
{
    return L"VerticalLayout";
}

void* CVerticalLayoutUI::GetInterface(std::wstring_view name)
{
    return name == L"VerticalLayout" ? this : CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool invalidate)
{
    CControlUI::SetPos(rc, invalidate);
    StackChildren(StackAxis::Vertical);
}

} // namespace SkinUI

/*
 * Reports its class and interface as HorizontalLayout. On each SetPos it stores the rectangle
 * through the control base, then StackChildren lays the children out horizontally.
 */
#include "uilib/HorizontalLayoutUI.h"

namespace SkinUI {

std::wstring_view CHorizontalLayoutUI::GetClass() const
{
    return L"HorizontalLayout";
}

void* CHorizontalLayoutUI::GetInterface(std::wstring_view name)
{
    return name == L"HorizontalLayout" ? this : CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool invalidate)
{
    CControlUI::SetPos(rc, invalidate);
    StackChildren(StackAxis::Horizontal);
}

} // namespace SkinUI

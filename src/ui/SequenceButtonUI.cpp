#include "ui/SequenceButtonUI.h"

namespace SkinUI {

CSequenceButtonUI::~CSequenceButtonUI()
{
    m_animation.Stop(*this);
}

void* CSequenceButtonUI::GetInterface(std::wstring_view name)
{
    return name == L"SequenceButton" ? this : CButtonUI::GetInterface(name);
}

void CSequenceButtonUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    if (!m_animation.ApplyAttribute(name, value)) CButtonUI::SetAttribute(name, value);
}

void CSequenceButtonUI::HandleEvent(UIEvent& event)
{
    const bool timer = event.Type == UIEVENT_TIMER;
    CButtonUI::HandleEvent(event); // sends the "timer" notification first
    if (timer) m_animation.OnTimer(*this);
}

void CSequenceButtonUI::SetPushedTextPadding(int left, int top, int right, int bottom)
{
    m_rcPushedTextPadding = RECT{left, top, right, bottom};
    Invalidate();
}

void CSequenceButtonUI::PaintText(Canvas& dc)
{
    const RECT& inset = m_rcPushedTextPadding;
    const bool insetSet = inset.left != 0 || inset.top != 0 || inset.right != 0 || inset.bottom != 0;
    RefreshStateBits();
    if (!(m_uButtonState & UISTATE_PUSHED) || !insetSet) {
        CButtonUI::PaintText(dc);
        return;
    }
    if (m_sText.empty()) return;
    const RECT rc{m_rcItem.left + inset.left, m_rcItem.top + inset.top, m_rcItem.right - inset.right,
                  m_rcItem.bottom - inset.bottom};
    const ARGB colour =
        m_dwPushedTextColor != 0 ? m_dwPushedTextColor : (IsEnabled() ? EffectiveTextColor() : EffectiveDisabledColor());
    DrawTextIn(dc, rc, m_sText, colour);
}

} // namespace SkinUI

/*
 * Paints the button's text shifted by an inset while it is pushed. When it is not pushed, or the
 * inset is all zero, the button's own text painting is used.
 */
#include "ui/SequenceButtonUI.h"

namespace SkinUI {

void CSequenceButtonUI::SetPushedTextPadding(int left, int top, int right, int bottom)
{
    m_rcPushedTextPadding = RECT{left, top, right, bottom};
    Invalidate();
}

void CSequenceButtonUI::PaintText(Canvas& dc)
{
    const RECT& inset = m_rcPushedTextPadding;
    const bool insetSet = inset.left != 0 || inset.top != 0 || inset.right != 0 || inset.bottom != 0;
    // The state bits are refreshed first so that the pushed check reads the current state.
    RefreshStateBits();
    if (!(m_uButtonState & UISTATE_PUSHED) || !insetSet) {
        CButtonUI::PaintText(dc);
        return;
    }
    if (m_sText.empty()) return;
    const RECT rc{m_rcItem.left + inset.left, m_rcItem.top + inset.top, m_rcItem.right - inset.right,
                  m_rcItem.bottom - inset.bottom};
    // A pushed text colour of 0 counts as unset and falls back to the enabled or disabled colour.
    const ARGB colour = m_dwPushedTextColor != 0 ? m_dwPushedTextColor
                                                 : (IsEnabled() ? EffectiveTextColor() : EffectiveDisabledColor());
    DrawTextIn(dc, rc, m_sText, colour);
}

} // namespace SkinUI

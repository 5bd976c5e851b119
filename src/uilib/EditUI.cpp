#include "uilib/EditUI.h"

#include "uilib/ButtonUI.h"
#include "uilib/Render.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

CEditUI::CEditUI()
{
    m_rcTextPadding = RECT{4, 3, 4, 3};
    m_dwBackColor = 0xFFFFFFFF;
}

std::wstring_view CEditUI::GetClass() const
{
    return L"Edit";
}

void* CEditUI::GetInterface(std::wstring_view name)
{
    return name == L"Edit" ? this : CLabelUI::GetInterface(name);
}

unsigned CEditUI::GetBehaviourFlags() const
{
    return IsEnabled() ? (UIFLAG_SETCURSOR | UIFLAG_TABSTOP) : 0u;
}

void CEditUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    const auto image = [&](TDrawInfo& info) {
        if (info.sDrawString == value) return;
        info = TDrawInfo(std::wstring(value));
        Invalidate();
    };
    if (name == L"readonly")
        SetReadOnly(IsTrue(value));
    else if (name == L"numberonly")
        SetNumberOnly(IsTrue(value));
    else if (name == L"password")
        SetPasswordMode(IsTrue(value));
    else if (name == L"autoselall")
        SetAutoSelAll(IsTrue(value));
    else if (name == L"maxchar")
        SetMaxChar(ParseDecimal(value));
    else if (name == L"normalimage")
        image(m_diNormal);
    else if (name == L"hotimage")
        image(m_diHot);
    else if (name == L"focusedimage")
        image(m_diFocused);
    else if (name == L"disabledimage")
        image(m_diDisabled);
    else if (name == L"nativebkcolor")
        SetNativeBkColor(ParseColor(value));
    else if (name == L"tipvalue")
        SetTipValue(value);
    else if (name == L"tipvaluecolor")
        SetTipValueColor(ParseColor(value));
    else if (name == L"nativetextcolor")
        SetNativeTextColor(ParseColor(value));
    else
        CLabelUI::SetAttribute(name, value);
}

void CEditUI::PaintStateImage(Canvas& dc)
{
    m_uButtonState = WithFocusAndEnabledBits(m_uButtonState, *this);

    TDrawInfo* state = nullptr;
    if (m_uButtonState & UISTATE_DISABLED)
        state = &m_diDisabled;
    else if (m_uButtonState & UISTATE_FOCUSED)
        state = &m_diFocused;
    else if (m_uButtonState & UISTATE_HOT)
        state = &m_diHot;
    if (state && !state->sDrawString.empty() && DrawImage(dc, *state)) return;
    if (!m_diNormal.sDrawString.empty()) DrawImage(dc, m_diNormal);
}

void CEditUI::PaintText(Canvas& dc)
{
    std::wstring text = m_sText;
    ARGB colour = IsEnabled() ? EffectiveTextColor() : EffectiveDisabledColor();
    if (text.empty() || text == m_sTipValue) {
        text = m_sTipValue;
        if (IsEnabled()) colour = m_dwTipValueColor;
    } else if (m_bPasswordMode) {
        text.assign(text.size(), m_chPasswordChar);
    }
    if (text.empty()) return;
    DrawPlainText(dc, m_pManager, TextRect(), text, colour, m_iFont, m_uTextStyle | DT_SINGLELINE);
}

} // namespace SkinUI

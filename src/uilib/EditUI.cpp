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

const AttributeTable<CEditUI>& CEditUI::Attributes()
{
    using C = CEditUI;
    using A = const Attribute&;
    static const AttributeTable<CEditUI> table{{
        {L"readonly", NameRule::Exact, [](C& c, A a) { c.SetReadOnly(IsTrue(a.value)); }},
        {L"numberonly", NameRule::Exact, [](C& c, A a) { c.SetNumberOnly(IsTrue(a.value)); }},
        {L"password", NameRule::Exact, [](C& c, A a) { c.SetPasswordMode(IsTrue(a.value)); }},
        {L"autoselall", NameRule::Exact, [](C& c, A a) { c.SetAutoSelAll(IsTrue(a.value)); }},
        {L"maxchar", NameRule::Exact, [](C& c, A a) { c.SetMaxChar(ParseDecimal(a.value)); }},
        {L"normalimage", NameRule::Exact, [](C& c, A a) { c.ReplaceImage(c.m_diNormal, a.value); }},
        {L"hotimage", NameRule::Exact, [](C& c, A a) { c.ReplaceImage(c.m_diHot, a.value); }},
        {L"focusedimage", NameRule::Exact, [](C& c, A a) { c.ReplaceImage(c.m_diFocused, a.value); }},
        {L"disabledimage", NameRule::Exact, [](C& c, A a) { c.ReplaceImage(c.m_diDisabled, a.value); }},
        {L"nativebkcolor", NameRule::Exact, [](C& c, A a) { c.SetNativeBkColor(ParseColor(a.value)); }},
        {L"tipvalue", NameRule::Exact, [](C& c, A a) { c.SetTipValue(a.value); }},
        {L"tipvaluecolor", NameRule::Exact, [](C& c, A a) { c.SetTipValueColor(ParseColor(a.value)); }},
        {L"nativetextcolor", NameRule::Exact, [](C& c, A a) { c.SetNativeTextColor(ParseColor(a.value)); }},
    }, CLabelUI::Attributes()};
    return table;
}

void CEditUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    ApplyAttribute(Attributes(), *this, name, value);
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

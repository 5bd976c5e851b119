/*
 * Implements an edit box on top of the label: while it holds focus it owns a CEditWnd editor that
 * receives its keys, characters, drags, presses and caret timer, and paints its text. The editor
 * is created in OpenEditWindow and destroyed in CloseEditWindow, and every option change is pushed
 * into it whole through EditorOptions. It reports back through TakeEditedText and SendReturn,
 * which raise the "textchanged" and "return" notifications. With no editor open, PaintText draws
 * the stored text, the tip text or a password mask.
 */
#include "uilib/EditUI.h"

#include "platform/window/WindowSystem.h"
#include "uilib/ButtonUI.h"
#include "uilib/EditWnd.h"
#include "uilib/ManagerUI.h"
#include "uilib/Render.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

CEditUI::CEditUI()
{
    // Default text padding and an opaque white background; both can be overridden from markup.
    m_rcTextPadding = RECT{4, 3, 4, 3};
    m_dwBackColor = 0xFFFFFFFF;
}

CEditUI::~CEditUI()
{
    m_pWindow.reset(); // while the box it reports to is whole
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
    // A disabled edit box has no flags, so it neither sets the cursor nor takes tab focus.
    return IsEnabled() ? (UIFLAG_SETCURSOR | UIFLAG_TABSTOP) : 0u;
}

const AttributeTable<CEditUI>& CEditUI::Attributes()
{
    using C = CEditUI;
    using A = const Attribute&;
    // Holds the edit box's own rules, combined with the label's table so label attributes still
    // apply.
    static const AttributeTable<CEditUI> table{
        {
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
        },
        CLabelUI::Attributes()};
    return table;
}

void CEditUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    ApplyAttribute(Attributes(), *this, name, value);
}

void CEditUI::PaintStateImage(Canvas& dc)
{
    // The state bits are refreshed through WithFocusAndEnabledBits before an image is chosen.
    m_uButtonState = WithFocusAndEnabledBits(m_uButtonState, *this);

    TDrawInfo* state = nullptr;
    if (m_uButtonState & UISTATE_DISABLED) state = &m_diDisabled;
    else if (m_uButtonState & UISTATE_FOCUSED) state = &m_diFocused;
    else if (m_uButtonState & UISTATE_HOT) state = &m_diHot;
    // Disabled wins over focused, and focused wins over hot; if the chosen state has no draw
    // string or its image does not draw, the normal image is used.
    if (state && !state->sDrawString.empty() && DrawImage(dc, *state)) return;
    if (!m_diNormal.sDrawString.empty()) DrawImage(dc, m_diNormal);
}

platform::LineEditorOptions CEditUI::EditorOptions() const
{
    platform::LineEditorOptions options;
    options.readOnly = m_bReadOnly;
    options.numberOnly = m_bNumberOnly;
    options.password = m_bPasswordMode;
    options.passwordChar = m_chPasswordChar;
    // A limit of zero or less is passed to the editor as 0.
    options.maxLength = m_iMaxChar > 0 ? static_cast<size_t>(m_iMaxChar) : 0;
    return options;
}

void CEditUI::SetEditorFlag(bool& flag, bool value)
{
    flag = value;
    // The open editor is given the full option set again, not only the flag that changed.
    if (m_pWindow) m_pWindow->SetOptions(EditorOptions());
    Invalidate();
}

void CEditUI::SetPasswordChar(wchar_t ch)
{
    m_chPasswordChar = ch;
    if (m_pWindow) m_pWindow->SetOptions(EditorOptions());
    Invalidate();
}

void CEditUI::SetMaxChar(int maxChar)
{
    m_iMaxChar = maxChar;
    // The length limit changes nothing on screen, so there is no repaint.
    if (m_pWindow) m_pWindow->SetOptions(EditorOptions());
}

void CEditUI::SetText(std::wstring_view text)
{
    CLabelUI::SetText(text);
    // The open editor is kept in step with the stored text.
    if (m_pWindow) m_pWindow->SetText(text);
}

void CEditUI::SetEnabled(bool enabled)
{
    CLabelUI::SetEnabled(enabled);
    if (!IsEnabled()) {
        // A disabled box drops its hot state and its editor.
        m_uButtonState = 0;
        CloseEditWindow();
    }
}

bool CEditUI::OpenEditWindow()
{
    // Calling this again while an editor is open does nothing and still reports success.
    if (m_pWindow) return true;
    if (!m_pManager || !IsEnabled()) return false;
    m_pWindow = std::make_unique<CEditWnd>(*this);
    Invalidate();
    return true;
}

void CEditUI::CloseEditWindow()
{
    if (!m_pWindow) return;
    m_pWindow.reset();
    Invalidate();
}

void CEditUI::TakeEditedText(std::wstring_view text)
{
    // Writes the field directly rather than calling SetText, which would push the same text back
    // into the editor that just reported it.
    m_sText = text;
    Invalidate();
    SendNotify(L"textchanged");
}

void CEditUI::SendReturn()
{
    SendNotify(L"return");
}

void CEditUI::HandleEvent(UIEvent& event)
{
    // Mouse events are left to the parent when the box does not take the mouse.
    if (PassMouseEventToParent(event)) return;
    const bool inside = m_rcItem.Contains(event.ptMouse);
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        if (IsEnabled()) {
            if (m_pManager && m_pManager->GetSystem()) m_pManager->GetSystem()->SetCursor(platform::CursorShape::IBeam);
            return;
        }
        break;
    case UIEVENT_WINDOWSIZE:
        // Keeps the focus through the new layout; the editor follows the box's rectangle.
        if (m_pWindow && m_pManager) m_pManager->RequestTabFocus(this);
        return;
    case UIEVENT_SCROLLWHEEL:
        if (m_pWindow) return;
        break;
    case UIEVENT_SETFOCUS:
        if (IsEnabled()) OpenEditWindow();
        break; // the label's handling keeps the focused flag and repaints
    case UIEVENT_KILLFOCUS: CloseEditWindow(); break;
    case UIEVENT_MOUSEMOVE:
        if (m_pWindow && (event.wParam & platform::MK_LBUTTON) && m_pManager && m_pManager->GetPressedControl() == this)
            m_pWindow->OnMouseDrag(event.ptMouse);
        return;
    case UIEVENT_BUTTONUP:
    // Both are swallowed here, so the label never handles them.
    case UIEVENT_CONTEXTMENU: return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (!IsEnabled()) return;
        // A box that is focused but has no editor, for example after a window resize, reopens the
        // editor on a press.
        if (IsFocused() && !m_pWindow) OpenEditWindow();
        // With auto-select-all the press that opened the editor keeps everything selected.
        if (m_pWindow && !(m_bAutoSelAll && m_pWindow->IsUntouched()))
            m_pWindow->OnButtonDown(event.ptMouse, (event.wKeyState & platform::MK_SHIFT) != 0,
                                    event.Type == UIEVENT_DBLCLICK);
        return;
    case UIEVENT_MOUSEENTER:
        if (inside && IsEnabled()) SetEditState(m_uButtonState | UISTATE_HOT);
        return;
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled()) SetEditState(m_uButtonState & ~UISTATE_HOT);
        return;
    case UIEVENT_KEYDOWN:
        // Keys and characters the editor does not take go on to the label and from there up the
        // parent chain.
        if (m_pWindow && m_pWindow->OnKeyDown(static_cast<int>(event.wParam))) return;
        break;
    case UIEVENT_CHAR:
        if (m_pWindow && m_pWindow->OnChar(event.chKey)) return;
        break;
    case UIEVENT_TIMER:
        // The caret timer is consumed even when no editor is open.
        if (event.wParam == CEditWnd::kCaretTimerKey) {
            if (m_pWindow) m_pWindow->OnCaretTimer();
            return;
        }
        break;
    default: break;
    }
    CLabelUI::HandleEvent(event);
}

void CEditUI::PaintText(Canvas& dc)
{
    if (m_pWindow) {
        m_pWindow->Paint(dc);
        return;
    }
    std::wstring text = m_sText;
    ARGB colour = IsEnabled() ? EffectiveTextColor() : EffectiveDisabledColor();
    // The tip is shown when the text is empty or equal to the tip, and it gets its own colour only
    // when the box is enabled.
    if (text.empty() || text == m_sTipValue) {
        text = m_sTipValue;
        if (IsEnabled()) colour = m_dwTipValueColor;
    } else if (m_bPasswordMode) {
        // The mask has one password character per character of text, so the length still shows.
        text.assign(text.size(), m_chPasswordChar);
    }
    if (text.empty()) return;
    DrawPlainText(dc, m_pManager, TextRect(), text, colour, m_iFont, m_uTextStyle | DT_SINGLELINE);
}

} // namespace SkinUI

/*
 * Turns a label into a clickable button. Mouse and keyboard events set bits in m_uButtonState
 * (hot, pushed, captured, focused, disabled), and painting chooses the background colour, image
 * and text colour from those bits. Activation sends the click notification. An optional fade
 * blends the hot image in and out on a manager timer: StartFade arms it and StepFade moves its
 * alpha on each tick. Markup attributes go through a table that falls back to the label's table.
 */
#include "uilib/ButtonUI.h"

#include <algorithm>

#include "platform/window/WindowSystem.h"
#include "uilib/ImageDecoder.h"
#include "uilib/ManagerUI.h"
#include "uilib/Render.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

CButtonUI::CButtonUI()
{
    // By default the text is single-line and centred both ways; MeasureSize also sizes for one
    // text line.
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

std::wstring_view CButtonUI::GetClass() const
{
    return L"Button";
}

void* CButtonUI::GetInterface(std::wstring_view name)
{
    return name == L"Button" ? this : CLabelUI::GetInterface(name);
}

unsigned CButtonUI::GetBehaviourFlags() const
{
    // Enabled buttons set the cursor, and keyboard-enabled buttons are tab stops.
    return (IsEnabled() ? UIFLAG_SETCURSOR : 0u) | (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0u);
}

bool CButtonUI::Activate()
{
    // No click is sent when the base class refuses activation.
    if (!CControlUI::Activate()) return false;
    SendNotify(L"click");
    return true;
}

void CButtonUI::SetEnabled(bool enabled)
{
    CControlUI::SetEnabled(enabled);
    // A disabled button drops every state bit at once, so it cannot stay drawn as hot or pushed.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::HandleEvent(UIEvent& event)
{
    if (PassMouseEventToParent(event)) return;
    const bool inside = m_rcItem.Contains(event.ptMouse);
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS: Invalidate(); break; // the label's handling keeps the focused flag
    case UIEVENT_KEYDOWN:
        // Space or Enter clicks a keyboard-enabled button, and the key is not passed on to the
        // label.
        if (IsEnabled() && IsKeyboardEnabled() && (event.chKey == L' ' || event.chKey == L'\r')) {
            Activate();
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        // A press inside marks the button captured so later moves and the release are tracked. A
        // press outside does nothing, and neither case reaches the label.
        if (inside && IsEnabled()) SetButtonState(m_uButtonState | UISTATE_PUSHED | UISTATE_CAPTURED);
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED)
            SetButtonState(inside ? (m_uButtonState | UISTATE_PUSHED) : (m_uButtonState & ~UISTATE_PUSHED));
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // The state is settled before the click: a listener may hide, disable or remove it.
            SetButtonState(m_uButtonState & ~(UISTATE_PUSHED | UISTATE_CAPTURED));
            // The release clicks only when the pointer is still inside, so dragging off the button
            // cancels the click.
            if (inside && IsEnabled()) Activate();
        }
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed() && IsEnabled()) SendNotify(L"menu", event.wParam, event.lParam);
        return;
    case UIEVENT_MOUSEENTER:
        // The hot bit stops a repeated enter from restarting the fade or sending mouseenter again.
        if (inside && IsEnabled() && !(m_uButtonState & UISTATE_HOT)) {
            SetButtonState(m_uButtonState | UISTATE_HOT);
            StartFade(true);
            SendNotify(L"mouseenter", event.wParam, event.lParam);
        }
        break;
    case UIEVENT_MOUSELEAVE:
        if (inside && m_pManager) {
            // The pointer went to a child drawn over the button: it is still over the button.
            m_pManager->WatchMouseLeave(this);
            return;
        }
        // On a real leave, watching stops and hot is cleared with a fade back to normal.
        if (m_pManager) m_pManager->UnwatchMouseLeave(this);
        if (IsEnabled() && (m_uButtonState & UISTATE_HOT)) {
            SetButtonState(m_uButtonState & ~UISTATE_HOT);
            StartFade(false);
            SendNotify(L"mouseleave", event.wParam, event.lParam);
        }
        break;
    case UIEVENT_SETCURSOR:
        if (m_pManager && m_pManager->GetSystem()) m_pManager->GetSystem()->SetCursor(platform::CursorShape::Hand);
        return;
    case UIEVENT_TIMER:
        // Only the fade timer is handled here; other timers go on to the label.
        if (event.wParam == kFadeTimerKey) {
            StepFade();
            return;
        }
        break;
    default: break;
    }
    CLabelUI::HandleEvent(event);
}

void CButtonUI::StartFade(bool toHot)
{
    // There is no fade without a delta, a hot image and a manager; the hot image is then simply
    // drawn or not according to the state.
    if (m_uFadeDelta == 0 || m_diHot.sDrawString.empty() || !m_pManager) return;
    // A fade already running reverses from its current alpha, so leaving at 120 fades down from
    // 120. A fresh fade starts at 0 when going toward hot and at 255 when going toward normal.
    if (!m_bFading) m_uFadeAlpha = toHot ? 0 : 255;
    m_bFading = true;
    m_bFadingToHot = toHot;
    // The timer is killed before being set so it restarts with a full interval.
    m_pManager->KillTimer(this, kFadeTimerKey);
    m_pManager->SetTimer(this, kFadeTimerKey, kFadeTimerMs);
    Invalidate();
}

void CButtonUI::StepFade()
{
    const int step = m_bFadingToHot ? m_uFadeDelta : -static_cast<int>(m_uFadeDelta);
    // Alpha moves by the delta on each tick, clamped to 0 to 255. With a delta of 40 fading toward
    // hot, it goes 40, 80, up to 240, then 255.
    m_uFadeAlpha = static_cast<uint8_t>(std::clamp(static_cast<int>(m_uFadeAlpha) + step, 0, 255));
    if (m_uFadeAlpha == (m_bFadingToHot ? 255 : 0)) {
        m_bFading = false;
        // Alpha is left at 255 whichever way the fade ended; the next fade sets its own starting
        // alpha.
        m_uFadeAlpha = 255;
        if (m_pManager) m_pManager->KillTimer(this, kFadeTimerKey);
    }
    Invalidate();
}

bool CButtonUI::DrawHotFaded(Canvas& dc)
{
    // The normal image under the hot one, which shows as far as the fade has come.
    DrawIfSet(dc, m_diNormal);
    // The hot image's own fade is scaled by the fade's progress and restored afterwards; for
    // example, an image fade of 200 at alpha 128 draws at 100.
    const uint8_t saved = m_diHot.uFade;
    m_diHot.uFade = static_cast<uint8_t>(saved * m_uFadeAlpha / 255);
    const bool drawn = DrawIfSet(dc, m_diHot);
    m_diHot.uFade = saved;
    return drawn;
}

void CButtonUI::SetButtonState(unsigned state)
{
    SetAndInvalidate(m_uButtonState, state);
}

void CButtonUI::SetFiveStatusImage(std::wstring_view drawString)
{
    // The draw string is parsed only to load the image, whose width is then split into five equal
    // frames.
    TDrawInfo probe{std::wstring(drawString)};
    ParseDrawString(probe);
    const ImageData* image =
        m_pManager ? m_pManager->GetOrLoadImage(probe.sImageName, probe.sResType, probe.dwMask) : nullptr;
    if (!image) return;
    // The frames run normal, pushed, hot, focused, disabled from left to right. A 400 by 30 image
    // gives 80-wide frames, and the hot frame is source 160,0,240,30.
    const int frameWidth = image->bitmap.width / 5;
    const int height = image->bitmap.height;
    // A draw string gets a source item; a plain name becomes a file item first.
    const std::wstring base = drawString.find(L'=') == std::wstring_view::npos
                                  ? L"file='" + std::wstring(drawString) + L"'"
                                  : std::wstring(drawString);
    const auto frame = [&](int index) {
        return base + L" source='" + std::to_wstring(frameWidth * index) + L",0," +
               std::to_wstring(frameWidth * (index + 1)) + L"," + std::to_wstring(height) + L"'";
    };
    SetNormalImage(frame(0));
    SetPushedImage(frame(1));
    SetHotImage(frame(2));
    SetFocusedImage(frame(3));
    SetDisabledImage(frame(4));
    // A floating button with no fixed size takes the size of one frame and asks its parent to lay
    // out again.
    if (m_bFloat && m_cxyFixed.cx == 0 && m_cxyFixed.cy == 0) {
        m_cxyFixed = SIZE{frameWidth, height};
        RequestParentLayout();
    }
}

SIZE CButtonUI::MeasureSize(SIZE available)
{
    // With no fixed height, the height is one text line plus 8 and the width is the fixed width,
    // which may be 0.
    if (m_cxyFixed.cy == 0) return SIZE{m_cxyFixed.cx, Font().TextHeight() + 8};
    return CControlUI::MeasureSize(available);
}

const AttributeTable<CButtonUI>& CButtonUI::Attributes()
{
    using C = CButtonUI;
    using A = const Attribute&;
    // The table is built on the first call. Names are compared exactly, and unknown names go on to
    // the label's table.
    static const AttributeTable<CButtonUI> table{
        {
            {L"normalimage", NameRule::Exact, [](C& c, A a) { c.SetNormalImage(a.value); }},
            {L"hotimage", NameRule::Exact, [](C& c, A a) { c.SetHotImage(a.value); }},
            {L"pushedimage", NameRule::Exact, [](C& c, A a) { c.SetPushedImage(a.value); }},
            {L"focusedimage", NameRule::Exact, [](C& c, A a) { c.SetFocusedImage(a.value); }},
            {L"disabledimage", NameRule::Exact, [](C& c, A a) { c.SetDisabledImage(a.value); }},
            {L"foreimage", NameRule::Exact, [](C& c, A a) { c.SetForeImage(a.value); }},
            {L"hotforeimage", NameRule::Exact, [](C& c, A a) { c.SetHotForeImage(a.value); }},
            {L"fivestatusimage", NameRule::Exact, [](C& c, A a) { c.SetFiveStatusImage(a.value); }},
            {L"fadedelta", NameRule::Exact,
             [](C& c, A a) { c.SetFadeDelta(static_cast<uint8_t>(ParseDecimal(a.value))); }},
            {L"hotbkcolor", NameRule::Exact, [](C& c, A a) { c.SetHotBkColor(ParseColor(a.value)); }},
            {L"pushedbkcolor", NameRule::Exact, [](C& c, A a) { c.SetPushedBkColor(ParseColor(a.value)); }},
            {L"disabledbkcolor", NameRule::Exact, [](C& c, A a) { c.SetDisabledBkColor(ParseColor(a.value)); }},
            {L"hottextcolor", NameRule::Exact, [](C& c, A a) { c.SetHotTextColor(ParseColor(a.value)); }},
            {L"pushedtextcolor", NameRule::Exact, [](C& c, A a) { c.SetPushedTextColor(ParseColor(a.value)); }},
            {L"focusedtextcolor", NameRule::Exact, [](C& c, A a) { c.SetFocusedTextColor(ParseColor(a.value)); }},
        },
        CLabelUI::Attributes()};
    return table;
}

void CButtonUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    ApplyAttribute(Attributes(), *this, name, value);
}

// Sets or clears only the focused and disabled bits, from the control's current state.
unsigned WithFocusAndEnabledBits(unsigned state, const CControlUI& control)
{
    state = control.IsFocused() ? (state | UISTATE_FOCUSED) : (state & ~UISTATE_FOCUSED);
    return control.IsEnabled() ? (state & ~UISTATE_DISABLED) : (state | UISTATE_DISABLED);
}

void CButtonUI::RefreshStateBits()
{
    // This runs before each paint, because focus and enabled can change without the button seeing
    // an event.
    m_uButtonState = WithFocusAndEnabledBits(m_uButtonState, *this);
}

bool CButtonUI::DrawIfSet(Canvas& dc, TDrawInfo& info)
{
    return !info.sDrawString.empty() && DrawImage(dc, info);
}

void CButtonUI::PaintStateImage(Canvas& dc)
{
    // States are checked in priority order: disabled, pushed, hot, focused, then normal. A missing
    // state image falls back to the normal image.
    RefreshStateBits();
    bool foreDrawn = false;
    if (m_uButtonState & UISTATE_DISABLED) {
        if (m_dwDisabledBkColor != 0) FillColor(dc, m_rcPaint, m_dwDisabledBkColor);
        if (!DrawIfSet(dc, m_diDisabled)) DrawIfSet(dc, m_diNormal);
    } else if (m_uButtonState & UISTATE_PUSHED) {
        if (m_dwPushedBkColor != 0) FillColor(dc, m_rcPaint, m_dwPushedBkColor);
        if (!DrawIfSet(dc, m_diPushed)) DrawIfSet(dc, m_diNormal);
        foreDrawn = DrawIfSet(dc, m_diPushedFore);
    } else if (m_uButtonState & UISTATE_HOT) {
        if (m_dwHotBkColor != 0) FillColor(dc, m_rcPaint, m_dwHotBkColor);
        if (m_bFading) DrawHotFaded(dc);
        else if (!DrawIfSet(dc, m_diHot)) DrawIfSet(dc, m_diNormal);
        foreDrawn = DrawIfSet(dc, m_diHotFore);
    } else if (m_uButtonState & UISTATE_FOCUSED) {
        if (!DrawIfSet(dc, m_diFocused)) DrawIfSet(dc, m_diNormal);
    } else if (m_bFading) {
        DrawHotFaded(dc);
    } else {
        DrawIfSet(dc, m_diNormal);
    }
    // The plain fore image is drawn only when no pushed or hot fore image was drawn.
    if (!foreDrawn) DrawIfSet(dc, m_diFore);
}

void CButtonUI::PaintText(Canvas& dc)
{
    RefreshStateBits();
    if (m_sText.empty()) return;
    ARGB colour = 0;
    // The pushed colour wins, then the hot colour, when set, with 0 meaning unset. Otherwise the
    // normal or disabled colour is used, replaced by the focused colour while the button is
    // focused.
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor != 0) {
        colour = m_dwPushedTextColor;
    } else if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor != 0) {
        colour = m_dwHotTextColor;
    } else {
        colour = IsEnabled() ? EffectiveTextColor() : EffectiveDisabledColor();
        if ((m_uButtonState & UISTATE_FOCUSED) && m_dwFocusedTextColor != 0) colour = m_dwFocusedTextColor;
    }
    DrawTextIn(dc, TextRect(), m_sText, colour);
}

} // namespace SkinUI

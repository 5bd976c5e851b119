/*
 * Implements a text label. It holds text, style, font, colours and padding, measures its preferred
 * size, and paints its text inside the padded rectangle. Most setters mark the cached size stale
 * through m_bNeedMeasure and repaint. MeasureSize recomputes the size only when that mark is set,
 * when a wrapped label is offered a different size, or when the language generation changes.
 * Attributes are applied from a static table chained to the control base's table, and painting
 * goes through DrawPlainText.
 */
#include "uilib/LabelUI.h"

#include <algorithm>

#include "uilib/LanguageStrings.h"
#include "uilib/ManagerUI.h"
#include "uilib/Render.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {
namespace {

} // namespace

CLabelUI::CLabelUI() = default;

std::wstring_view CLabelUI::GetClass() const
{
    return L"Label";
}

void* CLabelUI::GetInterface(std::wstring_view name)
{
    return name == L"Label" ? this : CControlUI::GetInterface(name);
}

void CLabelUI::SetText(std::wstring_view text)
{
    // Setting the same text returns early, which keeps the cached size and skips the base's
    // update.
    if (m_sText == text) return;
    m_bNeedMeasure = true;
    CControlUI::SetText(text);
}

void CLabelUI::SetFixedWidth(int cx)
{
    m_bNeedMeasure = true;
    CControlUI::SetFixedWidth(cx);
}

void CLabelUI::SetFixedHeight(int cy)
{
    m_bNeedMeasure = true;
    CControlUI::SetFixedHeight(cy);
}

void CLabelUI::SetTextStyle(unsigned style)
{
    m_uTextStyle = style;
    m_bNeedMeasure = true;
    Invalidate();
}

void CLabelUI::SetTextColor(ARGB colour)
{
    m_dwTextColor = colour;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(ARGB colour)
{
    m_dwDisabledTextColor = colour;
    Invalidate();
}

void CLabelUI::SetFont(int id)
{
    m_iFont = id;
    m_bNeedMeasure = true;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT padding)
{
    m_rcTextPadding = padding;
    m_bNeedMeasure = true;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool show)
{
    // A new measure is needed only when SetAndInvalidate reports a change.
    if (SetAndInvalidate(m_bShowHtml, show)) m_bNeedMeasure = true;
}

std::wstring CLabelUI::DisplayText() const
{
    // Language tokens in the stored text are replaced by their current strings.
    return SubstituteLanguageTokens(m_sText);
}

const platform::TextFont& CLabelUI::Font() const
{
    // Without a manager, the process-wide default font is used.
    return m_pManager ? m_pManager->FindFont(m_iFont) : ProcessDefaultFont().font;
}

RECT CLabelUI::TextRect() const
{
    return RECT{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
}

ARGB CLabelUI::EffectiveTextColor() const
{
    // A colour of 0 means unset and falls back to the manager's default. Without a manager, the 0
    // is returned as it is.
    if (m_dwTextColor != 0 || !m_pManager) return m_dwTextColor;
    return m_pManager->GetDefaultFontColor();
}

ARGB CLabelUI::EffectiveDisabledColor() const
{
    if (m_dwDisabledTextColor != 0 || !m_pManager) return m_dwDisabledTextColor;
    return m_pManager->GetDefaultDisabledColor();
}

SIZE CLabelUI::MeasureSize(SIZE available)
{
    // When both fixed dimensions are set, the label is never measured.
    if (m_cxyFixed.cx > 0 && m_cxyFixed.cy > 0) return m_cxyFixed;
    const bool singleLine = (m_uTextStyle & DT_SINGLELINE) != 0;
    // A single-line size does not depend on the offered width, so only wrapped text remeasures
    // when that width changes.
    if (!singleLine && !(available == m_szAvailableLast)) m_bNeedMeasure = true;
    // The strings behind the text's tokens changed with the language.
    if (m_uMeasuredLanguage != LanguageGeneration()) m_bNeedMeasure = true;
    if (!m_bNeedMeasure) return m_cxyMeasured;

    m_bNeedMeasure = false;
    m_uMeasuredLanguage = LanguageGeneration();
    m_szAvailableLast = available;
    const RECT& pad = m_rcTextPadding;
    const std::wstring text = DisplayText();
    if (singleLine) {
        // The height is the padding plus the font height plus 8. Padding 2 and 2 with a 16-high
        // font gives 28.
        m_cxyMeasured.cy = m_cxyFixed.cy != 0 ? m_cxyFixed.cy : pad.top + pad.bottom + Font().TextHeight() + 8;
        // The width is the fixed width, or else the measured single-line text plus left and right
        // padding.
        m_cxyMeasured.cx = m_cxyFixed.cx != 0
                               ? m_cxyFixed.cx
                               : pad.left + pad.right + platform::MeasureText(Font(), text, 0, DT_SINGLELINE).cx;
    } else {
        // Wrapped text takes the fixed width, or else the whole offered width. Its height is
        // measured at that width minus the padding.
        m_cxyMeasured.cx = m_cxyFixed.cx != 0 ? m_cxyFixed.cx : available.cx;
        const int width = m_cxyMeasured.cx - pad.left - pad.right;
        m_cxyMeasured.cy =
            platform::MeasureText(Font(), text, width, m_uTextStyle | DT_WORDBREAK).cy + pad.top + pad.bottom;
    }
    return m_cxyMeasured;
}

void CLabelUI::PickTextStyle(std::wstring_view value,
                             std::initializer_list<std::pair<std::wstring_view, unsigned>> words)
{
    unsigned group = 0;
    // group gathers every flag of the list, so the old choice is cleared before each new one is
    // set.
    for (const auto& [word, flag] : words) group |= flag;
    // Tested in this order; the last word found wins.
    for (const auto& [word, flag] : words)
        if (value.find(word) != std::wstring_view::npos) SetTextStyle((m_uTextStyle & ~group) | flag);
}

const AttributeTable<CLabelUI>& CLabelUI::Attributes()
{
    using C = CLabelUI;
    using A = const Attribute&;
    // The text effects are kept by name for the controls that draw them.
    static constexpr auto keepEffect = [](C& c, A a) { c.m_textEffects[std::wstring(a.name)] = a.value; };
    // Built on the first call and kept for the program's life. Names the table lacks go on to
    // CControlUI's table.
    static const AttributeTable<CLabelUI> table{
        {
            {L"align", NameRule::Exact,
             [](C& c, A a) {
                 // Words are matched as substrings. For "center right", DT_CENTER is set first and
                 // DT_RIGHT replaces it.
                 c.PickTextStyle(a.value, {{L"left", DT_LEFT}, {L"center", DT_CENTER}, {L"right", DT_RIGHT}});
             }},
            {L"valign", NameRule::Exact,
             [](C& c, A a) {
                 c.PickTextStyle(a.value, {{L"top", DT_TOP}, {L"vcenter", DT_VCENTER}, {L"bottom", DT_BOTTOM}});
             }},
            {L"endellipsis", NameRule::Exact,
             [](C& c, A a) {
                 // Only the ellipsis bit changes, and the rest of the style is kept.
                 c.SetTextStyle(IsTrue(a.value) ? (c.m_uTextStyle | DT_END_ELLIPSIS)
                                                : (c.m_uTextStyle & ~DT_END_ELLIPSIS));
             }},
            {L"font", NameRule::Exact, [](C& c, A a) { c.SetFont(ParseDecimal(a.value)); }},
            {L"textcolor", NameRule::Exact, [](C& c, A a) { c.SetTextColor(ParseColor(a.value)); }},
            {L"disabledtextcolor", NameRule::Exact, [](C& c, A a) { c.SetDisabledTextColor(ParseColor(a.value)); }},
            {L"textpadding", NameRule::Exact, [](C& c, A a) { c.SetTextPadding(ParseRect(a.value)); }},
            {L"multiline", NameRule::Exact,
             [](C& c, A a) {
                 // true drops DT_SINGLELINE and adds DT_WORDBREAK. false restores DT_SINGLELINE
                 // but leaves DT_WORDBREAK as it was.
                 if (IsTrue(a.value)) c.SetTextStyle((c.m_uTextStyle & ~DT_SINGLELINE) | DT_WORDBREAK);
                 else c.SetTextStyle(c.m_uTextStyle | DT_SINGLELINE);
             }},
            {L"showhtml", NameRule::Exact, [](C& c, A a) { c.SetShowHtml(IsTrue(a.value)); }},
            {L"enabledeffect", NameRule::Exact, keepEffect},
            {L"enabledluminous", NameRule::Exact, keepEffect},
            {L"luminousfuzzy", NameRule::Exact, keepEffect},
            {L"gradientangle", NameRule::Exact, keepEffect},
            {L"enabledstroke", NameRule::Exact, keepEffect},
            {L"enabledshadow", NameRule::Exact, keepEffect},
            {L"gradientlength", NameRule::Exact, keepEffect},
            {L"shadowoffset", NameRule::Exact, keepEffect},
            {L"textcolor1", NameRule::Exact, keepEffect},
            {L"textshadowcolora", NameRule::Exact, keepEffect},
            {L"textshadowcolorb", NameRule::Exact, keepEffect},
            {L"strokecolor", NameRule::Exact, keepEffect},
        },
        CControlUI::Attributes()};
    return table;
}

void CLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    ApplyAttribute(Attributes(), *this, name, value);
}

void CLabelUI::DrawTextIn(Canvas& dc, RECT rc, std::wstring_view text, ARGB colour) const
{
    // Several lines are placed vertically here; a single line is centred by the text drawing.
    if (!(m_uTextStyle & DT_SINGLELINE) && (m_uTextStyle & (DT_VCENTER | DT_BOTTOM))) {
        // The text is measured at the box width. A 100-high box with 40-high text leaves 60 spare,
        // which moves the top down 30 for vcenter and 60 for bottom.
        const int height = platform::MeasureText(Font(), SubstituteLanguageTokens(text), rc.Width(), m_uTextStyle).cy;
        // Text taller than the box leaves no spare, so it starts at the top.
        const int spare = std::max(0, rc.Height() - height);
        rc.top += (m_uTextStyle & DT_VCENTER) ? spare / 2 : spare;
    }
    // Formatted (HTML) text is drawn as its plain text.
    DrawPlainText(dc, m_pManager, rc, text, colour, m_iFont, m_uTextStyle);
}

void CLabelUI::PaintText(Canvas& dc)
{
    // Empty text paints nothing.
    if (m_sText.empty()) return;
    // A disabled label uses the disabled colour, falling back to the manager's default when it is
    // unset.
    DrawTextIn(dc, TextRect(), m_sText, IsEnabled() ? EffectiveTextColor() : EffectiveDisabledColor());
}

} // namespace SkinUI

/*
 * Holds a scroll bar's orientation, range and position, keeping the position between 0 and the
 * range. Reports its thickness from the fixed size across its axis.
 */
#include "uilib/ScrollBarUI.h"

#include "uilib/ValueParsers.h"

namespace SkinUI {

namespace {
inline constexpr int kDefaultThickness = 16;
}

void* CScrollBarUI::GetInterface(std::wstring_view name)
{
    return name == L"ScrollBar" ? this : CControlUI::GetInterface(name);
}

const AttributeTable<CScrollBarUI>& CScrollBarUI::Attributes()
{
    using C = CScrollBarUI;
    using A = const Attribute&;
    static const AttributeTable<CScrollBarUI> table{
        {
            {L"hor", NameRule::Exact, [](C& c, A a) { c.SetHorizontal(IsTrue(a.value)); }},
            {L"range", NameRule::Exact, [](C& c, A a) { c.SetScrollRange(ParseDecimal(a.value)); }},
            {L"value", NameRule::Exact, [](C& c, A a) { c.SetScrollPos(ParseDecimal(a.value)); }},
        },
        CControlUI::Attributes()};
    return table;
}

void CScrollBarUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    ApplyAttribute(Attributes(), *this, name, value);
}

void CScrollBarUI::SetHorizontal(bool horizontal)
{
    m_bHorizontal = horizontal;
    // Orientation decides which fixed dimension is the thickness, so the parent must lay out
    // again.
    RequestParentLayout();
}

void CScrollBarUI::SetScrollRange(int range)
{
    // A negative range becomes 0, and the position is clamped again: range 50 with position 80
    // leaves the position at 50.
    m_nRange = std::max(range, 0);
    m_nScrollPos = std::clamp(m_nScrollPos, 0, m_nRange);
    Invalidate();
}

void CScrollBarUI::SetScrollPos(int pos)
{
    m_nScrollPos = std::clamp(pos, 0, m_nRange);
    Invalidate();
}

int CScrollBarUI::GetThickness() const
{
    const int fixed = m_bHorizontal ? GetFixedHeight() : GetFixedWidth();
    // A fixed size of 0 or less falls back to 16 pixels.
    return fixed > 0 ? fixed : kDefaultThickness;
}

} // namespace SkinUI

/*
 * Keeps a minimum, a maximum and a value, each clamped when set. When painting, it turns the
 * value's share of the range into a destination rectangle for the fore image inside the control.
 * The setters only store and invalidate; the range is repaired and the value clamped again at
 * paint time.
 */
#include "uilib/ProgressUI.h"

#include "uilib/Render.h"
#include "uilib/ValueParsers.h"

namespace SkinUI {

CProgressUI::CProgressUI()
{
    // By default the text is a single centred line and the bar is 12 pixels tall.
    m_uTextStyle = DT_SINGLELINE | DT_CENTER;
    m_cxyFixed.cy = 12;
}

std::wstring_view CProgressUI::GetClass() const
{
    return L"Progress";
}

void* CProgressUI::GetInterface(std::wstring_view name)
{
    return name == L"Progress" ? this : CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal)
{
    SetAndInvalidate(m_bHorizontal, horizontal);
}

void CProgressUI::SetMinValue(int min)
{
    m_nMin = std::clamp(min, -kMaxCoordinate, kMaxCoordinate);
    Invalidate();
}

void CProgressUI::SetMaxValue(int max)
{
    m_nMax = std::clamp(max, -kMaxCoordinate, kMaxCoordinate);
    Invalidate();
}

void CProgressUI::SetValue(int value)
{
    // With an empty range the maximum wins, as painting treats it as min + 1.
    m_nValue = std::max(m_nMin, std::min(value, m_nMax));
    Invalidate();
}

void CProgressUI::SetForeImage(std::wstring_view drawString)
{
    ReplaceImage(m_diFore, drawString);
}

const AttributeTable<CProgressUI>& CProgressUI::Attributes()
{
    using C = CProgressUI;
    using A = const Attribute&;
    static const AttributeTable<CProgressUI> table{
        {
            {L"foreimage", NameRule::Exact, [](C& c, A a) { c.SetForeImage(a.value); }},
            {L"hor", NameRule::Exact, [](C& c, A a) { c.SetHorizontal(IsTrue(a.value)); }},
            {L"min", NameRule::Exact, [](C& c, A a) { c.SetMinValue(ParseDecimal(a.value)); }},
            {L"max", NameRule::Exact, [](C& c, A a) { c.SetMaxValue(ParseDecimal(a.value)); }},
            {L"value", NameRule::Exact, [](C& c, A a) { c.SetValue(ParseDecimal(a.value)); }},
        },
        CLabelUI::Attributes()};
    return table;
}

void CProgressUI::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    ApplyAttribute(Attributes(), *this, name, value);
}

void CProgressUI::PaintStateImage(Canvas& dc)
{
    // An empty or reversed range is repaired in place: min 5 with max 5 becomes max 6, and the
    // value is then clamped into that range.
    if (m_nMax <= m_nMin) m_nMax = m_nMin + 1;
    m_nValue = std::clamp(m_nValue, m_nMin, m_nMax);
    const int64_t width = m_rcItem.Width();
    const int64_t height = m_rcItem.Height();
    // The 64-bit arithmetic keeps the product of size and value offset from overflowing int.
    const int64_t range = int64_t(m_nMax) - m_nMin;
    RECT dest;
    if (m_bHorizontal) {
        // A horizontal bar fills from the left. With width 200, a range of 0 to 100 and value 25,
        // the right edge is 200 * 25 / 100 = 50.
        dest = RECT{0, 0, static_cast<int>(width * (int64_t(m_nValue) - m_nMin) / range), static_cast<int>(height)};
    } else {
        // A vertical bar fills from the bottom. With height 80 and value 25, the top is at 80 *
        // (100 - 25) / 100 = 60.
        dest = RECT{0, static_cast<int>(height * (int64_t(m_nMax) - m_nValue) / range), static_cast<int>(width),
                    static_cast<int>(height)};
    }
    if (m_diFore.sDrawString.empty()) return;
    // The draw string's own items are read first, so that this destination is the one used.
    if (!m_diFore.bTried) DrawImageSpec(nullptr, m_pManager, m_rcItem, m_rcPaint, m_diFore);
    m_diFore.rcDest = dest;
    DrawImage(dc, m_diFore);
}

} // namespace SkinUI

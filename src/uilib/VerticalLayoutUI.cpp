#include "uilib/VerticalLayoutUI.h"

#include "uilib/ScrollBarUI.h"

namespace SkinUI {

std::wstring_view CVerticalLayoutUI::GetClass() const
{
    return L"VerticalLayout";
}

void* CVerticalLayoutUI::GetInterface(std::wstring_view name)
{
    return name == L"VerticalLayout" ? this : CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rcPos, bool invalidate)
{
    CControlUI::SetPos(rcPos, invalidate);
    const RECT rc = ClientArea();
    if (m_items.empty()) {
        UpdateScrollBars(rc, 0, 0);
        return;
    }
    const bool hbar = IsBarVisible(m_pHorizontalScrollBar);
    const bool vbar = IsBarVisible(m_pVerticalScrollBar);
    // Sums are kept in 64 bits; each child's own sizes stay 32-bit.
    const SIZE space = AvailableSize(rc);
    const int64_t availW = space.cx;
    int64_t availH = space.cy;

    // Measuring pass.
    int stretchCount = 0;
    int count = 0;
    int64_t fixedHeight = 0;
    int64_t requiredWidth = 0;
    for (CControlUI* child : m_items) {
        if (!child->IsVisible() || child->IsFloat()) continue;
        const RECT pad = child->GetPadding();
        SIZE size =
            child->MeasureSize(SIZE{ToCoordinate(std::min<int64_t>(BoundWidth(child), availW - pad.left - pad.right)),
                                    ToCoordinate(std::min<int64_t>(BoundHeight(child), availH))});
        if (size.cy != 0)
            size.cy = std::clamp(size.cy, child->GetMinHeight(), child->GetMaxHeight());
        else
            ++stretchCount;
        fixedHeight += int64_t(pad.top) + pad.bottom + size.cy;
        size.cx = std::clamp(std::max(size.cx, 0), child->GetMinWidth(), child->GetMaxWidth());
        requiredWidth = std::max<int64_t>(requiredWidth, int64_t(size.cx) + pad.left + pad.right);
        ++count;
    }
    fixedHeight += int64_t(m_iChildPadding) * (count - 1);
    int64_t stretchHeight = 0;
    if (stretchCount > 0) stretchHeight = std::max<int64_t>(0, (availH - fixedHeight) / stretchCount);

    // Placing pass.
    int64_t y = rc.top;
    if (vbar) y -= m_pVerticalScrollBar->GetScrollPos();
    int64_t remainingFixed = fixedHeight;
    int placed = 0;
    int stretched = 0;
    int64_t requiredHeight = 0;
    ForEachPlacedChild([&](CControlUI* child) {
        ++placed;
        const RECT pad = child->GetPadding();
        availH -= pad.top;
        const int cw = ToCoordinate(std::min<int64_t>(BoundWidth(child), availW - pad.left - pad.right));
        remainingFixed -= int64_t(pad.top) + pad.bottom;
        if (placed > 1) remainingFixed -= m_iChildPadding;
        SIZE size = child->MeasureSize(SIZE{cw, ToCoordinate(std::min<int64_t>(BoundHeight(child), availH))});
        if (size.cy != 0) {
            size.cy = std::clamp(size.cy, child->GetMinHeight(), child->GetMaxHeight());
            remainingFixed -= size.cy;
        } else {
            ++stretched;
            int64_t height = stretchHeight;
            if (stretched == stretchCount) height = std::max<int64_t>(0, availH - pad.bottom - remainingFixed);
            size.cy = std::clamp(ToCoordinate(height), child->GetMinHeight(), child->GetMaxHeight());
        }

        int64_t limit = child->GetMaxWidth();
        if (limit == 0) limit = availW - pad.left - pad.right;
        limit = std::max<int64_t>(limit, 0);
        const int width = std::max(ToCoordinate(std::min<int64_t>(cw, limit)), child->GetMinWidth());

        int64_t left = 0;
        if (m_iChildAlign == kAlignCenter) {
            int64_t centre = (int64_t(rc.left) + rc.right) / 2;
            if (hbar) centre += m_pHorizontalScrollBar->GetScrollRange() / 2 - m_pHorizontalScrollBar->GetScrollPos();
            left = centre - width / 2;
        } else if (m_iChildAlign == kAlignRight) {
            int64_t right = rc.right;
            if (hbar) right += m_pHorizontalScrollBar->GetScrollRange() - m_pHorizontalScrollBar->GetScrollPos();
            left = right - pad.right - width;
        } else {
            left = int64_t(rc.left) + pad.left;
            if (hbar) left -= m_pHorizontalScrollBar->GetScrollPos();
        }
        const int64_t top = y + pad.top;
        child->SetPos(
            RECT{ToCoordinate(left), ToCoordinate(top), ToCoordinate(left + width), ToCoordinate(top + size.cy)},
            false);

        y += int64_t(pad.top) + size.cy + pad.bottom + m_iChildPadding;
        requiredHeight += int64_t(pad.top) + size.cy + pad.bottom;
        availH -= int64_t(size.cy) + pad.bottom + m_iChildPadding;
    });
    requiredHeight += int64_t(m_iChildPadding) * (count - 1);
    UpdateScrollBars(rc, ToCoordinate(requiredWidth), ToCoordinate(requiredHeight));
}

} // namespace SkinUI

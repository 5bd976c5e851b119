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
    SIZE available = AvailableSize(rc);

    // Measuring pass.
    int stretchCount = 0;
    int fixedHeight = 0;
    int count = 0;
    int requiredWidth = 0;
    for (CControlUI* child : m_items) {
        if (!child->IsVisible() || child->IsFloat()) continue;
        const RECT pad = child->GetPadding();
        SIZE size = child->MeasureSize(SIZE{std::min(BoundWidth(child), available.cx - pad.left - pad.right),
                                            std::min(BoundHeight(child), available.cy)});
        if (size.cy != 0)
            size.cy = std::clamp(size.cy, child->GetMinHeight(), child->GetMaxHeight());
        else
            ++stretchCount;
        fixedHeight += pad.top + pad.bottom + size.cy;
        size.cx = std::clamp(std::max(size.cx, 0), child->GetMinWidth(), child->GetMaxWidth());
        requiredWidth = std::max(requiredWidth, size.cx + pad.left + pad.right);
        ++count;
    }
    fixedHeight += m_iChildPadding * (count - 1);
    int stretchHeight = 0;
    if (stretchCount > 0) stretchHeight = std::max(0, (available.cy - fixedHeight) / stretchCount);

    // Placing pass.
    int y = rc.top;
    if (vbar) y -= m_pVerticalScrollBar->GetScrollPos();
    int remainingFixed = fixedHeight;
    int placed = 0;
    int stretched = 0;
    int requiredHeight = 0;
    ForEachPlacedChild([&](CControlUI* child) {
        ++placed;
        const RECT pad = child->GetPadding();
        available.cy -= pad.top;
        const int cw = std::min(BoundWidth(child), available.cx - pad.left - pad.right);
        remainingFixed -= pad.top + pad.bottom;
        if (placed > 1) remainingFixed -= m_iChildPadding;
        SIZE size = child->MeasureSize(SIZE{cw, std::min(BoundHeight(child), available.cy)});
        if (size.cy != 0) {
            size.cy = std::clamp(size.cy, child->GetMinHeight(), child->GetMaxHeight());
            remainingFixed -= size.cy;
        } else {
            ++stretched;
            size.cy = stretchHeight;
            if (stretched == stretchCount) size.cy = std::max(0, available.cy - pad.bottom - remainingFixed);
            size.cy = std::clamp(size.cy, child->GetMinHeight(), child->GetMaxHeight());
        }

        int limit = child->GetMaxWidth();
        if (limit == 0) limit = available.cx - pad.left - pad.right;
        limit = std::max(limit, 0);
        const int width = std::max(std::min(cw, limit), child->GetMinWidth());

        int left = 0;
        if (m_iChildAlign == kAlignCenter) {
            int centre = (rc.left + rc.right) / 2;
            if (hbar) centre += m_pHorizontalScrollBar->GetScrollRange() / 2 - m_pHorizontalScrollBar->GetScrollPos();
            left = centre - width / 2;
        } else if (m_iChildAlign == kAlignRight) {
            int right = rc.right;
            if (hbar) right += m_pHorizontalScrollBar->GetScrollRange() - m_pHorizontalScrollBar->GetScrollPos();
            left = right - pad.right - width;
        } else {
            left = rc.left + pad.left;
            if (hbar) left -= m_pHorizontalScrollBar->GetScrollPos();
        }
        const int top = y + pad.top;
        child->SetPos(RECT{left, top, left + width, top + size.cy}, false);

        y += pad.top + size.cy + pad.bottom + m_iChildPadding;
        requiredHeight += pad.top + size.cy + pad.bottom;
        available.cy -= size.cy + pad.bottom + m_iChildPadding;
    });
    requiredHeight += m_iChildPadding * (count - 1);
    UpdateScrollBars(rc, requiredWidth, requiredHeight);
}

} // namespace SkinUI

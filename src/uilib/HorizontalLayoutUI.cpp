#include "uilib/HorizontalLayoutUI.h"

#include "uilib/ScrollBarUI.h"

namespace SkinUI {

std::wstring_view CHorizontalLayoutUI::GetClass() const
{
    return L"HorizontalLayout";
}

void* CHorizontalLayoutUI::GetInterface(std::wstring_view name)
{
    return name == L"HorizontalLayout" ? this : CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rcPos, bool invalidate)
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

    // Measuring pass: a child without a fixed width always stretches and is not measured.
    int stretchCount = 0;
    int fixedWidth = 0;
    int count = 0;
    int requiredHeight = 0;
    for (CControlUI* child : m_items) {
        if (!child->IsVisible() || child->IsFloat()) continue;
        const RECT pad = child->GetPadding();
        SIZE size;
        if (child->GetFixedWidth() == 0) {
            ++stretchCount;
            size = SIZE{0, child->GetFixedHeight()};
        } else {
            size = child->MeasureSize(SIZE{std::min(BoundWidth(child), available.cx),
                                           std::min(BoundHeight(child), available.cy - pad.top - pad.bottom)});
            if (size.cx == 0)
                ++stretchCount;
            else
                size.cx = std::clamp(size.cx, child->GetMinWidth(), child->GetMaxWidth());
        }
        fixedWidth += pad.left + pad.right + size.cx;
        size.cy = std::clamp(std::max(size.cy, 0), child->GetMinHeight(), child->GetMaxHeight());
        requiredHeight = std::max(requiredHeight, size.cy + pad.top + pad.bottom);
        ++count;
    }
    fixedWidth += m_iChildPadding * (count - 1);
    int stretchWidth = 0;
    if (stretchCount > 0) stretchWidth = std::max(0, (available.cx - fixedWidth) / stretchCount);

    // Placing pass.
    int x = rc.left;
    if (hbar) x -= m_pHorizontalScrollBar->GetScrollPos();
    int remainingFixed = fixedWidth;
    int placed = 0;
    int stretched = 0;
    int requiredWidth = 0;
    ForEachPlacedChild([&](CControlUI* child) {
        ++placed;
        const RECT pad = child->GetPadding();
        available.cx -= pad.left;
        remainingFixed -= pad.left + pad.right;
        if (placed > 1) remainingFixed -= m_iChildPadding;
        const int ch = std::min(BoundHeight(child), available.cy - pad.top - pad.bottom);
        SIZE size = child->MeasureSize(SIZE{std::min(BoundWidth(child), available.cx), ch});
        if (child->GetFixedWidth() != 0 && size.cx != 0) {
            size.cx = std::clamp(size.cx, child->GetMinWidth(), child->GetMaxWidth());
            remainingFixed -= size.cx;
        } else {
            ++stretched;
            size.cx = stretchWidth;
            if (stretched == stretchCount) size.cx = std::max(0, available.cx - pad.right - remainingFixed);
            size.cx = std::clamp(size.cx, child->GetMinWidth(), child->GetMaxWidth());
        }

        int limit = child->GetMaxHeight();
        if (limit == 0) limit = available.cy - pad.top - pad.bottom;
        limit = std::max(limit, 0);
        const int height = std::max(std::min(ch, limit), child->GetMinHeight());

        int top = 0;
        if (m_iChildVAlign == kAlignVCenter) {
            int centre = (rc.top + rc.bottom) / 2;
            if (vbar) centre += m_pVerticalScrollBar->GetScrollRange() / 2 - m_pVerticalScrollBar->GetScrollPos();
            top = centre - height / 2;
        } else if (m_iChildVAlign == kAlignBottom) {
            int bottom = rc.bottom;
            if (vbar) bottom += m_pVerticalScrollBar->GetScrollRange() - m_pVerticalScrollBar->GetScrollPos();
            top = bottom - pad.bottom - height;
        } else {
            top = rc.top + pad.top;
            if (vbar) top -= m_pVerticalScrollBar->GetScrollPos();
        }
        const int left = x + pad.left;
        child->SetPos(RECT{left, top, left + size.cx, top + height}, false);

        x += pad.left + size.cx + pad.right + m_iChildPadding;
        requiredWidth += pad.left + size.cx + pad.right;
        available.cx -= size.cx + pad.right + m_iChildPadding;
    });
    requiredWidth += m_iChildPadding * (count - 1);
    UpdateScrollBars(rc, requiredWidth, requiredHeight);
}

} // namespace SkinUI

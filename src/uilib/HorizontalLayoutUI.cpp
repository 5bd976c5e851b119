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
    // Sums are kept in 64 bits; each child's own sizes stay 32-bit.
    const SIZE space = AvailableSize(rc);
    int64_t availW = space.cx;
    const int64_t availH = space.cy;

    // Measuring pass: a child without a fixed width always stretches and is not measured.
    int stretchCount = 0;
    int count = 0;
    int64_t fixedWidth = 0;
    int64_t requiredHeight = 0;
    for (CControlUI* child : m_items) {
        if (!child->IsVisible() || child->IsFloat()) continue;
        const RECT pad = child->GetPadding();
        SIZE size;
        if (child->GetFixedWidth() == 0) {
            ++stretchCount;
            size = SIZE{0, child->GetFixedHeight()};
        } else {
            size = child->MeasureSize(
                SIZE{ToCoordinate(std::min<int64_t>(BoundWidth(child), availW)),
                     ToCoordinate(std::min<int64_t>(BoundHeight(child), availH - pad.top - pad.bottom))});
            if (size.cx == 0)
                ++stretchCount;
            else
                size.cx = std::clamp(size.cx, child->GetMinWidth(), child->GetMaxWidth());
        }
        fixedWidth += int64_t(pad.left) + pad.right + size.cx;
        size.cy = std::clamp(std::max(size.cy, 0), child->GetMinHeight(), child->GetMaxHeight());
        requiredHeight = std::max<int64_t>(requiredHeight, int64_t(size.cy) + pad.top + pad.bottom);
        ++count;
    }
    fixedWidth += int64_t(m_iChildPadding) * (count - 1);
    int64_t stretchWidth = 0;
    if (stretchCount > 0) stretchWidth = std::max<int64_t>(0, (availW - fixedWidth) / stretchCount);

    // Placing pass.
    int64_t x = rc.left;
    if (hbar) x -= m_pHorizontalScrollBar->GetScrollPos();
    int64_t remainingFixed = fixedWidth;
    int placed = 0;
    int stretched = 0;
    int64_t requiredWidth = 0;
    ForEachPlacedChild([&](CControlUI* child) {
        ++placed;
        const RECT pad = child->GetPadding();
        availW -= pad.left;
        remainingFixed -= int64_t(pad.left) + pad.right;
        if (placed > 1) remainingFixed -= m_iChildPadding;
        const int ch = ToCoordinate(std::min<int64_t>(BoundHeight(child), availH - pad.top - pad.bottom));
        SIZE size = child->MeasureSize(SIZE{ToCoordinate(std::min<int64_t>(BoundWidth(child), availW)), ch});
        if (child->GetFixedWidth() != 0 && size.cx != 0) {
            size.cx = std::clamp(size.cx, child->GetMinWidth(), child->GetMaxWidth());
            remainingFixed -= size.cx;
        } else {
            ++stretched;
            int64_t width = stretchWidth;
            if (stretched == stretchCount) width = std::max<int64_t>(0, availW - pad.right - remainingFixed);
            size.cx = std::clamp(ToCoordinate(width), child->GetMinWidth(), child->GetMaxWidth());
        }

        int64_t limit = child->GetMaxHeight();
        if (limit == 0) limit = availH - pad.top - pad.bottom;
        limit = std::max<int64_t>(limit, 0);
        const int height = std::max(ToCoordinate(std::min<int64_t>(ch, limit)), child->GetMinHeight());

        int64_t top = 0;
        if (m_iChildVAlign == kAlignVCenter) {
            int64_t centre = (int64_t(rc.top) + rc.bottom) / 2;
            if (vbar) centre += m_pVerticalScrollBar->GetScrollRange() / 2 - m_pVerticalScrollBar->GetScrollPos();
            top = centre - height / 2;
        } else if (m_iChildVAlign == kAlignBottom) {
            int64_t bottom = rc.bottom;
            if (vbar) bottom += m_pVerticalScrollBar->GetScrollRange() - m_pVerticalScrollBar->GetScrollPos();
            top = bottom - pad.bottom - height;
        } else {
            top = int64_t(rc.top) + pad.top;
            if (vbar) top -= m_pVerticalScrollBar->GetScrollPos();
        }
        const int64_t left = x + pad.left;
        child->SetPos(
            RECT{ToCoordinate(left), ToCoordinate(top), ToCoordinate(left + size.cx), ToCoordinate(top + height)},
            false);

        x += int64_t(pad.left) + size.cx + pad.right + m_iChildPadding;
        requiredWidth += int64_t(pad.left) + size.cx + pad.right;
        availW -= int64_t(size.cx) + pad.right + m_iChildPadding;
    });
    requiredWidth += int64_t(m_iChildPadding) * (count - 1);
    UpdateScrollBars(rc, ToCoordinate(requiredWidth), ToCoordinate(requiredHeight));
}

} // namespace SkinUI

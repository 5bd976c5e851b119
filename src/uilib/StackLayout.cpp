/*
 * Lays out a container's visible, non-floating children in a row or a column through one function,
 * StackChildren, which reads every size through Axes so that the same code serves both directions.
 * A measuring pass counts the children that stretch and sums the main-axis extent of the rest, and
 * the room left over is split among the stretching ones. A placing pass measures each child again,
 * gives it its main size, sizes and aligns it across the axis, and shifts it by the scroll bars'
 * positions. The size the content needs is then handed to UpdateScrollBars.
 */
#include "uilib/ContainerUI.h"
#include "uilib/ScrollBarUI.h"

// The one algorithm of the stacking layouts: children one after another along the main
// axis (left to right, or top to bottom), each placed across it by the container's child
// alignment for that direction. Sums are kept in 64 bits; each child's own sizes stay 32-bit.

namespace SkinUI {
namespace {

// Reads and builds sizes and rectangles in terms of the main axis and the one across it.
struct Axes {
    // True when the main axis is x, so a row.
    bool horizontal;

    int Main(const SIZE& s) const { return horizontal ? s.cx : s.cy; }
    int Cross(const SIZE& s) const { return horizontal ? s.cy : s.cx; }
    // Reference-returning overloads used to write into one component of a SIZE.
    int& Main(SIZE& s) const { return horizontal ? s.cx : s.cy; }
    int& Cross(SIZE& s) const { return horizontal ? s.cy : s.cx; }
    SIZE Size(int main, int cross) const { return horizontal ? SIZE{main, cross} : SIZE{cross, main}; }

    int MainStart(const RECT& r) const { return horizontal ? r.left : r.top; }
    int MainEnd(const RECT& r) const { return horizontal ? r.right : r.bottom; }
    int CrossStart(const RECT& r) const { return horizontal ? r.top : r.left; }
    int CrossEnd(const RECT& r) const { return horizontal ? r.bottom : r.right; }
    // Ends are summed in 64 bits before ToCoordinate. Vertical, with mainStart 10, crossStart 5
    // and sizes 20 and 30, gives RECT{5, 10, 35, 30}.
    RECT Rect(int64_t mainStart, int64_t crossStart, int mainSize, int crossSize) const
    {
        const int64_t mainEnd = mainStart + mainSize;
        const int64_t crossEnd = crossStart + crossSize;
        return horizontal ? RECT{ToCoordinate(mainStart), ToCoordinate(crossStart), ToCoordinate(mainEnd),
                                 ToCoordinate(crossEnd)}
                          : RECT{ToCoordinate(crossStart), ToCoordinate(mainStart), ToCoordinate(crossEnd),
                                 ToCoordinate(mainEnd)};
    }

    int FixedMain(const CControlUI* c) const { return horizontal ? c->GetFixedWidth() : c->GetFixedHeight(); }
    int FixedCross(const CControlUI* c) const { return horizontal ? c->GetFixedHeight() : c->GetFixedWidth(); }
    int MinMain(const CControlUI* c) const { return horizontal ? c->GetMinWidth() : c->GetMinHeight(); }
    int MaxMain(const CControlUI* c) const { return horizontal ? c->GetMaxWidth() : c->GetMaxHeight(); }
    int MinCross(const CControlUI* c) const { return horizontal ? c->GetMinHeight() : c->GetMinWidth(); }
    int MaxCross(const CControlUI* c) const { return horizontal ? c->GetMaxHeight() : c->GetMaxWidth(); }
};

} // namespace

void CContainerUI::StackChildren(StackAxis axis)
{
    const Axes a{axis == StackAxis::Horizontal};
    const RECT rc = ClientArea();
    if (m_items.empty()) {
        // With no children the scroll bars are told that nothing needs room.
        UpdateScrollBars(rc, 0, 0);
        return;
    }
    const CScrollBarUI* mainBar = a.horizontal ? m_pHorizontalScrollBar.get() : m_pVerticalScrollBar.get();
    const CScrollBarUI* crossBar = a.horizontal ? m_pVerticalScrollBar.get() : m_pHorizontalScrollBar.get();
    // Hidden bars count as absent, so their scroll positions do not move children.
    if (!IsBarVisible(mainBar)) mainBar = nullptr;
    if (!IsBarVisible(crossBar)) crossBar = nullptr;
    const auto boundMain = [&](const CControlUI* c) { return a.horizontal ? BoundWidth(c) : BoundHeight(c); };
    const auto boundCross = [&](const CControlUI* c) { return a.horizontal ? BoundHeight(c) : BoundWidth(c); };
    const auto crossPadding = [&](const RECT& pad) { return int64_t(a.CrossStart(pad)) + a.CrossEnd(pad); };

    const SIZE space = AvailableSize(rc);
    int64_t availMain = a.Main(space);
    const int64_t availCross = a.Cross(space);
    // The deliberate difference between the two directions: a row treats a child without a
    // fixed width as stretching without measuring it, while a column measures every child and
    // stretches those that measure a height of 0 (a label sized by its text keeps its height).
    const bool stretchUnfixed = a.horizontal;
    // A row child with fixed width 0 stretches; in a column only a child measuring height 0 does.
    const auto stretches = [&](const CControlUI* c, const SIZE& measured) {
        return (stretchUnfixed && a.FixedMain(c) == 0) || a.Main(measured) == 0;
    };

    // Measuring pass.
    int stretchCount = 0;
    int count = 0;
    int64_t fixedMain = 0;
    int64_t requiredCross = 0;
    for (const ControlPtr& item : m_items) {
        const CControlUI* child = item.get();
        if (!child->IsVisible() || child->IsFloat()) continue;
        const RECT pad = child->GetPadding();
        SIZE size;
        // An unfixed row child is not measured: main 0, cross its fixed height, which may also be
        // 0.
        if (stretchUnfixed && a.FixedMain(child) == 0) {
            size = a.Size(0, a.FixedCross(child));
        } else {
            size = item->MeasureSize(
                a.Size(ToCoordinate(std::min<int64_t>(boundMain(child), availMain)),
                       ToCoordinate(std::min<int64_t>(boundCross(child), availCross - crossPadding(pad)))));
        }
        if (stretches(child, size)) ++stretchCount;
        else a.Main(size) = std::clamp(a.Main(size), a.MinMain(child), a.MaxMain(child));
        // Stretching children add only their padding here, since their main size is 0 at this
        // point.
        fixedMain += int64_t(a.MainStart(pad)) + a.MainEnd(pad) + a.Main(size);
        a.Cross(size) = std::clamp(std::max(a.Cross(size), 0), a.MinCross(child), a.MaxCross(child));
        requiredCross = std::max<int64_t>(requiredCross, a.Cross(size) + crossPadding(pad));
        ++count;
    }
    // Gaps between counted children; three children with padding 4 add 8.
    fixedMain += int64_t(m_iChildPadding) * (count - 1);
    int64_t stretchMain = 0;
    // With availMain 301, fixedMain 120 and two stretching children, each gets 90; the rounding
    // remainder goes to the last one in the placing pass.
    if (stretchCount > 0) stretchMain = std::max<int64_t>(0, (availMain - fixedMain) / stretchCount);

    // Across the main axis a row aligns by childvalign, a column by childalign.
    const int align = a.horizontal ? m_iChildVAlign : m_iChildAlign;
    const bool alignCentre = align == (a.horizontal ? kAlignVCenter : kAlignCenter);
    const bool alignEnd = align == (a.horizontal ? kAlignBottom : kAlignRight);

    // Placing pass.
    int64_t position = a.MainStart(rc);
    // Content moves back by the scroll position along the main axis.
    if (mainBar) position -= mainBar->GetScrollPos();
    // The fixed extent still ahead of the current child, so the last stretching child can take
    // exactly what is left.
    int64_t remainingFixed = fixedMain;
    int placed = 0;
    int stretched = 0;
    int64_t requiredMain = 0;
    ForEachPlacedChild([&](CControlUI* child) {
        ++placed;
        const RECT pad = child->GetPadding();
        // The leading padding is taken off first, so the child is measured against the room still
        // left.
        availMain -= a.MainStart(pad);
        remainingFixed -= int64_t(a.MainStart(pad)) + a.MainEnd(pad);
        // One gap is removed per child from the second on, so only the gaps after this child
        // remain counted.
        if (placed > 1) remainingFixed -= m_iChildPadding;
        const int crossAvail = ToCoordinate(std::min<int64_t>(boundCross(child), availCross - crossPadding(pad)));
        SIZE size =
            child->MeasureSize(a.Size(ToCoordinate(std::min<int64_t>(boundMain(child), availMain)), crossAvail));
        if (!stretches(child, size)) {
            a.Main(size) = std::clamp(a.Main(size), a.MinMain(child), a.MaxMain(child));
            remainingFixed -= a.Main(size);
        } else {
            ++stretched;
            int64_t extent = stretchMain;
            // Continuing the 301 example with no padding and the fixed child placed between the
            // two, availMain is 91 when the last one arrives, so it gets 91 rather than 90.
            if (stretched == stretchCount) extent = std::max<int64_t>(0, availMain - a.MainEnd(pad) - remainingFixed);
            a.Main(size) = std::clamp(ToCoordinate(extent), a.MinMain(child), a.MaxMain(child));
        }

        int64_t limit = a.MaxCross(child);
        // A maximum of 0 is read as no maximum: the room across minus padding. The result is the
        // full room, capped and then raised to the minimum, not the measured size.
        if (limit == 0) limit = availCross - crossPadding(pad);
        limit = std::max<int64_t>(limit, 0);
        const int crossSize = std::max(ToCoordinate(std::min<int64_t>(crossAvail, limit)), a.MinCross(child));

        int64_t crossStart = 0;
        if (alignCentre) {
            int64_t centre = (int64_t(a.CrossStart(rc)) + a.CrossEnd(rc)) / 2;
            // Centres within the scrolled content. Client span 0..100 with range 0 and crossSize
            // 30 gives start 35.
            if (crossBar) centre += crossBar->GetScrollRange() / 2 - crossBar->GetScrollPos();
            crossStart = centre - crossSize / 2;
        } else if (alignEnd) {
            int64_t end = a.CrossEnd(rc);
            // The far edge of the content is the client edge plus the bar's range, less its
            // position.
            if (crossBar) end += crossBar->GetScrollRange() - crossBar->GetScrollPos();
            crossStart = end - a.CrossEnd(pad) - crossSize;
        } else {
            crossStart = int64_t(a.CrossStart(rc)) + a.CrossStart(pad);
            if (crossBar) crossStart -= crossBar->GetScrollPos();
        }
        child->SetPos(a.Rect(position + a.MainStart(pad), crossStart, a.Main(size), crossSize), false);

        // position and availMain advance by the child's whole extent plus one gap.
        position += int64_t(a.MainStart(pad)) + a.Main(size) + a.MainEnd(pad) + m_iChildPadding;
        requiredMain += int64_t(a.MainStart(pad)) + a.Main(size) + a.MainEnd(pad);
        availMain -= int64_t(a.Main(size)) + a.MainEnd(pad) + m_iChildPadding;
    });
    // The cross requirement comes from the measuring pass; the main one from the sizes actually
    // placed plus the gaps.
    requiredMain += int64_t(m_iChildPadding) * (count - 1);
    const SIZE required = a.Size(ToCoordinate(requiredMain), ToCoordinate(requiredCross));
    UpdateScrollBars(rc, required.cx, required.cy);
}

} // namespace SkinUI

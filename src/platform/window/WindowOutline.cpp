/*
 * Builds a rounded rectangle as one span per row, cutting each row near the top or bottom in by
 * the amount the corner ellipse leaves.
 */
#include "platform/window/WindowOutline.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// How far row y of a rounded rectangle is cut in at each side.
int RowInset(int y, int height, int radiusX, int radiusY)
{
    const int fromEdge = std::min(y, height - 1 - y);
    if (radiusX <= 0 || radiusY <= 0 || fromEdge >= radiusY) return 0;
    // Measured at the row's centre: with radii 4 by 4, the edge row gives dy 0.875 and an inset of
    // 2.
    const double dy = (radiusY - fromEdge - 0.5) / radiusY;
    return static_cast<int>(std::lround(radiusX - radiusX * std::sqrt(std::max(0.0, 1.0 - dy * dy))));
}

} // namespace

std::vector<RowSpan> RoundedOutline(int width, int height, int ellipseWidth, int ellipseHeight)
{
    std::vector<RowSpan> rows(static_cast<size_t>(std::max(height, 0)), RowSpan{width, 0});
    for (int y = 0; y < height; ++y) {
        const int inset = RowInset(y, height, ellipseWidth / 2, ellipseHeight / 2);
        if (width - 2 * inset > 0) rows[static_cast<size_t>(y)] = RowSpan{inset, width - inset};
    }
    return rows;
}

} // namespace platform

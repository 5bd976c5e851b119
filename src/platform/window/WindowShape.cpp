// X11's headers define names such as None and Window, so they stay in this file alone.
#include "platform/window/WindowShape.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// How far row y of a rounded rectangle is cut in at each side.
int RowInset(int y, int height, int radiusX, int radiusY)
{
    const int fromEdge = std::min(y, height - 1 - y);
    if (radiusX <= 0 || radiusY <= 0 || fromEdge >= radiusY) return 0;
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

bool ShapeWindow(SDL_Window* window, const std::vector<RowSpan>& rows)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    int eventBase = 0;
    int errorBase = 0;
    if (!XShapeQueryExtension(display, &eventBase, &errorBase)) return false;

    std::vector<XRectangle> rectangles;
    rectangles.reserve(rows.size());
    for (size_t y = 0; y < rows.size(); ++y) {
        if (rows[y].start >= rows[y].end) continue;
        rectangles.push_back(XRectangle{static_cast<short>(rows[y].start), static_cast<short>(y),
                                        static_cast<unsigned short>(rows[y].end - rows[y].start), 1});
    }
    XShapeCombineRectangles(display, info.info.x11.window, ShapeBounding, 0, 0, rectangles.data(),
                            static_cast<int>(rectangles.size()), ShapeSet, YXBanded);
    XFlush(display);
    return true;
}

} // namespace platform

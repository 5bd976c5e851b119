// X11's headers define names such as None and Window, so they stay in this file alone.
#include "platform/window/WindowShape.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>
#include <string_view>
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

XErrorHandler g_previousErrorHandler = nullptr;

int IgnoreDestroyedWindowErrors(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    return g_previousErrorHandler ? g_previousErrorHandler(display, error) : 0;
}

} // namespace

void TolerateErrorsForDestroyedWindows()
{
    if (std::string_view(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") != "x11") return;
    XErrorHandler previous = XSetErrorHandler(&IgnoreDestroyedWindowErrors);
    if (previous != &IgnoreDestroyedWindowErrors) g_previousErrorHandler = previous;
}

bool ShapeRoundedWindow(SDL_Window* window, int width, int height, int ellipseWidth, int ellipseHeight)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    int eventBase = 0;
    int errorBase = 0;
    if (!XShapeQueryExtension(display, &eventBase, &errorBase)) return false;

    std::vector<XRectangle> rows;
    rows.reserve(static_cast<size_t>(std::max(height, 0)));
    for (int y = 0; y < height; ++y) {
        const int inset = RowInset(y, height, ellipseWidth / 2, ellipseHeight / 2);
        const int span = width - 2 * inset;
        if (span <= 0) continue;
        rows.push_back(XRectangle{static_cast<short>(inset), static_cast<short>(y), static_cast<unsigned short>(span), 1});
    }
    XShapeCombineRectangles(display, info.info.x11.window, ShapeBounding, 0, 0, rows.data(),
                            static_cast<int>(rows.size()), ShapeSet, YXBanded);
    XFlush(display);
    return true;
}

} // namespace platform

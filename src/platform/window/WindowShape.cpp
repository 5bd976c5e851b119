// X11's headers define names such as None and Window, so they stay in this file alone.
#include "platform/window/WindowShape.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <string_view>
#include <vector>

namespace platform {
namespace {

// The handler that was in place before, so errors other than destroyed windows still reach it;
// null when there was none.
XErrorHandler g_previousErrorHandler = nullptr;

int IgnoreDestroyedWindowErrors(Display* display, XErrorEvent* error)
{
    // Returning without calling anything drops the error.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    return g_previousErrorHandler ? g_previousErrorHandler(display, error) : 0;
}

} // namespace

void TolerateErrorsForDestroyedWindows()
{
    if (std::string_view(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") != "x11") return;
    XErrorHandler previous = XSetErrorHandler(&IgnoreDestroyedWindowErrors);
    // Installing twice would record this handler as its own predecessor and make it call itself
    // without end.
    if (previous != &IgnoreDestroyedWindowErrors) g_previousErrorHandler = previous;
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
        // One rectangle one pixel high per non-empty row, in row order as YXBanded needs;
        // coordinates are narrowed to short.
        rectangles.push_back(XRectangle{static_cast<short>(rows[y].start), static_cast<short>(y),
                                        static_cast<unsigned short>(rows[y].end - rows[y].start), 1});
    }
    // ShapeSet replaces the whole bounding shape; rows without pixels contribute nothing and so
    // lie outside it.
    XShapeCombineRectangles(display, info.info.x11.window, ShapeBounding, 0, 0, rectangles.data(),
                            static_cast<int>(rectangles.size()), ShapeSet, YXBanded);
    // Sends the request now instead of at the next round trip to the server.
    XFlush(display);
    return true;
}

} // namespace platform

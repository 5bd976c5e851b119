// X11's headers define names such as None and Window, so they stay in this file alone.
#include "platform/window/LayeredWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <string>

#include "platform/window/NativeWindowAccess.h"

namespace platform {
namespace {

// Xlib's error handler is process-wide and its default ends the process. A shadow is never
// worth that: its requests (restacking against a frame the window manager may just have
// destroyed, for one) run with errors ignored, and are finished before the handler goes back.
class IgnoreErrors {
public:
    explicit IgnoreErrors(Display* display) : display_(display), previous_(XSetErrorHandler(&Ignore)) {}
    ~IgnoreErrors()
    {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    IgnoreErrors(const IgnoreErrors&) = delete;
    IgnoreErrors& operator=(const IgnoreErrors&) = delete;

private:
    static int Ignore(Display*, XErrorEvent*) { return 0; }
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};

// Per-pixel alpha is only composited onto the screen while a compositing manager holds
// the screen's _NET_WM_CM_S<n> selection; without one the window would show black.
bool CompositorRunning(Display* display, int screen)
{
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return XGetSelectionOwner(display, selection) != 0;
}

// The window manager puts a managed window into a frame; the shadow, a child of the root,
// can only be stacked against the frame, the owner's ancestor that is a child of the root.
::Window TopLevelOf(Display* display, ::Window window)
{
    for (int depth = 0; depth < 32; ++depth) {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
        if (children) XFree(children);
        if (parent == root || parent == 0) return window;
        window = parent;
    }
    return window;
}

class X11LayeredWindow final : public LayeredWindow {
public:
    X11LayeredWindow(Display* display, ::Window window, Colormap colormap, Visual* visual, ::Window owner)
        : display_(display),
          window_(window),
          colormap_(colormap),
          visual_(visual),
          owner_(owner)
    {
    }

    ~X11LayeredWindow() override
    {
        {
            IgnoreErrors trap(display_);
            XDestroyWindow(display_, window_);
            if (pixmap_) XFreePixmap(display_, pixmap_);
            XFreeColormap(display_, colormap_);
        }
        XCloseDisplay(display_);
    }

    void Show() override
    {
        IgnoreErrors trap(display_);
        XMapWindow(display_, window_);
        StackBelowOwner();
    }

    void Hide() override
    {
        IgnoreErrors trap(display_);
        XUnmapWindow(display_, window_);
    }

    void Move(int x, int y) override
    {
        IgnoreErrors trap(display_);
        XMoveWindow(display_, window_, x, y);
    }

    bool Update(const Rect& screenRect, const PixelImage& pixels) override
    {
        if (screenRect.IsEmpty() || pixels.width != screenRect.Width() || pixels.height != screenRect.Height() ||
            pixels.pixels.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height))
            return false;
        IgnoreErrors trap(display_);
        const auto width = static_cast<unsigned>(pixels.width), height = static_cast<unsigned>(pixels.height);
        // The pixels become the window's background, so the server repaints them by itself
        // whenever the shadow is exposed, without a round trip through the window thread.
        const Pixmap pixmap = XCreatePixmap(display_, window_, width, height, 32);
        XImage* image = XCreateImage(display_, visual_, 32, ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<uint32_t*>(pixels.pixels.data())), width,
                                     height, 32, pixels.width * 4);
        if (!image) {
            XFreePixmap(display_, pixmap);
            return false;
        }
        const GC gc = XCreateGC(display_, pixmap, 0, nullptr);
        XPutImage(display_, pixmap, gc, image, 0, 0, 0, 0, width, height);
        XFreeGC(display_, gc);
        image->data = nullptr; // the pixels belong to the caller
        XDestroyImage(image);

        XMoveResizeWindow(display_, window_, screenRect.left, screenRect.top, width, height);
        XSetWindowBackgroundPixmap(display_, window_, pixmap);
        XClearWindow(display_, window_);
        if (pixmap_) XFreePixmap(display_, pixmap_);
        pixmap_ = pixmap;
        StackBelowOwner();
        return true;
    }

private:
    void StackBelowOwner()
    {
        XWindowChanges changes{};
        changes.sibling = TopLevelOf(display_, owner_);
        changes.stack_mode = Below;
        XConfigureWindow(display_, window_, CWSibling | CWStackMode, &changes);
    }

    Display* display_;
    ::Window window_;
    Colormap colormap_;
    Visual* visual_;
    ::Window owner_;
    Pixmap pixmap_ = 0;
};

// The owner's X window and the name of its display, or false when it is not on X11.
bool OwnerOnX11(WindowSystem& system, WindowHandle owner, ::Window& window, std::string& displayName)
{
    SDL_Window* sdl = NativeWindowAccess::SdlWindow(system, owner);
    if (!sdl) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    window = info.info.x11.window;
    displayName = DisplayString(info.info.x11.display);
    return true;
}

} // namespace

LayeredWindowResult CreateLayeredWindow(WindowSystem& system, WindowHandle owner)
{
    ::Window ownerWindow = 0;
    std::string displayName;
    if (!OwnerOnX11(system, owner, ownerWindow, displayName))
        return {nullptr, "the display server cannot show per-pixel alpha (X11 with a compositing manager needed)"};
    // A connection of its own: the shadow may outlive the window system's connection (its
    // owner object is destroyed after the window system is closed), and its requests never
    // mix with the window system's event handling.
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return {nullptr, "cannot connect to the X display " + displayName};
    const int screen = DefaultScreen(display);
    int eventBase = 0, errorBase = 0;
    XVisualInfo visual{};
    std::string whyNot;
    if (!CompositorRunning(display, screen)) whyNot = "no compositing manager runs";
    else if (!XShapeQueryExtension(display, &eventBase, &errorBase)) whyNot = "the X server cannot shape input";
    else if (!XMatchVisualInfo(display, screen, 32, TrueColor, &visual)) whyNot = "the X server has no ARGB visual";
    if (!whyNot.empty()) {
        XCloseDisplay(display);
        return {nullptr, whyNot};
    }

    const ::Window root = RootWindow(display, screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, visual.visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    // Not managed: the window manager neither decorates, focuses nor lists it.
    attributes.override_redirect = True;
    const ::Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, 32, InputOutput, visual.visual,
                                          CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect, &attributes);
    // An empty input shape: every click falls through to what lies below.
    XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltip = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&tooltip), 1);
    XSetTransientForHint(display, window, ownerWindow);
    XStoreName(display, window, "shadow");
    XFlush(display);
    return {std::make_unique<X11LayeredWindow>(display, window, attributes.colormap, visual.visual, ownerWindow), {}};
}

} // namespace platform

// Apart from the rest of the window system: the display server's headers define names
// (CursorShape among them) that the window system uses for its own.

// clang-format off
#include "platform/window/NativeWindowAccess.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowSystemImpl.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>

#include <string>
// clang-format on

namespace platform {

uint64_t WindowSystem::NativeId(WindowHandle window) const
{
    SDL_Window* sdl = NativeWindowAccess::SdlWindow(*this, window);
    if (!sdl) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<uint64_t>(info.info.x11.window);
}

namespace window_internal {

void SetNativeTitle(SDL_Window* sdl, const std::string& utf8)
{
    SDL_SetWindowTitle(sdl, utf8.c_str());
    // SDL writes WM_NAME in the locale's encoding as Latin-1 text, which pagers show as
    // mojibake for Chinese titles; UTF8_STRING is what they read correctly.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, info.info.x11.window, XA_WM_NAME, utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XFlush(display);
}

} // namespace window_internal
} // namespace platform

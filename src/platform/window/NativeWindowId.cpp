// Apart from the rest of the window system: the display server's headers define names
// (CursorShape among them) that the window system uses for its own.

// clang-format off
#include "platform/window/NativeWindowAccess.h"
#include "platform/window/WindowSystem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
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

} // namespace platform

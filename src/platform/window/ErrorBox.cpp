/*
 * Shows an SDL error message box, but gives up first when either the active video driver or the
 * requested one is headless.
 */
#include "platform/window/ErrorBox.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/window/WindowSystemImpl.h"

namespace platform {

bool ShowErrorBox(std::wstring_view caption, std::wstring_view text)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    for (const char* name : {driver, requested}) {
        // A null name counts as empty, so no active video driver or no hint matches neither
        // headless name.
        const std::string_view headless = name ? name : "";
        if (headless == "dummy" || headless == "offscreen") return false;
    }
    const std::string title = window_internal::ToUtf8(caption);
    const std::string message = window_internal::ToUtf8(text);
    // SDL returns 0 on success; the null parent ties the box to no window.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

} // namespace platform

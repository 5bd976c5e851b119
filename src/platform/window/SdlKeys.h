#pragma once
// Translation between SDL's physical key positions and virtual-key codes (internal).

#include <SDL2/SDL_scancode.h>

namespace platform {

// 0 for keys without a virtual-key code.
int VirtualKeyFromScancode(SDL_Scancode scancode);
// SDL_SCANCODE_UNKNOWN for codes without a key.
SDL_Scancode ScancodeFromVirtualKey(int virtualKey);

} // namespace platform

// Brisvane.exe, the product that the demo package installs. With a display it opens a
// small window with its name, version and folder, and ends when the window is closed (the
// button, Escape, Enter or the window manager). Without one it prints its name and
// version and ends with 0, so that it can be started anywhere, tests included. Its texts are
// in the language its installation recorded in config.ini.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ProductWindow.h"
#include "utils/StringUtils.h"

namespace {

constexpr const char* kName = "Tessaly";
constexpr const char* kVersion = TESSALY_PRODUCT_VERSION;

// Through UTF-8 by hand: the library's own conversion throws outside ASCII in the C locale,
// and the product may well live in "~/软件/Tessaly".
std::wstring Wide(const std::string& text)
{
    return Utils::MultiByteToWide(text, Utils::CP_UTF8);
}

// No display: no X11 or Wayland display named, or a video driver chosen that nobody can
// see (a window there could never be closed).
bool HasDisplay()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

std::filesystem::path ProgramFolder()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

void Paint(SDL_Window* window, const DemoProduct::ProductInfo& info, bool buttonHot)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || SDL_LockSurface(surface) != 0) return;
    // The window's pixels are 32-bit XRGB, the layout the canvas draws in.
    platform::Canvas canvas(static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch);
    DemoProduct::PaintProductWindow(canvas, info, buttonHot);
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
}

int RunWindow(const DemoProduct::ProductInfo& info)
{
    SDL_Window* window =
        SDL_CreateWindow((std::string(kName) + " " + kVersion).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         DemoProduct::kWindowWidth, DemoProduct::kWindowHeight, SDL_WINDOW_SHOWN);
    if (!window) return -1;
    bool hot = false;
    Paint(window, info, hot);
    const platform::Rect button = DemoProduct::CloseButtonRect();
    for (SDL_Event event; SDL_WaitEvent(&event);) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) break;
        if (event.type == SDL_KEYDOWN && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_RETURN))
            break;
        if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT &&
            button.Contains({event.button.x, event.button.y}))
            break;
        if (event.type == SDL_MOUSEMOTION) {
            const bool nowHot = button.Contains({event.motion.x, event.motion.y});
            if (nowHot == hot) continue;
            hot = nowHot;
        } else if (event.type != SDL_WINDOWEVENT) {
            continue;
        }
        Paint(window, info, hot);
    }
    SDL_DestroyWindow(window);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::printf("%s %s\n", kName, kVersion);
    std::fflush(stdout);
    const std::filesystem::path folder = ProgramFolder();
    // The texts in the language the installation recorded, and the fonts that language needs.
    DemoProduct::ProductTexts texts = DemoProduct::TextsFor(DemoProduct::InstalledLanguage(folder), Wide(kVersion));
    // --describe: what the window would show, one line each, for a look without a display.
    if (argc > 1 && std::strcmp(argv[1], "--describe") == 0) {
        for (const std::wstring& line : {Wide(folder.string()), texts.version, texts.ready, texts.close})
            std::printf("%s\n", Utils::WideToMultiByte(line, Utils::CP_UTF8).c_str());
        return 0;
    }
    if (!HasDisplay()) return 0;
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
    platform::SetTextLanguage(texts.code);
    const DemoProduct::ProductInfo info{Wide(kName), Wide(kVersion), Wide(folder.string()), std::move(texts)};
    const int result = RunWindow(info);
    SDL_Quit();
    return result < 0 ? 0 : result;
}

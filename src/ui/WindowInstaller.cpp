#include "ui/WindowInstaller.h"

#include <cstdlib>

#include "config/CommandLineOptions.h"
#include "config/InstallerConfig.h"
#include "platform/accessibility/Bridge.h"
#include "platform/window/WindowSystem.h"
#include "ui/MainWnd.h"
#include "ui/WindowInstallation.h"
#include "uilib/SkinResources.h"
#include "utils/Log.h"
#include "utils/NamedMutex.h"
#include "utils/StringUtils.h"

namespace {

constexpr int kAnotherInstance = 255;
constexpr int kNoDisplay = 2;

} // namespace

int RunWindowInstallation(const std::vector<std::wstring>& tokens, std::FILE* err, const std::function<void()>& openLog)
{
    InstallerConfig& config = InstallerConfig::Instance(); // defaults and file, before any thread
    Utils::NamedMutex instance(L"Installer_Tessaly");
    instance.Acquire();
    if (!instance.IsHeld()) return kAnotherInstance;
    ApplyCommandLine(config, tokens);
    if (openLog) openLog();

    // Without a display server named, a video system could still start on a headless
    // driver and show a window no one sees, waiting forever.
    const bool displayNamed = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    auto opened = displayNamed
                      ? platform::WindowSystem::Open()
                      : platform::WindowSystem::OpenResult{nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"};
    if (!opened.system) {
        std::fprintf(
            err, "tessaly-setup: cannot open the installer's window (%s); run the installation with -silent instead\n",
            opened.error.c_str());
        return kNoDisplay;
    }
    platform::WindowSystem& system = *opened.system;
    // Before any window, so that each one appears on the bus as it is made; after them all
    // in destruction.
    auto accessibility =
        platform::accessibility::Start(system, platform::accessibility::OptionsFromEnvironment("tessaly-setup"));
    if (!accessibility.bridge)
        LOG_LINE(L"accessibility bus not used: %s", Utils::MultiByteToWide(accessibility.reason, Utils::CP_UTF8));
    CSkinFrame::SetupShadowClass();
    SkinUI::SetArchiveFormat7z(true);

    // Declared before the window so that it outlives it: its threads may still post events.
    CWindowInstallation installation(config);
    {
        CMainWnd window(system, installation);
        window.SetQuitOnDestroy(true);
        // A skin that cannot be read leaves no window and nothing to do but say so.
        if (window.Create({}, config.ProductName, platform::UseDefaultPosition, platform::UseDefaultPosition, 0, 0)
                .IsNull() ||
            window.SkinFailed() || !window.GetManager().GetRoot()) {
            SkinUI::WindowImplBase::ShowSkinLoadError(L"MainWnd.xml");
            return 1;
        }
        window.CenterWindow();
        window.ShowWindow(true, true);
        window.OnOpened();
        system.RunMessageLoop(&SkinUI::CManagerUI::TranslateMessage);
    }
    return 0;
}

#include "ui/WindowInstaller.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "config/CommandLineOptions.h"
#include "config/InstallerConfig.h"
#include "platform/Clock.h"
#include "platform/InterruptSignals.h"
#include "platform/Process.h"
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

// SIGINT, SIGTERM and SIGHUP (the session ending) are taken beside the message loop: the
// window's close is refused while it installs, and the loop cannot wait for signals.
class InterruptWatch {
public:
    static constexpr int kPollMs = 50;

    InterruptWatch(platform::InterruptSignals& signals, platform::WindowSystem& system)
        : thread_([this, &signals, &system] {
              while (!done_.load()) {
                  if (const int signalNumber = signals.Take()) {
                      caught_.store(signalNumber);
                      system.PostQuitMessage(128 + signalNumber);
                      return;
                  }
                  platform::SleepMs(kPollMs);
              }
          })
    {
    }
    ~InterruptWatch()
    {
        done_.store(true);
        thread_.join();
    }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    int Caught() const { return caught_.load(); }

private:
    std::atomic<bool> done_{false};
    std::atomic<int> caught_{0};
    std::thread thread_; // last: it reads the flags above
};

} // namespace

int RunWindowInstallation(const std::vector<std::wstring>& tokens, std::FILE* err, const std::function<void()>& openLog)
{
    platform::InterruptSignals interrupts;                 // before any thread, so that every thread blocks them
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
    int signalNumber = 0;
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
        InterruptWatch watch(interrupts, system);
        system.RunMessageLoop(&SkinUI::CManagerUI::TranslateMessage);
        signalNumber = watch.Caught();
    }
    if (signalNumber != 0) {
        // As in the silent mode: the package is ended and its file removed; a download's
        // part file stays for the next run, so the installer ends by the signal itself
        // rather than through the destructors that would delete it.
        const std::string name = platform::SignalName(signalNumber);
        LOG_LINE(L"interrupted by %s", Utils::MultiByteToWide(name, Utils::CP_UTF8));
        installation.Driver().InterruptPackage(signalNumber);
        std::fprintf(err, "tessaly-setup: interrupted by %s\n", name.c_str());
        Utils::FlushLog();
        platform::EndBySignal(signalNumber);
    }
    return 0;
}

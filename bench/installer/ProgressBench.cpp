// The main window while an installation's download reports progress: the window thread's
// CPU share of the wall time, and the delay from the progress event that first asks for a
// new percent to the present of the progress bar that shows it. Two sources, each also run
// without a window as the peer in the same run:
//   - the real download from a server on loopback at full speed (the downloaders report
//     progress once a second);
//   - a flood of progress events from one thread, as fast as it can post them: events the
//     window has not taken yet are folded into one, so the delay must stay as small as with
//     the real download, and the window thread must not be kept busy by the flood.
//
//   bench_installer_progress URL [ROUNDS, default 3]
//
// URL: the package address of a demo server without a rate limit (bench/installer/run.sh
// starts one). Needs a real display (the dummy video driver polls instead of sleeping).
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "download/CurlDownloader.h"
#include "platform/Clock.h"
#include "platform/window/WindowSystem.h"
#include "install/InstallationDriver.h"
#include "ui/MainWnd.h"
#include "ui/ProgressDisplay.h"
#include "uilib/ManagerUI.h"
#include "uilib/ProgressUI.h"
#include "uilib/SkinResources.h"
#include "utils/StringUtils.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kDownloadScale = 0.7;
constexpr auto kSettle = std::chrono::milliseconds(300);
// How long the progress page is watched alone after the download, for its animation's share.
constexpr auto kPageAlone = std::chrono::seconds(1);

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double ThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Percentile(std::vector<double> values, double q)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

// The download's side, on its worker thread: every event, and the moment each new percent of
// the bar was first asked for (computed as the window computes it).
class DownloadTrace {
public:
    struct Change {
        int percent;
        Clock::time_point posted;
    };

    InstallEventCallback Wrap(InstallEventCallback next)
    {
        return [this, next = std::move(next)](int32_t code, double value, const wchar_t* text) {
            Record(code, value);
            if (next) next(code, value, text);
        };
    }
    bool Finished() const { return finalCode_.load() != 0; }
    int32_t FinalCode() const { return finalCode_.load(); }
    void Wait()
    {
        std::unique_lock lock(lock_);
        ended_.wait(lock, [this] { return Finished(); });
    }
    // Only once Finished().
    Clock::time_point EndedAt() const { return endedAt_; }
    size_t ProgressEvents() const { return progressEvents_; }
    const std::vector<Change>& Changes() const { return changes_; }

private:
    void Record(int32_t code, double value)
    {
        std::lock_guard guard(lock_);
        if (code == DL_CODE_START) percentOf_.OnDownloadStart();
        if (code == DL_CODE_PROGRESS) {
            ++progressEvents_;
            const int percent = percentOf_.OnDownloadProgress(value, L"").percent;
            if (percent != lastPercent_) changes_.push_back(Change{percent, Clock::now()});
            lastPercent_ = percent;
        }
        // Without an orchestration behind it, a downloader asking for a retry has ended too.
        if (code == DL_CODE_SUCCESS || code == DL_CODE_FAIL || code == DL_CODE_RETRY) {
            endedAt_ = Clock::now();
            finalCode_ = code;
            ended_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable ended_;
    ProgressDisplay percentOf_{kDownloadScale, [] { return platform::MonotonicMs(); }};
    int lastPercent_ = 0; // the bar starts empty: no paint is owed for 0
    size_t progressEvents_ = 0;
    std::vector<Change> changes_;
    Clock::time_point endedAt_;
    std::atomic<int32_t> finalCode_{0};
};

// The real main window, timing its paints and counting its wake-ups.
class TimedMainWnd : public CMainWnd {
public:
    using CMainWnd::CMainWnd;
    std::vector<double> paintMs;
    size_t wakeUps = 0;
    size_t progressHandled = 0;

protected:
    LResult HandleMessage(uint32_t message, WParam wParam, LParam lParam) override
    {
        if (message == platform::WM_INSTALL_EVENT) ++wakeUps;
        if (message != platform::WM_PAINT) return CMainWnd::HandleMessage(message, wParam, lParam);
        const Clock::time_point start = Clock::now();
        const LResult result = CMainWnd::HandleMessage(message, wParam, lParam);
        paintMs.push_back(Ms(Clock::now() - start));
        return result;
    }
    void OnInstallEvent(int32_t code, double value, const std::wstring& text) override
    {
        if (code == DL_CODE_PROGRESS) ++progressHandled;
        CMainWnd::OnInstallEvent(code, value, text);
    }
};

struct WindowRound {
    bool ok = false;
    double wallMs = 0;
    double windowCpuMs = 0;
    double pageAloneShare = 0; // the window thread's CPU share on the progress page after the events
    size_t progressEvents = 0;
    size_t progressHandled = 0;
    size_t wakeUps = 0;
    size_t neverShown = 0;
    std::vector<double> latencyMs;
    std::vector<double> paintMs;
};

struct PeerRound {
    bool ok = false;
    double wallMs = 0;
    size_t progressEvents = 0;
};

// Sets a source of installation events off; what it returns is released once it has finished.
using EventSource = std::function<std::shared_ptr<void>(const InstallEventCallback& events, const fs::path& folder)>;

std::wstring Wide(const std::string& text)
{
    return Utils::MultiByteToWide(text, Utils::CP_UTF8);
}

EventSource RealDownload(const std::string& url)
{
    return [url](const InstallEventCallback& events, const fs::path& folder) -> std::shared_ptr<void> {
        auto downloader = std::make_shared<Download::CCurlDownloader>(events, Wide(url),
                                                                      (folder / "__Package_Tessaly.exe").wstring());
        downloader->StartDownload();
        return downloader;
    };
}

// Download progress as fast as one thread can report it, sweeping the bar once: far more
// than any downloader sends, to show that the window folds what it cannot take at once.
EventSource ProgressFlood(Clock::duration length)
{
    return [length](const InstallEventCallback& events, const fs::path&) -> std::shared_ptr<void> {
        return std::make_shared<std::jthread>([events, length] {
            events(DL_CODE_START, 0.0, L"");
            const Clock::time_point start = Clock::now();
            for (Clock::time_point now = start; now - start < length; now = Clock::now())
                events(DL_CODE_PROGRESS, Ms(now - start) / Ms(length), L"");
            events(DL_CODE_SUCCESS, 0.0, L"");
        });
    };
}

void Pump(platform::WindowSystem& system, const std::function<bool()>& until)
{
    platform::Message message;
    while (!until())
        if (system.PeekMessage(message, 5) && !SkinUI::CManagerUI::TranslateMessage(message))
            system.DispatchMessage(message);
}

void PumpFor(platform::WindowSystem& system, Clock::duration duration)
{
    const Clock::time_point end = Clock::now() + duration;
    Pump(system, [end] { return Clock::now() >= end; });
}

void RemoveDownloads(const fs::path& folder)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

// The machine behind the window: every check passes, nothing is recorded or started, and
// the installation is the event source.
class WindowStandIn final : public MainWndServices, public Install::InstallationEnvironment {
public:
    using Start = std::function<void(const InstallEventCallback& events, const std::wstring& directory)>;
    WindowStandIn(std::wstring folder, Start start)
        : start_(std::move(start)),
          driver_(SettingsFor(std::move(folder)), *this)
    {
        settings_.downloadScale = kDownloadScale;
    }

    const MainWndSettings& Settings() const override { return settings_; }
    Install::InstallationDriver& Driver() override { return driver_; }
    int ShowMessageBox(platform::WindowSystem&, platform::WindowHandle, const std::wstring&,
                       std::optional<std::wstring_view>, std::optional<std::wstring_view>) override
    {
        return 0;
    }
    bool BrowseFolder(const std::wstring&, std::function<void(std::optional<std::wstring>)>) override { return false; }
    void OpenUrl(const std::wstring&) override {}
    bool FileExists(const std::wstring&) override { return false; }
    void LanguageApplied(int) override {}
    uint64_t NowMs() override { return platform::MonotonicMs(); }

    bool IsProgramRunning(std::wstring_view, Install::ProcessScope) override { return false; }
    bool IsRunningAsRoot() override { return false; }
    std::wstring HomeFolder() override { return L"/"; }
    bool CreateDirectories(const std::wstring&) override { return true; }
    std::optional<uint64_t> FreeBytes(const std::wstring&) override { return uint64_t{1} << 40; }
    uint32_t CheckNetwork() override { return 0; }
    bool DirectoryExists(const std::wstring&) override { return true; }
    void StartSequence(const Install::SequenceParameters& parameters, const InstallEventCallback& events) override
    {
        start_(events, parameters.installDir);
    }
    void RecordSettings(const Install::InstallationFacts&) override {}
    void RecordInstallation(const Install::InstallationFacts&) override {}
    bool StartProgram(const std::wstring&, const std::wstring&) override { return false; }

private:
    static Install::DriverSettings SettingsFor(std::wstring folder)
    {
        Install::DriverSettings settings;
        settings.defaultDirectory = std::move(folder);
        return settings;
    }

    Start start_;
    MainWndSettings settings_;
    Install::InstallationDriver driver_;
};

PeerRound RunAlone(const EventSource& source, const fs::path& folder)
{
    DownloadTrace trace;
    const Clock::time_point start = Clock::now();
    {
        std::shared_ptr<void> running = source(trace.Wrap(nullptr), folder);
        trace.Wait();
    }
    RemoveDownloads(folder);
    return PeerRound{trace.FinalCode() == DL_CODE_SUCCESS, Ms(trace.EndedAt() - start), trace.ProgressEvents()};
}

WindowRound RunWithWindow(platform::WindowSystem& system, const EventSource& source, const fs::path& folder)
{
    DownloadTrace trace;
    std::shared_ptr<void> running;
    WindowStandIn standIn(folder.wstring(), [&](const InstallEventCallback& events, const std::wstring& directory) {
        running = source(trace.Wrap(events), fs::path(directory));
    });

    WindowRound round;
    auto window = std::make_unique<TimedMainWnd>(system, standIn);
    if (window->Create({}, L"Tessaly", platform::UseDefaultPosition, platform::UseDefaultPosition, 0, 0).IsNull() ||
        window->SkinFailed())
        return round;
    window->CenterWindow();
    window->ShowWindow(true, true);
    SkinUI::CControlUI* barControl = window->GetManager().FindControl(L"installPrg");
    auto* bar = barControl ? static_cast<SkinUI::CProgressUI*>(barControl->GetInterface(L"Progress")) : nullptr;
    if (!bar) return round;
    PumpFor(system, kSettle);

    // Each new value of the bar as it reaches the screen.
    struct Present {
        int percent;
        Clock::time_point at;
    };
    std::vector<Present> presents;
    system.SetPresentListener([&](platform::WindowHandle handle, const std::vector<platform::Rect>& rects) {
        if (handle != window->GetHWND() || (!presents.empty() && presents.back().percent == bar->GetValue())) return;
        platform::Rect overlap;
        for (const platform::Rect& rect : rects)
            if (platform::IntersectRects(overlap, rect, bar->GetPos())) {
                presents.push_back(Present{bar->GetValue(), Clock::now()});
                return;
            }
    });

    const double cpu = ThreadCpuSeconds();
    const Clock::time_point start = Clock::now();
    window->StartInstall(folder.wstring(), true, true);
    Pump(system, [&] { return trace.Finished(); });
    round.windowCpuMs = (ThreadCpuSeconds() - cpu) * 1000;
    round.wallMs = Ms(trace.EndedAt() - start);
    PumpFor(system, kSettle); // the last events and their paints
    running.reset();

    const double aloneCpu = ThreadCpuSeconds();
    PumpFor(system, kPageAlone);
    round.pageAloneShare = (ThreadCpuSeconds() - aloneCpu) * 1000 / Ms(kPageAlone);
    system.SetPresentListener(nullptr);

    for (const DownloadTrace::Change& change : trace.Changes()) {
        const auto shown = std::find_if(presents.begin(), presents.end(), [&](const Present& p) {
            return p.percent >= change.percent && p.at >= change.posted;
        });
        if (shown == presents.end()) ++round.neverShown;
        else round.latencyMs.push_back(Ms(shown->at - change.posted));
    }
    round.ok = trace.FinalCode() == DL_CODE_SUCCESS;
    round.progressEvents = trace.ProgressEvents();
    round.progressHandled = window->progressHandled;
    round.wakeUps = window->wakeUps;
    round.paintMs = window->paintMs;
    window.reset();
    RemoveDownloads(folder);
    return round;
}

// Runs the source alone and with the window in turns and prints what was seen; false when
// something failed or a value of the bar never reached the screen.
bool Compare(platform::WindowSystem& system, const char* title, const EventSource& source, const fs::path& folder,
             int rounds)
{
    std::vector<PeerRound> alone;
    std::vector<WindowRound> windowed;
    for (int i = 0; i < rounds; ++i) {
        alone.push_back(RunAlone(source, folder));
        windowed.push_back(RunWithWindow(system, source, folder));
    }
    bool ok = true;
    std::vector<double> latency, paint, share, pageShare, aloneWall, windowWall;
    std::printf("%s, %d rounds, without and with the window in turns:\n", title, rounds);
    for (size_t i = 0; i < windowed.size(); ++i) {
        const PeerRound& p = alone[i];
        const WindowRound& w = windowed[i];
        ok = ok && p.ok && w.ok && w.neverShown == 0;
        std::printf(
            "  round %zu: no window %6.0f ms, %zu progress events | window %6.0f ms, window thread CPU %5.0f ms,"
            " %zu progress events, %zu taken after folding, %zu wake-ups, %zu bar values, %zu never shown%s\n",
            i + 1, p.wallMs, p.progressEvents, w.wallMs, w.windowCpuMs, w.progressEvents, w.progressHandled, w.wakeUps,
            w.latencyMs.size() + w.neverShown, w.neverShown, p.ok && w.ok ? "" : "  FAILED");
        latency.insert(latency.end(), w.latencyMs.begin(), w.latencyMs.end());
        paint.insert(paint.end(), w.paintMs.begin(), w.paintMs.end());
        share.push_back(w.wallMs > 0 ? w.windowCpuMs / w.wallMs : 0);
        pageShare.push_back(w.pageAloneShare);
        aloneWall.push_back(p.wallMs);
        windowWall.push_back(w.wallMs);
    }
    std::printf(
        "  window thread CPU / wall time:         %5.1f %%   (progress page without events afterwards: %.1f %%)\n",
        Percentile(share, 0.5) * 100, Percentile(pageShare, 0.5) * 100);
    std::printf("  wall time, window / no window:         %5.2f\n",
                Percentile(windowWall, 0.5) / Percentile(aloneWall, 0.5));
    std::printf("  new percent posted -> bar presented:   median %.2f ms, p99 %.2f ms, max %.2f ms (%zu values)\n",
                Percentile(latency, 0.5), Percentile(latency, 0.99), Percentile(latency, 1.0), latency.size());
    std::printf("  one paint of the window:               median %.2f ms, p99 %.2f ms (%zu paints)\n",
                Percentile(paint, 0.5), Percentile(paint, 0.99), paint.size());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_installer_progress URL [ROUNDS]\n");
        return 2;
    }
    const std::string url = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    auto opened = platform::WindowSystem::Open();
    if (!opened.system) {
        std::fprintf(stderr, "bench_installer_progress: %s\n", opened.error.c_str());
        return 1;
    }
    platform::WindowSystem& system = *opened.system;
    CSkinFrame::SetupShadowClass();
    SkinUI::SetArchiveFormat7z(true);
    std::string pattern = (fs::temp_directory_path() / "bench-installer-progress-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("bench_installer_progress: mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;

    const bool downloadOk =
        Compare(system, "real download at full speed (one progress event a second)", RealDownload(url), folder, rounds);
    const bool floodOk = Compare(system, "progress events as fast as one thread posts them, for 2 s",
                                 ProgressFlood(std::chrono::seconds(2)), folder, rounds);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return downloadOk && floodOk ? 0 : 1;
}

// From process start to the first painted frame of a program's main window, measured from
// outside and the same way for the window installer and for a peer dialog (zenity --info)
// on the same X display: the program is started, the display is polled for a mapped
// top-level window of its process (_NET_WM_PID) whose pixels are no longer all one colour,
// and the program is ended once that window is seen. The programs are started in turns so
// that a load from elsewhere on the machine falls on all of them alike. The installer runs
// twice per turn: as it is, and with SDL's probe for an accelerated OpenGL driver switched
// off (the probe loads the whole software GL stack before the first frame).
//
//   bench_installer_first_frame INSTALLER [RUNS, default 20]
//
// Run it on a display without a window manager whose root is one colour (Xvfb -br), with a
// scratch HOME and XDG_* folders: the installer then finds no earlier installation and
// asks nothing before its main window (bench/installer/run.sh does all this).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollInterval = std::chrono::milliseconds(1);
constexpr auto kGiveUpAfter = std::chrono::seconds(15);
constexpr int kWarmUpRuns = 2;

// Windows vanish between a query and the next request; such errors only mean "not yet".
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

std::optional<long> WindowPid(Display* display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
        Success)
        return std::nullopt;
    std::optional<long> pid;
    if (data && type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

// Whether the window's pixels show anything: a window not yet painted shows the root's one
// colour or its own background colour.
bool ShowsSomething(Display* display, Window window, int width, int height)
{
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < height && !varied; y += 2)
        for (int x = 0; x < width && !varied; x += 2) varied = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return varied;
}

// A mapped top-level window of `pid` (without a window manager: a child of the root) that
// shows something; the largest one, since an installer may also map a small helper window.
bool HasPaintedWindow(Display* display, Atom pidAtom, pid_t pid)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    Window best = 0;
    int bestWidth = 0;
    int bestHeight = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (attributes.width * attributes.height <= bestWidth * bestHeight) continue;
        if (WindowPid(display, children[i], pidAtom) != pid) continue;
        best = children[i];
        bestWidth = attributes.width;
        bestHeight = attributes.height;
    }
    if (children) XFree(children);
    return best && ShowsSomething(display, best, bestWidth, bestHeight);
}

void EndChild(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A program measured: its command line and what it gets in its environment beyond ours.
struct Contender {
    const char* name;
    std::vector<std::string> argv;
    std::vector<std::string> extraEnvironment;
};

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Milliseconds from the start of the program until its first painted window; nothing when it
// could not be started or showed nothing in time.
std::optional<double> TimeToFirstFrame(Display* display, Atom pidAtom, const Contender& contender)
{
    std::vector<std::string> argv = contender.argv;
    std::vector<std::string> environment = contender.extraEnvironment;
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(environment);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return std::nullopt;
    std::optional<double> ms;
    while (Clock::now() - start < kGiveUpAfter) {
        if (HasPaintedWindow(display, pidAtom, pid)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt; // ended without a window
        std::this_thread::sleep_for(kPollInterval);
    }
    EndChild(pid);
    return ms;
}

struct Summary {
    double median;
    double p10;
    double p90;
    double min;
    double max;
};

Summary Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1) + 0.5)]; };
    return Summary{at(0.5), at(0.1), at(0.9), ms.front(), ms.back()};
}

void Print(const char* name, const std::vector<double>& ms, size_t runs)
{
    const Summary s = Summarise(ms);
    std::printf("  %-38s median %7.1f ms   p10 %7.1f  p90 %7.1f  min %7.1f  max %7.1f   (%zu of %zu runs)\n", name,
                s.median, s.p10, s.p90, s.min, s.max, ms.size(), runs);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_installer_first_frame INSTALLER [RUNS]\n");
        return 2;
    }
    const size_t runs = argc > 2 ? static_cast<size_t>(std::max(1, std::atoi(argv[2]))) : 20;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_installer_first_frame: cannot open the display (DISPLAY is not usable)\n");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const std::string installer = argv[1];
    // A download address that nothing reads before the user presses install.
    const std::string url = "-downloadurl=http://127.0.0.1:9/software/406";
    // SDL probes for an accelerated OpenGL driver before it gives a window its framebuffer;
    // the second installer row shows what that probe costs when the hint switches it off.
    const std::vector<Contender> contenders{
        {"tessaly-setup (window)", {installer, url}, {}},
        {"  with SDL_FRAMEBUFFER_ACCELERATION=0", {installer, url}, {"SDL_FRAMEBUFFER_ACCELERATION=0"}},
        {"zenity --info", {"zenity", "--info", "--text=Tessaly"}, {}},
    };

    std::vector<std::vector<double>> times(contenders.size());
    for (size_t i = 0; i < runs + kWarmUpRuns; ++i)
        for (size_t c = 0; c < contenders.size(); ++c) {
            const std::optional<double> ms = TimeToFirstFrame(display, pidAtom, contenders[c]);
            if (i >= kWarmUpRuns && ms) times[c].push_back(*ms);
        }
    XCloseDisplay(display);
    bool complete = true;
    std::printf("process start to first painted frame, %zu starts each, taken in turns:\n", runs);
    for (size_t c = 0; c < contenders.size(); ++c) {
        if (times[c].empty()) {
            std::printf("  %-38s never showed a painted window\n", contenders[c].name);
            return 1;
        }
        Print(contenders[c].name, times[c], runs);
        complete = complete && times[c].size() == runs;
    }
    const double peer = Summarise(times.back()).median;
    std::printf("  installer / zenity (medians): %.2f; with the hint %.2f   (installer target: median < 200 ms)\n",
                Summarise(times[0]).median / peer, Summarise(times[1]).median / peer);
    return complete ? 0 : 1;
}

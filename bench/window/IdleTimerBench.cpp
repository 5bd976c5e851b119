// Idle cost of the message loop and the steadiness of a 30 ms timer. Run it on a real
// display (the dummy video driver polls instead of sleeping):
//   bench_window_idle_timer [idle seconds, default 5] [timer seconds, default 10]

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/Clock.h"
#include "platform/window/WindowSystem.h"

using namespace platform;

namespace {

// CPU time used by the whole process, not wall time, so time spent blocked waiting for messages
// does not count.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Dispatches everything that arrives until `ms` have passed.
void RunFor(WindowSystem& system, uint64_t ms)
{
    // The deadline is fixed once, and each peek waits at most the time left: at 120 ms into a 300
    // ms run it waits up to 180 ms.
    const uint64_t end = MonotonicMs() + ms;
    Message message;
    for (uint64_t now = MonotonicMs(); now < end; now = MonotonicMs())
        if (system.PeekMessage(message, static_cast<int>(end - now))) system.DispatchMessage(message);
}

} // namespace

int main(int argc, char** argv)
{
    // strtoull yields 0 for a non-number, which makes that phase last no time.
    const uint64_t idleSeconds = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 5;
    const uint64_t timerSeconds = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10;
    auto opened = WindowSystem::Open();
    if (!opened.system) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        return 1;
    }
    WindowSystem& system = *opened.system;
    // Filled by the procedure with the monotonic time of each WM_TIMER.
    std::vector<uint64_t> ticks;
    WindowCreateParams params;
    params.width = 200;
    params.height = 100;
    params.visible = true;
    // Records timer ticks and hands every message, timer ones included, to default handling.
    params.procedure = [&](WindowHandle w, uint32_t m, WParam wp, LParam lp) -> LResult {
        if (m == WM_TIMER) ticks.push_back(MonotonicMs());
        return system.DefaultProcedure(w, m, wp, lp);
    };
    const WindowHandle window = system.CreateWindow(params);
    // Startup work is done here so that it is not counted as idle cost.
    RunFor(system, 300); // settle: first paint, focus

    const double idleStart = CpuSeconds();
    RunFor(system, idleSeconds * 1000);
    const double idleCpu = CpuSeconds() - idleStart;
    std::printf("idle: %.1f ms CPU over %llu s (driver loop sleeping until something arrives)\n", idleCpu * 1000,
                static_cast<unsigned long long>(idleSeconds));

    // Taken just before SetTimer; tick i, counting from 0, is due at start + (i + 1) * 30 ms.
    const uint64_t start = MonotonicMs();
    system.SetTimer(window, 1, 30);
    RunFor(system, timerSeconds * 1000);
    // Integer division: 10 s gives 333 ideal ticks.
    const size_t expected = static_cast<size_t>(timerSeconds * 1000 / 30);
    // Exits before ticks.back() could be read from an empty vector.
    if (ticks.empty()) return 1;
    // The last tick's time minus 30 ms per tick received: 330 ticks with the last at 9990 ms give
    // 9990 - 9900 = 90 ms.
    const long long drift = static_cast<long long>(ticks.back() - start) - static_cast<long long>(ticks.size() * 30);
    // Starts at 0, so ticks that arrive early never make the result negative.
    long long worst = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const long long late = static_cast<long long>(ticks[i] - start) - static_cast<long long>((i + 1) * 30);
        worst = std::max(worst, late);
    }
    std::printf(
        "timer 30 ms: %zu ticks in %llu s (ideal %zu), last tick %lld ms off schedule, latest tick %lld ms late\n",
        ticks.size(), static_cast<unsigned long long>(timerSeconds), expected, drift, worst);
    return 0;
}

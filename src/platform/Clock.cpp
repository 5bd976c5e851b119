/*
 * Wraps the POSIX clocks: CLOCK_MONOTONIC gives elapsed milliseconds, and CLOCK_REALTIME is broken
 * into local calendar fields through localtime_r.
 */
#include "platform/Clock.h"

#include <ctime>
#include <thread>

namespace platform {

uint64_t MonotonicMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Example: tv_sec 5 and tv_nsec 250000000 give 5000 + 250 = 5250 ms.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint32_t TickCountMs()
{
    // The truncation keeps the low 32 bits, so the count wraps to 0 every 2^32 ms (about 49.7
    // days).
    return static_cast<uint32_t>(MonotonicMs());
}

LocalTime NowLocal()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return LocalTime{local.tm_year + 1900,
                     local.tm_mon + 1,
                     local.tm_mday,
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec,
                     static_cast<int>(ts.tv_nsec / 1000000)};
}

void SleepMs(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform

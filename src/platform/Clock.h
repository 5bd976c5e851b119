#pragma once
// Time sources: a monotonic millisecond tick count and the local wall-clock time.

#include <cstdint>

namespace platform {

// Milliseconds of CLOCK_MONOTONIC, cut to 32 bits like a Windows tick count.
uint32_t TickCountMs();

// Milliseconds of CLOCK_MONOTONIC, 64 bits.
uint64_t MonotonicMs();

struct LocalTime {
    int year, month, day, hour, minute, second, millisecond;
};
LocalTime NowLocal();

void SleepMs(uint32_t milliseconds);

} // namespace platform

#pragma once
// Measures elapsed time on the monotonic tick count.

#include <cstdint>

#include "platform/Clock.h"

namespace Utils {

class Stopwatch {
public:
    void Start()
    {
        start_ = platform::TickCountMs();
        running_ = true;
    }
    void Stop() { running_ = false; }
    bool IsRunning() const { return running_; }
    // Seconds since Start; 0 when not running.
    float ElapsedSeconds() const
    {
        return running_ ? static_cast<float>(platform::TickCountMs() - start_) / 1000.0f : 0.0f;
    }

private:
    uint32_t start_ = 0;
    bool running_ = false;
};

} // namespace Utils

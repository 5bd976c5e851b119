#pragma once
// Programs we start and never wait for (the product after an installation) may end at once
// with an error: a missing library, a folder they cannot read. Nobody would learn why
// nothing appeared, so the log says so. The installer often ends right after starting
// the program: the watch holds the end of the run until each program it watches has ended
// or outlived the early window.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Process.h"

namespace Utils {

class EarlyExitWatch {
public:
    static constexpr uint64_t kEarlyWindowMs = 2000;

    explicit EarlyExitWatch(uint64_t earlyWindowMs = kEarlyWindowMs);
    // Waits, at most the early window after the last start, for the watched programs.
    ~EarlyExitWatch();
    EarlyExitWatch(const EarlyExitWatch&) = delete;
    EarlyExitWatch& operator=(const EarlyExitWatch&) = delete;

    // What to hand to platform::StartProgram for `program`: an end within the early window
    // with an exit code other than 0 (or by a signal) is logged with its code. A start that
    // failed never calls it; the wait for it is bounded all the same.
    std::function<void(const platform::DetachedExit&)> Watch(std::wstring program);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        int running = 0;
        uint64_t lastStartMs = 0;
    };
    uint64_t earlyWindowMs_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace Utils

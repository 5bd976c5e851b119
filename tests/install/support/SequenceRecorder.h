#pragma once
// What the window would receive from the orchestration, and a wait for the end of a
// sequence.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "utils/InstallEvent.h"

namespace testing_support {

// Collects what the window would receive and waits for the end of a sequence.
class SequenceRecorder {
public:
    InstallEventCallback Callback()
    {
        return [this](int32_t code, double, const wchar_t*) {
            std::lock_guard lock(mutex_);
            if (code != DL_CODE_PROGRESS && code != IST_CODE_PROGRESS && code != UNIST_CODE_PROGRESS)
                codes_.push_back(code);
            if (code == DL_CODE_FAIL || code == IST_CODE_SUCCESS || code == IST_CODE_FAIL || code == UNIST_CODE_FAIL ||
                code == UNIST_CODE_ERROR)
                ++ends_;
            changed_.notify_all();
        };
    }
    bool WaitForEnds(int ends)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return ends_ >= ends; });
    }
    std::vector<int32_t> Codes()
    {
        std::lock_guard lock(mutex_);
        return codes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int32_t> codes_;
    int ends_ = 0;
};

// The window hears of an event before the installer acts on it: wait for the action.
inline bool Eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

} // namespace testing_support

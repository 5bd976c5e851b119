#pragma once
// Collects the events of a downloader as its receiver would, and answers 1005 the way
// the orchestration does: by starting the same downloader again from inside the event.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "download/Downloader.h"
#include "utils/InstallEvent.h"

namespace TestSupport {

struct RecordedEvent {
    int32_t code;
    double value;
    std::wstring text;
};

class EventRecorder {
public:
    InstallEventCallback Callback()
    {
        return [this](int32_t code, double value, const wchar_t* text) { Record(code, value, text); };
    }
    // The downloader that 1005 restarts; none: 1005 ends the run like 1003 and 1004.
    void RetryWith(Download::CDownloader* downloader) { retryTarget_ = downloader; }

    // Waits for `runs` ends: 1003 or 1004 (or 1005 without a retry target); false on
    // time-out.
    bool WaitForEnd(int runs = 1, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, limit, [this, runs] { return finished_ >= runs; });
    }
    std::vector<RecordedEvent> Events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // The codes without progress events.
    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const auto& event : Events())
            if (event.code != DL_CODE_PROGRESS) codes.push_back(event.code);
        return codes;
    }
    // The text of the first event with this code ("" when there is none).
    std::wstring FirstText(int32_t code) const
    {
        for (const auto& event : Events())
            if (event.code == code) return event.text;
        return L"";
    }
    RecordedEvent Last() const
    {
        std::lock_guard lock(mutex_);
        return events_.empty() ? RecordedEvent{0, 0, L""} : events_.back();
    }

private:
    void Record(int32_t code, double value, const wchar_t* text)
    {
        {
            std::lock_guard lock(mutex_);
            events_.push_back({code, value, text ? text : L""});
        }
        if (code == DL_CODE_RETRY && retryTarget_) {
            retryTarget_->StartDownload();
            return;
        }
        if (code == DL_CODE_SUCCESS || code == DL_CODE_FAIL || code == DL_CODE_RETRY) {
            std::lock_guard lock(mutex_);
            ++finished_;
            ended_.notify_all();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    int finished_ = 0;
    std::vector<RecordedEvent> events_;
    Download::CDownloader* retryTarget_ = nullptr;
};

} // namespace TestSupport

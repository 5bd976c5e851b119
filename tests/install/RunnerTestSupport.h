#pragma once
// What the runner tests share: a recorder of events, a private scratch folder and a
// fake package or uninstaller (the fixture program copied there, driven by a script).

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "utils/InstallEvent.h"

struct Event {
    int32_t code;
    double value;
    std::wstring text;
    bool operator==(const Event&) const = default;
};
void PrintTo(const Event& event, std::ostream* out);

// Records every event, from whichever thread sends it.
class EventLog {
public:
    InstallEventCallback Callback();
    std::vector<Event> Events() const;
    // Waits (at most 20 s) until `count` events have arrived; false otherwise.
    bool WaitForCount(size_t count) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Event> events_;
};

using ScratchDir = testing_support::ScratchFolder;

// The fixture program copied to `path` without its executable bit, as a download or an
// uninstaller copy arrives, with `script` beside it.
class FakeProgram {
public:
    FakeProgram(std::filesystem::path path, const std::string& script);
    void SetScript(const std::string& script);
    const std::filesystem::path& Path() const { return path_; }
    std::wstring WidePath() const { return path_.wstring(); }
    // The arguments it was started with, argv[0] included; empty before it ran.
    std::vector<std::string> Arguments() const;
    // The id of the grandchild that "hold-output" started; 0 when there is none.
    int HolderPid() const;

private:
    std::filesystem::path path_;
};

// True while a process with this id exists (a zombie included).
bool ProcessExists(int pid);

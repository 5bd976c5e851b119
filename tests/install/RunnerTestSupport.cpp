/*
 * Test helpers shared by the runner tests. EventLog appends each install event under a mutex and
 * wakes anyone waiting for a count. FakeProgram copies the fixture program to a path and keeps its
 * control files beside it (the path plus .script, .argv and .holder). ProcessExists probes a
 * process id.
 */
#include "RunnerTestSupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

void PrintTo(const Event& event, std::ostream* out)
{
    std::string text;
    for (wchar_t c : event.text) {
        if (c >= 0x20 && c < 0x7F) text += static_cast<char>(c);
        else text += "\\u{" + std::to_string(static_cast<uint32_t>(c)) + "}";
    }
    *out << "{" << event.code << ", " << event.value << ", \"" << text << "\"}";
}

InstallEventCallback EventLog::Callback()
{
    return [this](int32_t code, double value, const wchar_t* text) {
        std::lock_guard lock(mutex_);
        // A null text is stored as (null) rather than handed to the wstring constructor.
        events_.push_back({code, value, text ? text : L"(null)"});
        changed_.notify_all();
    };
}

std::vector<Event> EventLog::Events() const
{
    std::lock_guard lock(mutex_);
    return events_;
}

bool EventLog::WaitForCount(size_t count) const
{
    std::unique_lock lock(mutex_);
    // The predicate is checked under the lock, so events that arrived before the call count too;
    // after 20 seconds the result is whether enough have arrived.
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return events_.size() >= count; });
}

FakeProgram::FakeProgram(fs::path path, const std::string& script) : path_(std::move(path))
{
    fs::copy_file(TESSALY_PACKAGE_FIXTURE, path_, fs::copy_options::overwrite_existing);
    fs::permissions(path_,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    SetScript(script);
}

void FakeProgram::SetScript(const std::string& script)
{
    std::ofstream(path_.string() + ".script", std::ios::binary | std::ios::trunc) << script;
    std::error_code error;
    // The old .argv is removed so that Arguments() stays empty until the program runs again; the
    // error_code overload makes a missing file harmless.
    fs::remove(path_.string() + ".argv", error);
}

std::vector<std::string> FakeProgram::Arguments() const
{
    std::ifstream in(path_.string() + ".argv", std::ios::binary);
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
}

int FakeProgram::HolderPid() const
{
    std::ifstream in(path_.string() + ".holder");
    int pid = 0;
    in >> pid;
    return pid;
}

bool ProcessExists(int pid)
{
    // Only ESRCH means there is no such process; a permission error still means the process
    // exists.
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

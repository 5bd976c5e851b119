#pragma once
// A mutex shared by all processes of the user on this machine, named "D1A547DB89C0BC61_" +
// name. It keeps one installer instance: a second Acquire, in this or another process,
// holds nothing. A holder that ends, even by a crash, releases it.

#include <string>

#include "platform/FileLock.h"

namespace Utils {

class NamedMutex {
public:
    explicit NamedMutex(std::wstring name) : name_(std::move(name)) {}
    ~NamedMutex() { Release(); }
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Tries to take the mutex once; see IsHeld for the outcome.
    void Acquire();
    void Release() { lock_.Unlock(); }
    bool IsHeld() const { return lock_.IsHeld(); }
    // What was wrong with the lock's usual folder at the last Acquire, in one line; empty
    // when nothing was.
    const std::string& Problem() const { return problem_; }

private:
    std::wstring name_;
    std::string problem_;
    platform::FileLock lock_;
};

} // namespace Utils

#pragma once
// Facts about the running process and thread.

#include <cstdint>
#include <filesystem>

namespace platform {

uint32_t CurrentProcessId();
uint32_t CurrentThreadId();
uint32_t CurrentUserId(); // the real user id // the kernel's id of the calling thread

// Full path of the running executable; empty when it cannot be read.
std::filesystem::path ExecutablePath();

// Names the calling thread for debuggers and process lists (cut to 15 bytes).
void SetCurrentThreadName(const char* name);

} // namespace platform

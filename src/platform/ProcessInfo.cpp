/*
 * Thin wrappers over getpid, gettid, getuid, the /proc/self/exe link and pthread_setname_np, with
 * ids cast to uint32_t.
 */
#include "platform/ProcessInfo.h"

#include <cstring>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

uint32_t CurrentProcessId()
{
    return static_cast<uint32_t>(::getpid());
}

uint32_t CurrentThreadId()
{
    return static_cast<uint32_t>(::gettid());
}

uint32_t CurrentUserId()
{
    return static_cast<uint32_t>(::getuid());
}

std::filesystem::path ExecutablePath()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
}

void SetCurrentThreadName(const char* name)
{
    char shortName[16] = {};
    // Thread names hold at most 15 bytes plus the terminator, and pthread_setname_np refuses a
    // longer one, so the name is cut first.
    std::strncpy(shortName, name, sizeof shortName - 1);
    ::pthread_setname_np(::pthread_self(), shortName);
}

} // namespace platform

#include "platform/Terminal.h"

#include <csignal>
#include <unistd.h>

namespace platform {

bool IsTerminal(int fd)
{
    return ::isatty(fd) == 1;
}

void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace platform
